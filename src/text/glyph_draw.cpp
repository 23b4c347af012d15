// Drawing a rendered glyph cell into a pixel buffer: the gradient row colours, the 4 x 4
// coverage of anti-aliased cells through the nibble table, and the blend and overwrite modes.
#include <algorithm>
#include <cstring>

#include "text/glyph.h"

namespace vt {
namespace {

// Division rounding toward minus infinity: the gradient steps down evenly whichever colour is
// the larger (red to blue over three rows gives 127 in both channels of the middle row).
int32_t FloorDiv(int32_t a, int32_t b) {
  int32_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

inline void Put(uint8_t* p, uint32_t rgb, uint32_t alpha) {
  p[0] = uint8_t(rgb);
  p[1] = uint8_t(rgb >> 8);
  p[2] = uint8_t(rgb >> 16);
  p[3] = uint8_t(alpha);
}

// x / d rounded toward zero for |x| < 2^17 and d = 1 ... 256, by a multiplication: with
// M = floor(2^40 / d) + 1 the error stays far below 1 / d, so the quotient is exact.
struct Reciprocals {
  uint64_t m[257] = {};
  constexpr Reciprocals() {
    for (int d = 1; d <= 256; ++d) m[d] = (uint64_t(1) << 40) / uint64_t(d) + 1;
  }
};
constexpr Reciprocals kReciprocals;
inline int32_t DivToZero(int32_t x, int32_t d) {
  const uint64_t q = (uint64_t(x < 0 ? -x : x) * kReciprocals.m[d]) >> 40;
  return x < 0 ? -int32_t(q) : int32_t(q);
}

// Blends the row colour with coverage alpha a over a straight-alpha pixel:
// new alpha = (g + D - g·D / 256 - 1) mod 256 with g = a + 1, and each channel moves toward
// the colour by g / (new alpha + 1) of the difference.
inline void Blend(uint8_t* p, uint32_t rgb, int32_t a) {
  const int32_t d = p[3];
  if (d == 0) {
    // Onto a transparent pixel the new alpha is a and the weight g / (a + 1) is whole.
    Put(p, rgb, uint32_t(a));
    return;
  }
  const int32_t g = a + 1;
  const int32_t na = (g + d - (g * d) / 256 - 1) & 255;
  const int32_t div = na + 1;
  const int32_t c[3] = {int32_t(rgb & 0xFF), int32_t((rgb >> 8) & 0xFF), int32_t((rgb >> 16) & 0xFF)};
  for (int k = 0; k < 3; ++k) p[k] = uint8_t(p[k] + DivToZero((c[k] - p[k]) * g, div));
  p[3] = uint8_t(na);
}

}  // namespace

uint32_t GradientRowColour(int32_t colour1, int32_t colour2, int32_t r, int32_t h) {
  if (colour2 == -1) colour2 = colour1;
  colour1 &= 0xFFFFFF;
  colour2 &= 0xFFFFFF;
  if (h <= 1) return uint32_t(colour1);
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t a = (colour1 >> shift) & 0xFF, b = (colour2 >> shift) & 0xFF;
    out |= uint32_t(a + FloorDiv((b - a) * r, h - 1)) << shift;
  }
  return out;
}

bool DrawGlyphCell(const GlyphCell& cell, PixelTarget t, int32_t s, int32_t h, int32_t colour1,
                   int32_t colour2, int32_t x, int32_t y, bool blend) {
  // The whole box must lie inside: a character is dropped, never clipped.
  if (s <= 0 || h <= 0 || !t.bgra || cell.edge <= 0) return false;
  if (y < 0 || int64_t(y) + h - 1 >= t.height || x < 0 || int64_t(x) + s - 1 >= t.width)
    return false;
  // Cells are rendered for a size; a wider box than the cell could hold reads nothing beyond it.
  s = std::min(s, cell.edge);
  if (colour2 == -1) colour2 = colour1;
  // The row scale is at least 1: a box far flatter than its size (h < s / 100) would otherwise
  // divide by zero; it then samples the top rows of the cell.
  const int32_t scale = std::max<int32_t>(1, 100 * h / s);
  const int32_t rb = cell.row_bytes();
  const uint8_t* bits = cell.bits.data();
  for (int32_t r = 0; r < h; ++r) {
    const uint32_t rgb = GradientRowColour(colour1, colour2, r, h);
    uint8_t* row = t.bgra + (size_t(y + r) * size_t(t.width) + size_t(x)) * 4;
    if (cell.antialias) {
      const int32_t src = int32_t(int64_t(400) * r / scale);
      if (src >= cell.edge) continue;
      const uint8_t* rows[4];
      int nrows = 0;
      for (int k = 0; k < 4 && src + k < cell.edge; ++k) rows[nrows++] = bits + size_t(src + k) * rb;
      for (int32_t xx = 0; xx < s; xx += 2) {
        const int32_t byte = xx / 2;
        uint32_t sum = 0;
        for (int k = 0; k < nrows; ++k) sum += kNibbleZeroCount[rows[k][byte]];
        // Even columns take the high nibble (the left pixel), odd ones the low nibble.
        const int32_t left = kCoverageAlpha[(sum >> 8) & 31], right = kCoverageAlpha[sum & 31];
        uint8_t* p = row + size_t(xx) * 4;
        if (blend) {
          Blend(p, rgb, left);
          if (xx + 1 < s) Blend(p + 4, rgb, right);
        } else {
          Put(p, rgb, uint32_t(left));
          if (xx + 1 < s) Put(p + 4, rgb, uint32_t(right));
        }
      }
    } else {
      const int32_t src = int32_t(int64_t(100) * r / scale);
      if (src >= cell.edge) continue;
      const uint8_t* line = bits + size_t(src) * rb;
      for (int32_t xx = 0; xx < s; ++xx) {
        const bool ink = ((line[xx >> 3] >> (7 - (xx & 7))) & 1) == 0;
        uint8_t* p = row + size_t(xx) * 4;
        if (ink) Put(p, rgb, 255);
        else if (!blend) Put(p, 0, 255);
      }
    }
  }
  return true;
}

void FillBox(PixelTarget t, int32_t x, int32_t y, int32_t width, int32_t height, int32_t rgb) {
  const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int32_t x1 = std::min(x + width, t.width), y1 = std::min(y + height, t.height);
  const uint8_t px[4] = {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 255};
  for (int32_t row = y0; row < y1; ++row)
    for (int32_t col = x0; col < x1; ++col)
      std::copy(px, px + 4, t.bgra + (size_t(row) * size_t(t.width) + size_t(col)) * 4);
}

void FrameBox(PixelTarget t, int32_t x, int32_t y, int32_t width, int32_t height, int32_t rgb) {
  FillBox(t, x, y, width, 1, rgb);
  FillBox(t, x, y + height - 1, width, 1, rgb);
  FillBox(t, x, y, 1, height, rgb);
  FillBox(t, x + width - 1, y, 1, height, rgb);
}

}  // namespace vt
