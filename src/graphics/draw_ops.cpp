// Drawing one image onto another: the overlap of a placed image with its target, the "over"
// family and the cross-fade through the memory kernels, the difference and common-part masks,
// and padding onto a larger canvas.
#include <algorithm>

#include "graphics/image_ops.h"
#include "graphics/pixel_kernels.h"

namespace vt {

// Clips a sw x sh image placed at x, y against a dw x dh target, using half-open bounds, and
// returns false without touching o when nothing overlaps. Example: x -3, y 2, 10 x 5 on 8 x 4
// gives source 3, 0, target 0, 2 and size 7 x 2.
bool PlaceOverlap(int64_t x, int64_t y, int32_t sw, int32_t sh, int32_t dw, int32_t dh, Overlap& o) {
  const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(x + sw, dw), bottom = std::min<int64_t>(y + sh, dh);
  if (left >= right || top >= bottom) return false;
  o = {int32_t(left - x), int32_t(top - y), int32_t(left), int32_t(top), int32_t(right - left),
       int32_t(bottom - top)};
  return true;
}

namespace {

// Hands f one overlap row at a time as byte pointers with a byte count of 4 * w; the widths are
// row strides in pixels.
template <class F>
void Rows(uint32_t* dst, int32_t dst_w, const uint32_t* src, int32_t src_w, const Overlap& o, F f) {
  for (int32_t i = 0; i < o.h; ++i)
    f(reinterpret_cast<uint8_t*>(dst + size_t(o.dst_y + i) * size_t(dst_w) + size_t(o.dst_x)),
      reinterpret_cast<const uint8_t*>(src + size_t(o.src_y + i) * size_t(src_w) + size_t(o.src_x)),
      size_t(4) * size_t(o.w));
}

}  // namespace

void DrawOver(const MemoryKernels& k, uint32_t* dst, int32_t dst_w, const uint32_t* src, int32_t src_w,
              const Overlap& o, int src_opacity) {
  // Opacity 0 or below draws nothing; 256 and above uses the plain over kernel.
  if (src_opacity <= 0) return;
  Rows(dst, dst_w, src, src_w, o, [&](uint8_t* d, const uint8_t* s, size_t n) {
    if (src_opacity >= 256) k.over(d, s, n);
    else k.over_opacity(d, s, src_opacity, n);
  });
}

void DrawOverBoth(const MemoryKernels& k, uint32_t* dst, int32_t dst_w, const uint32_t* src, int32_t src_w,
                  const Overlap& o, int dst_opacity, int src_opacity) {
  // Unlike DrawOver there is no early return, so the kernels run for any source opacity.
  Rows(dst, dst_w, src, src_w, o, [&](uint8_t* d, const uint8_t* s, size_t n) {
    if (src_opacity < 256) k.over_scaled_opacity(d, s, dst_opacity, src_opacity, n);
    else k.over_scaled(d, s, dst_opacity, n);
  });
}

void CrossFadeImages(const MemoryKernels& k, uint32_t* dst, int32_t dst_w, const uint32_t* a, int32_t a_w,
                     const uint32_t* b, int32_t b_w, const Overlap& o, int weight) {
  // Both sources are read at the same offsets, so a and b must be placed alike; only their strides
  // may differ.
  for (int32_t i = 0; i < o.h; ++i) {
    auto* d = reinterpret_cast<uint8_t*>(dst + size_t(o.dst_y + i) * size_t(dst_w) + size_t(o.dst_x));
    auto* s1 = reinterpret_cast<const uint8_t*>(a + size_t(o.src_y + i) * size_t(a_w) + size_t(o.src_x));
    auto* s2 = reinterpret_cast<const uint8_t*>(b + size_t(o.src_y + i) * size_t(b_w) + size_t(o.src_x));
    k.cross_fade(d, s1, s2, weight, size_t(4) * size_t(o.w));
  }
}

void KeepDifference(uint32_t* dst, int32_t dst_w, const uint32_t* src, int32_t src_w, const Overlap& o,
                    bool keep_equal) {
  for (int32_t i = 0; i < o.h; ++i) {
    uint32_t* d = dst + size_t(o.dst_y + i) * size_t(dst_w) + size_t(o.dst_x);
    const uint32_t* s = src + size_t(o.src_y + i) * size_t(src_w) + size_t(o.src_x);
    for (int32_t x = 0; x < o.w; ++x) {
      // With keep_equal, pixels that match the source stay and the rest become 0. Without it,
      // differing pixels take the source value and matching ones become 0.
      const bool equal = d[x] == s[x];
      d[x] = equal == keep_equal ? s[x] : 0u;
    }
  }
}

void PadImage(uint32_t* dst, int32_t nw, int32_t nh, const uint32_t* src, int32_t w, int32_t h, int64_t left,
              int64_t top) {
  // The whole canvas gets the fill value first, so areas the source doesn't reach keep it. A
  // negative left or top crops the source instead of moving it.
  std::fill(dst, dst + size_t(nw) * size_t(nh), 0x00808080u);
  Overlap o;
  if (!PlaceOverlap(left, top, w, h, nw, nh, o)) return;
  for (int32_t i = 0; i < o.h; ++i)
    std::copy_n(src + size_t(o.src_y + i) * size_t(w) + size_t(o.src_x), o.w,
                dst + size_t(o.dst_y + i) * size_t(nw) + size_t(o.dst_x));
}

}  // namespace vt
