// Builds the blend lookup tables from the per-byte formulas of the blend modes.
#include "graphics/pixel_tables.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "graphics/blend_modes.h"

namespace vt {
namespace {

std::unique_ptr<PixelTables> Build() {
  // Not zero-filled first: every entry is written below.
  std::unique_ptr<PixelTables> t(new PixelTables);
  for (int i = 0; i <= 256; ++i)
    for (int k = 0; k < 512; ++k) {
      // The column index is offset by 255: entry [i][255 + x] holds i * x / 256 (or / 255) for x
      // in -255..256, truncated toward zero. For example, scale_by_255[255][383] = 128.
      t->scale_by_256[i][k] = int16_t(i * (k - 255) / 256);
      t->scale_by_255[i][k] = int16_t(i * (k - 255) / 255);
    }
  for (int j = 0; j < 256; ++j)
    for (int k = 0; k < 256; ++k) t->mul_255[j][k] = uint8_t(j * k / 255);
  for (int b = 0; b < 256; ++b)
    for (int k = 0; k < 256; ++k) t->div_256[b][k] = b == 0 ? 0 : 256 * k / b;
  // add_clamp is indexed by d + s and sub_clamp by s - d + 255, both within 0..510.
  for (int i = 0; i < 511; ++i) {
    t->add_clamp[i] = uint8_t(std::min(i, 255));
    t->sub_clamp[i] = uint8_t(std::max(i - 255, 0));
  }
  return t;
}

constexpr int kTabledModes = kBlendModeCount - kFirstTabledMode;

struct ModeTables {
  std::array<std::once_flag, kTabledModes> built;
  std::array<std::unique_ptr<BlendTable[]>, kTabledModes> tables;
};

}  // namespace

const PixelTables& Tables() {
  // A function-local static is built exactly once, even with concurrent first callers.
  static const std::unique_ptr<PixelTables> tables = Build();
  return *tables;
}

const BlendTable& BlendTableOf(int mode) {
  static ModeTables modes;
  // Modes out of range are clamped onto the first or last tabled mode. call_once lets concurrent
  // first users wait for a single builder of each table.
  const int i = std::clamp(mode, kFirstTabledMode, kBlendModeCount - 1) - kFirstTabledMode;
  std::call_once(modes.built[size_t(i)], [i] {
    std::unique_ptr<BlendTable[]> t(new BlendTable[1]);
    for (int s = 0; s < 256; ++s)
      for (int d = 0; d < 256; ++d) t[0][s][d] = uint8_t(BlendFormula(i + kFirstTabledMode, d, s));
    modes.tables[size_t(i)] = std::move(t);
  });
  return modes.tables[size_t(i)][0];
}

}  // namespace vt
