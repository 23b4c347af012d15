// Rotation of an image about its centre, and the trim box of its visible pixels. Each target
// pixel is mapped back into the source by the inverse rotation in 16.16 fixed point, so a
// positive angle turns the picture clockwise on screen (rows run downwards).
#include <algorithm>
#include <cmath>

#include "graphics/image_ops.h"

namespace vt {

// Targets that map outside the source become 0; the source and the target share the centre (w/2,
// h/2).
void RotateImage(uint32_t* dst, const uint32_t* src, int32_t w, int32_t h, int64_t degrees, bool smooth,
                 const BandRunner& run) {
  if (w <= 0 || h <= 0) return;
  // The remainder keeps the sign, so -450 gives -90, which cos and sin take as it is.
  const int64_t deg = degrees % 360;
  const double rad = double(deg) * 3.14159265358979323846 / 180.0;
  const int64_t c = std::llround(std::cos(rad) * 65536), s = std::llround(std::sin(rad) * 65536);
  const int64_t cx = w / 2, cy = h / 2;
  RunImageBands(run, h, [&](int32_t first, int32_t end) {
    for (int32_t y = first; y < end; ++y) {
      uint32_t* out = dst + size_t(y) * size_t(w);
      const int64_t dy = y - cy;
      for (int32_t x = 0; x < w; ++x) {
        const int64_t dx = x - cx;
        // At 90 degrees with w = h = 4 (c 0, s 65536), target (3, 2) has dx 1 and dy 0, which
        // gives sx 131072 and sy 65536, so it reads source pixel (2, 1).
        const int64_t sx = cx * 65536 + dx * c + dy * s;  // 16.16
        const int64_t sy = cy * 65536 - dx * s + dy * c;
        if (!smooth) {
          // Adding half a pixel before the flooring shift rounds to the nearest source pixel.
          const int64_t px = (sx + 32768) >> 16, py = (sy + 32768) >> 16;
          out[x] = px >= 0 && py >= 0 && px < w && py < h ? src[py * w + px] : 0u;
          continue;
        }
        const int64_t px = sx >> 16, py = sy >> 16;
        if (px < 0 || py < 0 || px >= w || py >= h) {
          out[x] = 0;
          continue;
        }
        // Bits 8 to 15 give the 8-bit fractions that weight the right and lower neighbours, and
        // those neighbours are clamped to the last column and row.
        const int64_t fx = (sx >> 8) & 255, fy = (sy >> 8) & 255;
        const int64_t px2 = std::min<int64_t>(px + 1, w - 1), py2 = std::min<int64_t>(py + 1, h - 1);
        const uint32_t a = src[py * w + px], b = src[py * w + px2];
        const uint32_t d = src[py2 * w + px], e = src[py2 * w + px2];
        uint32_t v = 0;
        for (int ch = 0; ch < 32; ch += 8) {
          const int64_t top = int64_t((a >> ch) & 255) * (256 - fx) + int64_t((b >> ch) & 255) * fx;
          const int64_t bottom = int64_t((d >> ch) & 255) * (256 - fx) + int64_t((e >> ch) & 255) * fx;
          // Each weight pair sums to 256, so the shift by 16 brings the result back to 0...255:
          // values 100 and 200 at fx 128 and fy 0 give 38400*256 >> 16 = 150.
          v |= uint32_t((top * (256 - fy) + bottom * fy) >> 16) << ch;
        }
        out[x] = v;
      }
    }
  });
}

// Finds the box of pixels whose top byte is non-zero; edges bits 8, 4, 2 and 1 trim the top,
// bottom, left and right, and any side not chosen keeps the full image edge.
SourceRect TrimBox(const uint32_t* src, int32_t w, int32_t h, int64_t edges) {
  SourceRect full{0, 0, w - 1, h - 1};
  int32_t left = w, right = -1, top = h, bottom = -1;
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = src + size_t(y) * size_t(w);
    for (int32_t x = 0; x < w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  // A fully transparent image returns the untrimmed rectangle.
  if (right < 0) return full;
  if (edges & 8) full.top = top;
  if (edges & 4) full.bottom = bottom;
  if (edges & 2) full.left = left;
  if (edges & 1) full.right = right;
  return full;
}

}  // namespace vt
