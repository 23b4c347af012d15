// The layer tree: layer records (geometry, blending settings and pixels, shared between nodes
// by reference count), group-layer creation, change marking and the end-of-frame reset.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/name_tree.h"

namespace vt {

// An owned pixel buffer: 32-bit BGRA words, straight alpha, rows top-down without gaps. A layer
// of w x h pixels gets 4*w*(h+1)+4 bytes: one spare row and one spare pixel after the image.
struct PixelBuffer {
  std::unique_ptr<uint8_t[]> data;
  size_t size = 0;  // bytes

  explicit operator bool() const { return data != nullptr; }
  uint8_t* bytes() { return data.get(); }
  const uint8_t* bytes() const { return data.get(); }
  void reset() {
    data.reset();
    size = 0;
  }
};

constexpr size_t PixelBufferBytes(int64_t w, int64_t h) { return size_t(4 * w * (h + 1) + 4); }

// Replaces the buffer by an uninitialised one for w x h pixels; false when memory runs out (the
// old buffer is then kept).
bool AllocatePixels(PixelBuffer& buf, int32_t w, int32_t h);

// Reports kErrNoMemoryForBuffer, halting: `where` (the command's name, or the layer's path when no
// command is known) could not make a layer of w x h pixels.
void ReportLayerTooLarge(Engine& e, std::string_view where, int64_t w, int64_t h);

struct LayerRecord {
  uint8_t is_screen = 0;  // some window shows this layer
  uint8_t is_bound = 0;   // the message-text window draws into it
  int32_t dirty_count = 0;  // MarkChanged calls since the last frame reset
  // Area accumulated for presentation (inclusive).
  int64_t present_left = 0, present_top = 0, present_right = 0, present_bottom = 0;
  // Area of this layer's own buffer to recompose (inclusive).
  int64_t dirty_left = 0, dirty_top = 0, dirty_right = 0, dirty_bottom = 0;
  uint8_t dirty = 0;
  uint8_t full_refresh = 0;  // present the whole layer again
  std::string mask_path;     // CP932 layer path of the mask ("" = none)
  int64_t ref_count = 1;     // nodes that point at this record
  int64_t tag = 0;
  int64_t x = 0, y = 0;      // top-left in the parent's buffer
  int32_t width = 1, height = 1;
  int16_t opacity = 256;       // 0 invisible ... 256 opaque
  int16_t mask_opacity = 256;  // progress of a mask transition
  int16_t mask_param = 0;      // steepness of the mask edge (256 = hard)
  uint8_t has_alpha = 0;       // 0: the alpha byte is ignored when drawing
  uint8_t blend_mode = 0;      // 0 ... 18
  uint8_t visible = 1;         // 0 hides; other values draw (only 1 can cover what lies below)
  PixelBuffer pixels;
  uint8_t changed = 0;      // this layer or a descendant changed since the last composition
  uint8_t keep_buffer = 0;  // scaling into this layer may reuse a larger buffer
  std::vector<PixelBuffer> frames;  // stored animation frames of a GIF layer
  int32_t color_param1 = 128;
  uint32_t color_param2 = 0x808080;
  std::string name2;
};

using LayerNode = TreeNode<LayerRecord>;
using LayerTree = NameTree<LayerRecord>;

// Record attachment: a fresh record with the defaults, or another node's record shared (+1).
LayerRecord* AttachNewRecord(LayerNode* node);
void AttachSharedRecord(LayerNode* node, LayerRecord* record);

// Release hook of the layer tree: a destroyed node stops being any window's screen node and the
// text window's target; its record goes when no node refers to it any more.
void ReleaseLayerNode(Engine* e, LayerNode* node);
// DestroyNode / DestroySubtree for the layer tree of the engine.
void DestroyLayerNode(Engine& e, LayerNode* node);
void DestroyLayerSubtree(Engine& e, LayerNode* node);

// Creates a Group layer of w x h transparent pixels (path canonical). Null after reporting
// kErrParentMissing (missing parent) or kErrNoMemoryForBuffer (no memory for the pixels, halting).
LayerRecord* CreateGroupLayer(Engine& e, std::string_view path, int32_t w, int32_t h,
                              int64_t priority);

// Marks the node and each ancestor changed and grows their dirty rectangles.
void MarkChanged(LayerNode* node);
// After a layer's pixels, position, size or visibility changed: makes its area dirty in every
// ancestor (MarkChanged marks the layer's own record).
void MarkDirty(LayerNode* node);

// Clears dirty and changed state and empties the present rectangle of every layer below the
// root (run after each presented frame).
void ResetDirtyStateBelow(LayerNode* root);

}  // namespace vt
