// The pixel filters: each works on one rectangular image (a layer's region, copied out) with
// integer arithmetic, and ApplyFilter runs one on a layer, in place or into a second layer.
#pragma once
#include <cstdint>

namespace vt {

struct Engine;
struct LayerRecord;
template <class R> struct TreeNode;
using LayerNode = TreeNode<LayerRecord>;

enum FilterNumber : int {
  kFilterBrightness = 1,
  kFilterBlur = 2,
  kFilterCopyWithProperties = 3,
  kFilterCopy = 4,
  kFilterScatter = 5,
  kFilterMirrorH = 6,
  kFilterColourBalance = 7,
  kFilterThreshold = 13,
  kFilterMosaic = 14,
  kFilterWaveH = 15,
  kFilterWaveV = 16,
  kFilterWaves = 17,
  kFilterFill = 18,
  kFilterNegative = 21,
  kFilterSaturation = 23,
  kFilterMirrorV = 31,
  kFilterSepia = 32,
  kFilterSwirl = 33,
};

struct FilterParams {
  int64_t p = 0, q = 0;
  int extra = 0;           // fill type of filter 18: 1 opaque colour, 2 alpha, 3 raw 32-bit value
  bool four_bytes = false; // blur: average the alpha byte too (the layer has alpha)
  bool vector = false;     // the vector blur may run (same bytes as the reference)
  uint32_t* random = nullptr;  // pixel scatter's generator state
};

// Runs filter `number` over the w x h image in place. Unknown numbers leave it unchanged.
void FilterImage(int number, uint32_t* img, int32_t w, int32_t h, const FilterParams& f);

// The box blur alone: the reference, and the same through the vector path when allowed.
void BoxBlur(uint32_t* img, int32_t w, int32_t h, int64_t radius, bool four_bytes, bool vector);

// The filter on a layer's region x0..x1 x y0..y1 (already clamped, non-empty): with k >= 1 the
// result becomes T's pixels, otherwise S's (cropped to the region except for threshold and fill,
// which change S in place). 0, or -1 after kErrNoMemoryForBuffer (halting).
int ApplyFilter(Engine& e, int number, LayerNode* s, LayerNode* t, int64_t x0, int64_t y0, int64_t x1,
                int64_t y1, int64_t p, int64_t q, int k, int extra);

}  // namespace vt
