// The lookup tables of the blend arithmetic, built once and never changed afterwards from the
// blend-mode formulas of blend_modes.h.
#pragma once
#include <cstdint>

namespace vt {

struct PixelTables {
  int16_t scale_by_256[257][512];  // [i][k] = i*(k-255)/256
  int16_t scale_by_255[257][512];  // [i][k] = i*(k-255)/255, so [i][255+x] = i*x/255
  uint8_t mul_255[256][256];       // [j][k] = j*k/255
  int32_t div_256[256][256];       // [b][k] = 256*k/b, row 0 all 0 (up to 65280: wider than 16 bits)
  uint8_t add_clamp[511];          // min(i, 255)
  uint8_t sub_clamp[511];          // max(i-255, 0)
  uint8_t blend[16][256][256];     // modes 3..18: [mode-3][s][d] = F(d, s)
};

// The tables, built on first use (start-up builds them before any composition).
const PixelTables& Tables();

}  // namespace vt
