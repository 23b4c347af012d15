// The nineteen blend modes by name, and the per-byte formula of each: F(d, s) for a destination
// byte d and a source byte s, both 0..255. The lookup tables (pixel_tables.cpp) and the scalar
// kernels are built from these functions; the vector kernels are tested against them.
#pragma once
#include <cstdint>

namespace vt {

// A layer's `blend_mode`; the numbers are stored in save files and given by scripts.
enum class BlendMode : uint8_t {
  Normal = 0,
  Add = 1,
  Subtract = 2,
  Multiply = 3,
  Divide = 4,
  Screen = 5,
  Lighten = 6,
  Darken = 7,
  Difference = 8,
  Exclusion = 9,
  Overlay = 10,
  ColourDodge = 11,
  ColourBurn = 12,
  LinearBurn = 13,
  HardLight = 14,
  SoftLight = 15,
  VividLight = 16,
  LinearLight = 17,
  PinLight = 18,
};

constexpr int kBlendModeCount = 19;

// The first mode whose formula is read from a 256 x 256 table; modes below it have cheaper forms.
constexpr int kFirstTabledMode = int(BlendMode::Multiply);

int BlendNormal(int d, int s);       // s
int BlendAdd(int d, int s);          // min(d + s, 255)
int BlendSubtract(int d, int s);     // max(s - d, 0)
int BlendMultiply(int d, int s);     // d*s/255
int BlendDivide(int d, int s);       // d = 0: 0 if s = 0, else 255; otherwise min(255, 255*s/d)
int BlendScreen(int d, int s);       // d + s - d*s/255
int BlendLighten(int d, int s);      // max(d, s)
int BlendDarken(int d, int s);       // min(d, s)
int BlendDifference(int d, int s);   // |d - s|
int BlendExclusion(int d, int s);    // d + s - 2*(d*s/255)
int BlendOverlay(int d, int s);      // d < 128: 2*d*s/255; d = 128: s; else s*(512-2d)/255 + 2d - 257
int BlendColourDodge(int d, int s);  // min(255, 256*d/(256 - s))
int BlendColourBurn(int d, int s);   // max(0, 255 - 256*(255 - d)/(s + 1))
int BlendLinearBurn(int d, int s);   // clamp(d + s - 255, 0, 255)
int BlendHardLight(int d, int s);    // overlay with d and s exchanged
int BlendSoftLight(int d, int s);    // d moved towards s by a square-root curve (see the .cpp)
int BlendVividLight(int d, int s);   // colour burn below s = 128, colour dodge above
int BlendLinearLight(int d, int s);  // clamp(d + 2s - 256, 0, 255)
int BlendPinLight(int d, int s);     // s < 128: min(d, 2s); else max(d, 2s - 255)

// F(d, s) of `mode`; a mode outside 0..18 leaves d unchanged.
int BlendFormula(int mode, int d, int s);
inline int BlendFormula(BlendMode mode, int d, int s) { return BlendFormula(int(mode), d, s); }

}  // namespace vt
