// The lookup tables of the blend arithmetic, built once on first use and never changed
// afterwards: the shared arithmetic tables, and one table per blend mode from the formulas of
// blend_modes.h, built only for the modes a game draws with.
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
};

// The arithmetic tables, built on first use (by whichever thread needs them first).
const PixelTables& Tables();

// [s][d] = F(d, s) of a tabled blend mode (kFirstTabledMode and after), built on the mode's
// first use.
using BlendTable = uint8_t[256][256];
const BlendTable& BlendTableOf(int mode);

}  // namespace vt
