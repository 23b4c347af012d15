// The per-pixel colour filters: brightness, colour balance, threshold, negative, saturation,
// sepia and the three fills. Colour bytes change; the alpha byte is kept except by the fills.
#include <algorithm>

#include "graphics/filters_internal.h"

namespace vt {
namespace {

inline int Ch(uint32_t p, int c) { return int((p >> (8 * c)) & 255); }
inline uint32_t WithColours(uint32_t p, int b, int g, int r) {
  return (p & 0xFF000000u) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

template <class F>
void EachPixel(uint32_t* img, int32_t w, int32_t h, F f) {
  const size_t n = size_t(w) * size_t(h);
  for (size_t i = 0; i < n; ++i) img[i] = f(img[i]);
}

// Colour balance of one channel: 128 neutral, above moves towards 255, below towards 0.
int Balance(int ch, int u) {
  return u >= 128 ? ch + (((255 - ch) * (u - 128)) >> 7) : ch - ((ch * (128 - u)) >> 7);
}

int64_t Sepia(int64_t y, int64_t offset) {
  return std::clamp<int64_t>((y + offset) / (int64_t(1) << 20), 0, 255);  // truncates toward zero
}

// The saturation of one pixel's three colour bytes (b, g, r in c[0..2]).
void Saturate(int c[3], int64_t p) {
  const int t = (c[0] + c[1] + c[2]) / 3;
  if (p < 128) {
    const int64_t k = 128 - p;
    for (int i = 0; i < 3; ++i) c[i] = int(std::clamp<int64_t>(c[i] + (((t - c[i]) * k) >> 7), 0, 255));
    return;
  }
  int64_t m = p - 128;
  const int64_t m0 = m;
  // The colour moves away from grey as far as every channel can follow, keeping the hue.
  for (int i = 0; i < 3; ++i) {
    const int64_t d = c[i] - t;
    if (d == 0) continue;
    const int64_t v = c[i] + ((d * m0) >> 7);
    if (v > 255) m = std::min(m, (255 - c[i]) * 128 / d);
    else if (v < 0) m = std::min(m, -c[i] * 128 / d);
  }
  for (int i = 0; i < 3; ++i) c[i] = int(std::clamp<int64_t>(c[i] + (((c[i] - t) * m) >> 7), 0, 255));
}

}  // namespace

void FilterColour(int number, uint32_t* img, int32_t w, int32_t h, const FilterParams& f) {
  // P below -512 is held at -512 so every sum and product below stays defined (results are
  // clamped to 0...255 anyway); the fills and the colour balance read P's bits instead.
  const int64_t p = number == kFilterFill || number == kFilterColourBalance ? f.p : std::max<int64_t>(f.p, -512);
  switch (number) {
    case kFilterBrightness:
      EachPixel(img, w, h, [p](uint32_t x) {
        auto v = [&](int c) { return int(std::clamp<int64_t>(Ch(x, c) + p - 128, 0, 255)); };
        return WithColours(x, v(0), v(1), v(2));
      });
      break;
    case kFilterColourBalance: {
      uint8_t table[3][256];  // blue, green, red
      const int u[3] = {int(p & 255), int((p >> 8) & 255), int((p >> 16) & 255)};
      for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) table[c][v] = uint8_t(Balance(v, u[c]));
      EachPixel(img, w, h, [&](uint32_t x) {
        return WithColours(x, table[0][Ch(x, 0)], table[1][Ch(x, 1)], table[2][Ch(x, 2)]);
      });
      break;
    }
    case kFilterThreshold:
      EachPixel(img, w, h, [p](uint32_t x) {
        const int v = int64_t(Ch(x, 0)) + Ch(x, 1) + Ch(x, 2) >= 3 * p ? 255 : 0;
        return WithColours(x, v, v, v);
      });
      break;
    case kFilterNegative:
      EachPixel(img, w, h, [](uint32_t x) { return x ^ 0x00FFFFFFu; });
      break;
    case kFilterSaturation:
      EachPixel(img, w, h, [p](uint32_t x) {
        int c[3] = {Ch(x, 0), Ch(x, 1), Ch(x, 2)};
        Saturate(c, p);
        return WithColours(x, c[0], c[1], c[2]);
      });
      break;
    case kFilterSepia:
      EachPixel(img, w, h, [](uint32_t x) {
        const int64_t y = (117 * int64_t(Ch(x, 0)) + 601 * int64_t(Ch(x, 1)) + 306 * int64_t(Ch(x, 2))) * 1024;
        return WithColours(x, int(Sepia(y, -46347025)), int(Sepia(y, -287585)), int(Sepia(y, 18748416)));
      });
      break;
    case kFilterFill: {
      const uint32_t v = uint32_t(p);
      if (f.extra == 1) EachPixel(img, w, h, [v](uint32_t) { return 0xFF000000u | (v & 0xFFFFFFu); });
      else if (f.extra == 2) EachPixel(img, w, h, [v](uint32_t x) { return (x & 0xFFFFFFu) | (v << 24); });
      else if (f.extra == 3) EachPixel(img, w, h, [v](uint32_t) { return v; });
      break;
    }
    default: break;
  }
}

}  // namespace vt
