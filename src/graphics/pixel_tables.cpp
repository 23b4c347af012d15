// Builds the blend lookup tables from the per-byte formulas of the blend modes.
#include "graphics/pixel_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace vt {
namespace {

// i*x/255 truncated once, the way the multiply table gives it.
int Mul(int i, int x) { return i * x / 255; }

int SoftLight(int d, int s) {
  const double K = 16384.0;
  int t;
  int shift;
  if (s < 128) {
    t = int(K - std::sqrt(double(256 - d)));
    shift = 15;
  } else if (d <= 32) {
    t = int(K - (768 - 8 * d) * std::sqrt(double(256 - d)));
    shift = 15;
  } else {
    t = int(K - std::sqrt(double(256 - d)));
    shift = 16;
  }
  // Arithmetic shift of the signed product: floor division by a power of two.
  int64_t p = int64_t(s - 128) * t;
  return std::clamp(int(d + (p >> shift)), 0, 255);
}

std::unique_ptr<PixelTables> Build() {
  auto t = std::make_unique<PixelTables>();
  for (int i = 0; i <= 256; ++i)
    for (int k = 0; k < 512; ++k) {
      t->scale_by_256[i][k] = int16_t(i * (k - 255) / 256);
      t->scale_by_255[i][k] = int16_t(i * (k - 255) / 255);
    }
  for (int j = 0; j < 256; ++j)
    for (int k = 0; k < 256; ++k) t->mul_255[j][k] = uint8_t(j * k / 255);
  for (int b = 0; b < 256; ++b)
    for (int k = 0; k < 256; ++k) t->div_256[b][k] = b == 0 ? 0 : 256 * k / b;
  for (int i = 0; i < 511; ++i) {
    t->add_clamp[i] = uint8_t(std::min(i, 255));
    t->sub_clamp[i] = uint8_t(std::max(i - 255, 0));
  }
  for (int mode = 3; mode <= 18; ++mode)
    for (int s = 0; s < 256; ++s)
      for (int d = 0; d < 256; ++d) t->blend[mode - 3][s][d] = uint8_t(BlendFormula(mode, d, s));
  return t;
}

}  // namespace

const PixelTables& Tables() {
  static const std::unique_ptr<PixelTables> tables = Build();
  return *tables;
}

int BlendFormula(int mode, int d, int s) {
  switch (mode) {
    case 0: return s;
    case 1: return std::min(d + s, 255);
    case 2: return std::max(s - d, 0);
    case 3: return d * s / 255;
    case 4: return d == 0 ? (s == 0 ? 0 : 255) : std::min(255, 255 * s / d);
    case 5: return d + s - d * s / 255;
    case 6: return std::max(d, s);
    case 7: return std::min(d, s);
    case 8: return std::abs(d - s);
    case 9: return d + s - 2 * (d * s / 255);
    case 10:
      if (d < 128) return Mul(s, 2 * d);
      if (d == 128) return s;
      return Mul(s, 512 - 2 * d) + 2 * d - 257;
    case 11: return std::min(255, 256 * d / (256 - s));
    case 12: return std::max(0, 255 - 256 * (255 - d) / (s + 1));
    case 13: return std::clamp(d + s - 255, 0, 255);
    case 14:
      if (s < 128) return Mul(d, 2 * s);
      if (s == 128) return d;
      return Mul(d, 512 - 2 * s) + 2 * s - 257;
    case 15: return SoftLight(d, s);
    case 16:
      if (s == 0) return 0;
      if (s < 128) return std::max(0, (255 * d - 255 * (255 - 2 * s)) / (2 * s));
      if (s < 255) return std::min(255, 255 * d / (510 - 2 * s));
      return 255;
    case 17: return std::clamp(d + 2 * s - 256, 0, 255);
    case 18: return s < 128 ? std::min(d, 2 * s) : std::max(d, 2 * s - 255);
    default: return d;
  }
}

}  // namespace vt
