// LAYER_SET and LAYER_DELETE: creating layers by path, loading or sharing their images, and
// changing position, priority, size, visibility, opacity, blend mode, mask and the display
// parameters in one call; deleting a layer or a whole group. Every change that shows on screen
// marks the layer's area dirty so the next composition redraws it.
#include "commands/layer_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "graphics/graphics.h"
#include "graphics/image_decode.h"
#include "graphics/layer_tree.h"
#include "present/present.h"
#include "vm/arithmetic.h"
#include "vm/command_args.h"
#include "vm/script_paths.h"
#include "platform/host.h"
#include "platform/text_encoding.h"

namespace vt {
namespace {

// Argument ids of layer_set (the position in the command definition minus one).
enum LayerSetArg : int {
  kPath = 0,
  kVisible = 1,
  kOpacity = 2,
  kX = 3,
  kY = 4,
  kPriority = 5,
  kWidth = 6,
  kHeight = 7,
  kColorParam1 = 23,
  kColorParam2 = 24,
  kDisplayText = 26,
  kKeepBuffer = 28,
  kImage = 29,
  kShare = 30,
  kAlphaFrom = 31,
  kMaskOpacity = 33,
  kMaskPath = 34,
  kMaskParam = 35,
  kBlend = 36,
  kTag = 38,
};

constexpr size_t kMaxPathText = 260;
constexpr int kOptionMissingLayerError = 1;  // SET_OPTIONS writes it from its argument id 2

// The new value of a numeric property: the operator applied to `cur`, or `cur` when the
// argument is absent.
int64_t Apply(const Engine& e, int id, int64_t cur, const OperandBounds& bounds = kUnbounded) {
  const ArgSlot* a = FindArg(e, id);
  return a ? ApplyOperator(uint8_t(a->extra), cur, a->value, bounds) : cur;
}

int Fail(Engine& e, ErrorCode code, ErrorArgs args) {
  ReportScriptError(e, code, true, args);
  return -1;
}

// The 4·w·(h+1)+4-byte buffer of a resized layer; false after reporting kErrNoMemoryForBuffer.
// Sides beyond the image size limit are refused the same way, as no allocation of that size is
// sound.
bool AllocateLayerPixels(Engine& e, PixelBuffer& buf, int64_t w, int64_t h) {
  if (w < 0 || h < 0 || w > kMaxImageSide || h > kMaxImageSide ||
      !AllocatePixels(buf, int32_t(w), int32_t(h))) {
    ReportLayerTooLarge(e, CommandName(e, kCmdLayerSet), w, h);
    return false;
  }
  return true;
}

// A new width or height of a Group layer: a cleared buffer of the new size, recomposed from the
// children, once both sides are positive. A side beyond the image size limit is refused before
// anything is stored, so no later product or sum of sizes can overflow; a side below zero is
// kept (the group then has no buffer) within the field's 32 bits.
int ResizeGroup(Engine& e, LayerNode* node, int id) {
  LayerRecord& r = *node->record;
  const int64_t side = ArgInt(e, id);
  if (side > kMaxImageSide) {
    ReportLayerTooLarge(e, CommandName(e, kCmdLayerSet), id == kWidth ? side : r.width,
                        id == kHeight ? side : r.height);
    return -1;
  }
  MarkChanged(node);
  const int32_t stored = int32_t(std::max<int64_t>(side, INT32_MIN));
  if (id == kWidth) r.width = stored;
  else r.height = stored;
  if (r.width <= 0 || r.height <= 0) return 0;
  r.full_refresh = 1;
  r.dirty = 1;
  r.dirty_left = 0;
  r.dirty_top = 0;
  r.dirty_right = r.width - 1;
  r.dirty_bottom = r.height - 1;
  if (!AllocateLayerPixels(e, r.pixels, r.width, r.height)) return -1;
  std::memset(r.pixels.bytes(), 0, size_t(4) * size_t(r.width) * size_t(r.height));
  MarkChanged(node);
  return ComposeLayer(e, node, 1) < 0 ? -1 : 0;
}

// A loaded image cropped, or extended with opaque black, to w x h.
int CropLoadedImage(Engine& e, LayerNode* node) {
  const int64_t w = ArgInt(e, kWidth), h = ArgInt(e, kHeight);
  LayerRecord& r = *node->record;
  MarkDirty(node);
  PixelBuffer buf;
  if (!AllocateLayerPixels(e, buf, w, h)) return -1;
  uint32_t* dst = reinterpret_cast<uint32_t*>(buf.bytes());
  std::fill(dst, dst + w * h, 0xFF000000u);
  const int64_t cw = std::min<int64_t>(w, r.width), ch = std::min<int64_t>(h, r.height);
  if (r.pixels) {
    const uint8_t* src = r.pixels.bytes();
    for (int64_t y = 0; y < ch; ++y)
      std::memcpy(dst + y * w, src + size_t(4) * size_t(y * r.width), size_t(4 * cw));
  }
  r.pixels = std::move(buf);
  r.width = int32_t(w);
  r.height = int32_t(h);
  MarkDirty(node);
  return 0;
}

// Alpha taken from another layer's blue channel. 0 also when the path names no layer.
int TakeAlphaFrom(Engine& e, LayerNode* node) {
  std::string path;
  if (NormalizeLayerPath(e, path, ArgText(e, kAlphaFrom), e.graphics.current_layer_directory,
                         false) < 0)
    return -1;
  LayerNode* from = FindNode(e.graphics.layers.root, path, kSelectLeaf);
  if (!from || !from->record) return 0;
  LayerRecord& r = *node->record;
  const LayerRecord& s = *from->record;
  if (r.width != s.width || r.height != s.height) {
    // A null caption: the host's default one.
    e.host->dialogs().ShowMessageBox("エラー", "レイヤ画像とマスクレイヤ画像のサイズが異なります。",
                           {{1, "OK", true, true, true}}, MessageBoxIcon::Warning);
    e.life.quit_flag = 1;
    e.life.halted_by_error = true;
    return -1;
  }
  if (r.pixels && s.pixels) {
    const size_t n = size_t(r.width) * size_t(r.height);
    uint8_t* d = r.pixels.bytes();
    const uint8_t* b = s.pixels.bytes();
    for (size_t i = 0; i < n; ++i) d[4 * i + 3] = b[4 * i];
  }
  r.has_alpha = 1;
  return 0;
}

template <class Field>
bool StoreIfDifferent(Field& field, int64_t v) {
  const Field stored = Field(v);  // the field's width: int16 fields keep the low 16 bits
  if (field == stored) return false;
  field = stored;
  return true;
}

void CopyText(std::string& field, std::string_view text) {
  field.assign(text.substr(0, kMaxPathText));
}

}  // namespace

int LayerSetCommand(Engine& e) {
  if (DecodeArguments(e, kCmdLayerSet) != 0) return -1;
  const char* cmd = CommandName(e, kCmdLayerSet);
  LayerTree& tree = e.graphics.layers;
  std::string path;
  const int8_t kind = NormalizeLayerPath(e, path, ArgText(e, kPath),
                                         e.graphics.current_layer_directory, false);
  if (kind < 0) return -1;
  const bool group = kind == 1;
  const bool has_image = ArgGiven(e, kImage), has_share = ArgGiven(e, kShare);
  const bool has_width = ArgGiven(e, kWidth), has_height = ArgGiven(e, kHeight);
  const bool has_priority = ArgGiven(e, kPriority);
  // A missing parent is reported by the creation below, or not at all when nothing is created.
  LayerNode* node = FindNode(tree.root, path, group ? kSelectGroup : kSelectLeaf);
  bool changed = false;

  const int64_t priority = Apply(e, kPriority, node ? node->priority : 1, kPriorityBounds);
  if (node && has_priority) {
    ChangePriority(node, priority);
    changed = true;
  }

  if (!node) {
    if (!group) {
      if (!has_image && !has_share) {
        if (e.vm.options[kOptionMissingLayerError])
          return Fail(e, kErrLayerMissingNoImage, {cmd, path});
        return 0;
      }
      if (!has_priority) return Fail(e, kErrLayerWithoutPriority, {cmd});
      // The shared layer is looked up before the node is made, so a failure leaves no node
      // without a record behind.
      LayerRecord* shared = nullptr;
      if (!has_image) {
        std::string share_path;
        if (NormalizeLayerPath(e, share_path, ArgText(e, kShare),
                               e.graphics.current_layer_directory, false) < 0)
          return -1;
        LayerNode* from = FindNode(tree.root, share_path, kSelectLeaf);
        if (!from || !from->record) return Fail(e, kErrLayerNotFound, {cmd, share_path});
        shared = from->record;
      }
      node = CreateNode(e, tree.root, path, NodeKind::Leaf, priority);
      if (!node) return -1;
      if (shared) AttachSharedRecord(node, shared);
      else AttachNewRecord(node);
    } else {
      if (has_image || has_share) return Fail(e, kErrImageOnGroup, {cmd});
      // A new group needs its size and its priority.
      if (!has_width || !has_height || !has_priority) return 0;
      // Sides are checked before the 32-bit fields take them and the buffer size is worked out.
      const int64_t w = ArgInt(e, kWidth), h = ArgInt(e, kHeight);
      if (w < 0 || h < 0 || w > kMaxImageSide || h > kMaxImageSide) {
        ReportLayerTooLarge(e, cmd, w, h);
        return -1;
      }
      if (!CreateGroupLayer(e, path, int32_t(w), int32_t(h), priority)) return -1;
      node = FindNode(tree.root, path, kSelectGroup);
      if (!node) return -1;
    }
    // A new layer always shows its area.
    changed = true;
  }
  if (!node->record) return 0;
  LayerRecord& r = *node->record;

  if (has_image) {
    if (group) return Fail(e, kErrImageOnGroup, {cmd});
    MarkDirty(node);  // the area of the old image
    if (LoadLayerImage(e, r, std::string(ArgText(e, kImage))) != 0) {
      e.life.quit_flag = 1;
      return -1;
    }
    changed = true;  // and, at the end, the area of the new one
  }

  if (ArgGiven(e, kAlphaFrom)) {
    if (TakeAlphaFrom(e, node) != 0) return -1;
    changed = true;
  }
  if (ArgGiven(e, kMaskPath)) {
    std::string mask;
    CopyText(mask, ArgText(e, kMaskPath));
    if (mask != r.mask_path) {
      r.mask_path = std::move(mask);
      changed = true;
    }
  }

  if (ArgGiven(e, kVisible)) changed |= StoreIfDifferent(r.visible, ArgInt(e, kVisible));
  if (ArgGiven(e, kOpacity)) changed |= StoreIfDifferent(r.opacity, Apply(e, kOpacity, r.opacity, kLevelBounds));

  for (int id : {kX, kY}) {
    if (!ArgGiven(e, id)) continue;
    int64_t& field = id == kX ? r.x : r.y;
    const int64_t v = ClampLayerPosition(Apply(e, id, field));
    if (v == field) continue;
    if (group) MarkChanged(node);
    else MarkDirty(node);
    field = v;
    changed = true;
  }

  if (has_width || has_height) {
    if (group) {
      if (has_width && ResizeGroup(e, node, kWidth) != 0) return -1;
      if (has_height && ResizeGroup(e, node, kHeight) != 0) return -1;
    } else {
      if (!has_image) return Fail(e, kErrLayerSizeWithoutImage, {cmd});
      if (!has_width || !has_height) return Fail(e, kErrLayerSizeIncomplete, {cmd});
      if (CropLoadedImage(e, node) != 0) return -1;
    }
    changed = true;
  }

  // Mask transition, mask edge and blend mode: the operands are stored as given except for the
  // mask opacity, which follows its operator within 0...256.
  if (ArgGiven(e, kMaskOpacity))
    changed |= StoreIfDifferent(r.mask_opacity, Apply(e, kMaskOpacity, r.mask_opacity, kLevelBounds));
  if (ArgGiven(e, kMaskParam)) changed |= StoreIfDifferent(r.mask_param, ArgInt(e, kMaskParam));
  if (ArgGiven(e, kBlend)) changed |= StoreIfDifferent(r.blend_mode, ArgInt(e, kBlend));

  // Display parameters: kept for the display side, which draws nothing differently for them.
  // The six 64-bit and three real ones, the flag byte and the last level (ids 14...22, 25, 27)
  // have no reader in this system and are accepted without being kept.
  r.color_param1 = int32_t(Apply(e, kColorParam1, r.color_param1, kLevelBounds));
  r.color_param2 = uint32_t(Apply(e, kColorParam2, r.color_param2, kColourBounds));
  if (ArgGiven(e, kDisplayText)) CopyText(r.name2, ArgText(e, kDisplayText));
  r.keep_buffer = uint8_t(Apply(e, kKeepBuffer, r.keep_buffer, kFlagBounds));
  r.tag = Apply(e, kTag, r.tag);  // the script's own value: not a change on screen

  if (changed) {
    e.layers_changed = 1;
    MarkDirty(node);
  }
  return 0;
}

int LayerDeleteCommand(Engine& e) {
  if (DecodeArguments(e, kCmdLayerDelete) != 0) return -1;
  std::string path;
  const int8_t kind = NormalizeLayerPath(e, path, ArgText(e, kPath),
                                         e.graphics.current_layer_directory, false);
  if (kind < 0) return -1;
  LayerNode* node =
      FindNode(e.graphics.layers.root, path, kind == 1 ? kSelectGroup : kSelectLeaf);
  if (!node || !node->record) {
    // Deleting what is not there is allowed, and usually a mistyped path: said once per path.
    WarnOnce(e, "layer_delete:" + path, "layer_delete: no layer \"" + SjisToUtf8Lossy(path) +
             "\" to delete (a folder is named with a final /); nothing was deleted");
    return 0;
  }
  MarkDirty(node);
  if (kind == 1) DestroyLayerSubtree(e, node);
  DestroyLayerNode(e, node);
  return 0;
}

}  // namespace vt
