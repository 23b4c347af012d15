// Layer records on the name-tree nodes: attachment and sharing, group creation, change marking,
// release of a destroyed node and the end-of-frame reset.
#include "graphics/layer_tree.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "vm/script_paths.h"

namespace vt {

bool AllocatePixels(PixelBuffer& buf, int32_t w, int32_t h) {
  if (w < 0 || h < 0) return false;
  size_t size = PixelBufferBytes(w, h);
  uint8_t* p = new (std::nothrow) uint8_t[size];
  if (!p) return false;
  buf.data.reset(p);
  buf.size = size;
  return true;
}

void ReportLayerTooLarge(Engine& e, std::string_view where, int64_t w, int64_t h) {
  // The message's one name slot carries what could not be made: who asked, and for what size.
  const std::string what = std::string(where) + ": " + std::to_string(w) + " x " + std::to_string(h);
  ReportScriptError(e, kErrNoMemoryForBuffer, true, {what});
}

LayerRecord* AttachNewRecord(LayerNode* node) {
  node->record = new LayerRecord;
  return node->record;
}

void AttachSharedRecord(LayerNode* node, LayerRecord* record) {
  ++record->ref_count;
  node->record = record;
}

void ReleaseLayerNode(Engine* e, LayerNode* node) {
  LayerRecord* r = node->record;
  if (!r) return;
  if (r->is_screen) {
    r->is_screen = 0;
    if (e)
      for (WindowState& w : e->windows.windows)
        if (w.root_layer == node) w.root_layer = nullptr;
  }
  // The text window's target is cleared by the text window, which checks is_bound.
  r->is_bound = 0;
  if (e && e->text.message.layer == node) e->text.message.layer = nullptr;  // never left dangling
  node->record = nullptr;
  if (r->ref_count > 0 && --r->ref_count == 0) delete r;
}

void DestroyLayerNode(Engine& e, LayerNode* node) { DestroyNode(&e, e.graphics.layers, node); }
void DestroyLayerSubtree(Engine& e, LayerNode* node) { DestroySubtree(&e, e.graphics.layers, node); }

LayerRecord* CreateGroupLayer(Engine& e, std::string_view path, int32_t w, int32_t h,
                              int64_t priority) {
  LayerNode* node = CreateNode(e, e.graphics.layers.root, path, NodeKind::Group, priority);
  if (!node) return nullptr;
  LayerRecord* r = AttachNewRecord(node);
  r->width = w;
  r->height = h;
  if (!AllocatePixels(r->pixels, w, h)) {
    ReportLayerTooLarge(e, path, w, h);
    return nullptr;
  }
  std::memset(r->pixels.bytes(), 0, size_t(4) * size_t(w) * size_t(h));
  r->full_refresh = 1;
  r->dirty = 1;
  r->dirty_left = r->dirty_top = 0;
  r->dirty_right = w - 1;
  r->dirty_bottom = h - 1;
  MarkChanged(node);
  return r;
}

void MarkChanged(LayerNode* node) {
  for (; node && node->record; node = node->parent) {
    LayerRecord& r = *node->record;
    r.changed = 1;
    // Positions are held within 32 bits by everything that sets them (LAYER_SET, save loading:
    // ClampLayerPosition) and sizes are 32-bit, so these sums stay far inside 64 bits.
    int64_t right = r.x + r.width - 1, bottom = r.y + r.height - 1;
    if (r.dirty_count == 0) {
      r.dirty_left = 0;
      r.dirty_top = 0;
      r.dirty_right = right;
      r.dirty_bottom = bottom;
    } else {
      r.dirty_left = std::min(r.dirty_left, r.x);
      r.dirty_top = std::min(r.dirty_top, r.y);
      r.dirty_right = std::max(r.dirty_right, right);
      r.dirty_bottom = std::max(r.dirty_bottom, bottom);
    }
    r.dirty = 1;
    ++r.dirty_count;
  }
}

void ResetDirtyStateBelow(LayerNode* root) {
  for (LayerNode* c = root->first_child; c; c = c->next) {
    if (LayerRecord* r = c->record) {
      r->dirty_count = 0;
      r->changed = 0;
      r->dirty = 0;
      r->present_left = r->present_top = 999999999;
      r->present_right = r->present_bottom = -999999999;
    }
    if (c->is_group()) ResetDirtyStateBelow(c);
  }
}

}  // namespace vt
