// LAYER_INFO: answers one property of a layer (the first one given, in a fixed order): its
// settings, its size, the colour or alpha under a point of a display or at the layer's own
// coordinates, the bounds of its opaque pixels, its reference count. A missing layer clears the
// result, a missing folder on its path is reported; a point outside the display or the layer
// answers -1.
#include "commands/layer_info_command.h"

#include <string>

#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "graphics/layer_tree.h"
#include "vm/command_args.h"
#include "vm/script_paths.h"
#include "vm/variables.h"

namespace vt {
namespace {

enum LayerInfoArg : int {
  kPath = 0, kExists = 1, kVisible = 2, kOpacity = 3, kX = 4, kY = 5, kPriority = 6, kTag = 7,
  kMaskOpacity = 8, kMaskPath = 9, kMaskParam = 10, kBlend = 11, kWidth = 12, kHeight = 13,
  kColourAt = 14, kAlphaAt = 15, kPixelAt = 16, kColourXY = 17, kBounds = 18, kReferences = 19,
  kResult = 20, kPointX = 21, kPointY = 22,
};

// The properties in the order in which the first given one is answered.
constexpr int kOrder[] = {kExists, kVisible, kOpacity, kMaskOpacity, kMaskPath, kMaskParam, kX,
                          kY, kPriority, kTag, kBlend, kWidth, kHeight, kColourAt, kAlphaAt,
                          kPixelAt, kColourXY, kBounds, kReferences};

// The BGRA pixel at (x, y) of the layer's buffer, or null outside it.
const uint8_t* PixelAt(const LayerRecord& r, int64_t x, int64_t y) {
  if (!r.pixels || x < 0 || y < 0 || x >= r.width || y >= r.height) return nullptr;
  size_t offset = (size_t(y) * size_t(r.width) + size_t(x)) * 4;
  if (offset + 4 > r.pixels.size) return nullptr;
  return r.pixels.bytes() + offset;
}

int64_t Colour(const uint8_t* p) { return (int64_t(p[2]) << 16) | (int64_t(p[1]) << 8) | p[0]; }

// The pixel under a point of display d (the display's cursor for a coordinate not given),
// after subtracting the positions of the layer and its ancestors; null outside.
const uint8_t* PixelUnderDisplayPoint(Engine& e, const LayerNode* node, int64_t display) {
  int d = int(display < 0 ? 0 : display > 3 ? 3 : display);
  const WindowState& w = e.windows.windows[d];
  int64_t x = ArgGiven(e, kPointX) ? ArgInt(e, kPointX) : w.cursor_x;
  int64_t y = ArgGiven(e, kPointY) ? ArgInt(e, kPointY) : w.cursor_y;
  if (x < 0 || y < 0 || x >= w.logical_width || y >= w.logical_height) return nullptr;
  for (const LayerNode* n = node; n && n->parent; n = n->parent) {
    if (!n->record) continue;
    // Positions are clamped to 32 bits by LAYER_SET, so these differences cannot overflow.
    x -= n->record->x;
    y -= n->record->y;
  }
  return PixelAt(*node->record, x, y);
}

int64_t OpaqueBound(const LayerRecord& r, int64_t which) {
  if (which < 1 || which > 4) return 0;
  int64_t top = -1, bottom = -1, left = -1, right = -1;
  for (int32_t y = 0; y < r.height; ++y)
    for (int32_t x = 0; x < r.width; ++x) {
      const uint8_t* p = PixelAt(r, x, y);
      if (!p || p[3] == 0) continue;
      if (top < 0) top = y;
      bottom = y;
      if (left < 0 || x < left) left = x;
      if (x > right) right = x;
    }
  const int64_t v[] = {top, bottom, left, right};
  return v[which - 1];
}

int StoreInt(Engine& e, const VarRef& out, int64_t v) {
  return SetNumberElement(e, out.variable, out.element, v) == 0 ? 0 : -1;
}

}  // namespace

int LayerInfoCommand(Engine& e) {
  if (DecodeArguments(e, kCmdLayerInfo) != 0) return -1;
  VarRef out;
  if (!ArgVarRef(e, kResult, out)) return 0;
  std::string path;
  int8_t kind = NormalizeLayerPath(e, path, ArgText(e, kPath), e.graphics.current_layer_directory, false);
  if (kind < 0) return -1;
  // A missing folder on the way (a layer that is not a folder, too) is an error; a missing
  // layer is not.
  std::string_view missing;
  LayerNode* node = FindNode(e.graphics.layers.root, path, kind == 1 ? kSelectGroup : kSelectLeaf, &missing);
  if (missing.data()) {
    ReportMissingComponent(e, missing);
    return -1;
  }
  VariableRecord* var = FindVariable(e, out.variable);
  bool text_out = var && var->type == kTypeText;
  if (!node || !node->record) {
    if (text_out) return SetTextElement(e, out.variable, out.element, "") == 0 ? 0 : -1;
    return StoreInt(e, out, 0);
  }
  const LayerRecord& r = *node->record;
  int property = 0;
  for (int p : kOrder)
    if (ArgGiven(e, p)) { property = p; break; }
  switch (property) {
    case kExists: return StoreInt(e, out, 1);
    case kVisible: return StoreInt(e, out, r.visible);
    case kOpacity: return StoreInt(e, out, r.opacity);
    case kMaskOpacity: return StoreInt(e, out, r.mask_opacity);
    case kMaskPath: return SetTextElement(e, out.variable, out.element, r.mask_path.c_str()) == 0 ? 0 : -1;
    case kMaskParam: return StoreInt(e, out, r.mask_param);
    case kX: return StoreInt(e, out, r.x);
    case kY: return StoreInt(e, out, r.y);
    case kPriority: return StoreInt(e, out, node->priority);
    case kTag: return StoreInt(e, out, r.tag);
    case kBlend: return StoreInt(e, out, r.blend_mode);
    case kWidth: return StoreInt(e, out, r.width);
    case kHeight: return StoreInt(e, out, r.height);
    case kColourAt:
    case kAlphaAt:
    case kPixelAt: {
      const uint8_t* p = PixelUnderDisplayPoint(e, node, ArgInt(e, property));
      if (!p) return StoreInt(e, out, -1);
      if (property == kColourAt) return StoreInt(e, out, Colour(p));
      if (property == kAlphaAt) return StoreInt(e, out, p[3]);
      return StoreInt(e, out, int32_t((uint32_t(p[3]) << 24) | uint32_t(Colour(p))));
    }
    case kColourXY: {
      if (!ArgGiven(e, kPointX) || !ArgGiven(e, kPointY)) {
        ReportScriptError(e, kErrCoordinatesMissing, true,
                          {CommandName(e, kCmdLayerInfo), ArgumentName(e, kCmdLayerInfo, kColourXY)});
        return -1;
      }
      const uint8_t* p = PixelAt(r, ArgInt(e, kPointX), ArgInt(e, kPointY));
      return StoreInt(e, out, p ? Colour(p) : -1);
    }
    case kBounds: return StoreInt(e, out, OpaqueBound(r, ArgInt(e, kBounds)));
    case kReferences: return StoreInt(e, out, r.ref_count);
    default: return 0;
  }
}

}  // namespace vt
