// Builds the blend lookup tables from the per-byte formulas of the blend modes.
#include "graphics/pixel_tables.h"

#include <algorithm>
#include <memory>

#include "graphics/blend_modes.h"

namespace vt {
namespace {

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
  for (int mode = kFirstTabledMode; mode < kBlendModeCount; ++mode)
    for (int s = 0; s < 256; ++s)
      for (int d = 0; d < 256; ++d) t->blend[mode - kFirstTabledMode][s][d] = uint8_t(BlendFormula(mode, d, s));
  return t;
}

}  // namespace

const PixelTables& Tables() {
  static const std::unique_ptr<PixelTables> tables = Build();
  return *tables;
}

}  // namespace vt
