// The per-byte formulas of the blend modes. Integer divisions truncate, as the tables built from
// these functions must give exactly the same bytes as the kernels that compute in place.
#include "graphics/blend_modes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vt {
namespace {

// i*x/255 truncated once, the way the multiply table gives it.
int Mul(int i, int x) { return i * x / 255; }

}  // namespace

int BlendNormal(int, int s) { return s; }
int BlendAdd(int d, int s) { return std::min(d + s, 255); }
int BlendSubtract(int d, int s) { return std::max(s - d, 0); }
int BlendMultiply(int d, int s) { return d * s / 255; }
int BlendDivide(int d, int s) { return d == 0 ? (s == 0 ? 0 : 255) : std::min(255, 255 * s / d); }
int BlendScreen(int d, int s) { return d + s - d * s / 255; }
int BlendLighten(int d, int s) { return std::max(d, s); }
int BlendDarken(int d, int s) { return std::min(d, s); }
int BlendDifference(int d, int s) { return std::abs(d - s); }
int BlendExclusion(int d, int s) { return d + s - 2 * (d * s / 255); }

// The products 2*d*s/255 are d*(2s)/255 truncated once.
int BlendOverlay(int d, int s) {
  if (d < 128) return Mul(s, 2 * d);
  if (d == 128) return s;
  return Mul(s, 512 - 2 * d) + 2 * d - 257;
}

int BlendColourDodge(int d, int s) { return std::min(255, 256 * d / (256 - s)); }
int BlendColourBurn(int d, int s) { return std::max(0, 255 - 256 * (255 - d) / (s + 1)); }
int BlendLinearBurn(int d, int s) { return std::clamp(d + s - 255, 0, 255); }

int BlendHardLight(int d, int s) {
  if (s < 128) return Mul(d, 2 * s);
  if (s == 128) return d;
  return Mul(d, 512 - 2 * s) + 2 * s - 257;
}

// With K = 16384 and t truncated toward zero: s < 128, t = K - sqrt(256 - d), F = d + (s-128)*t
// / 2^15; s >= 128 and d <= 32, t = K - (768 - 8d)*sqrt(256 - d), same shift; otherwise the first
// t with a shift of 16. The shifts floor the signed product; F is clamped to a byte.
int BlendSoftLight(int d, int s) {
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
  int64_t p = int64_t(s - 128) * t;
  return std::clamp(int(d + (p >> shift)), 0, 255);
}

int BlendVividLight(int d, int s) {
  if (s == 0) return 0;
  if (s < 128) return std::max(0, (255 * d - 255 * (255 - 2 * s)) / (2 * s));
  if (s < 255) return std::min(255, 255 * d / (510 - 2 * s));
  return 255;
}

int BlendLinearLight(int d, int s) { return std::clamp(d + 2 * s - 256, 0, 255); }
int BlendPinLight(int d, int s) { return s < 128 ? std::min(d, 2 * s) : std::max(d, 2 * s - 255); }

int BlendFormula(int mode, int d, int s) {
  // Indexed by BlendMode.
  static constexpr int (*kFormulas[kBlendModeCount])(int, int) = {
      BlendNormal,     BlendAdd,         BlendSubtract,   BlendMultiply,    BlendDivide,
      BlendScreen,     BlendLighten,     BlendDarken,     BlendDifference,  BlendExclusion,
      BlendOverlay,    BlendColourDodge, BlendColourBurn, BlendLinearBurn,  BlendHardLight,
      BlendSoftLight,  BlendVividLight,  BlendLinearLight, BlendPinLight,
  };
  if (mode < 0 || mode >= kBlendModeCount) return d;
  return kFormulas[mode](d, s);
}

}  // namespace vt
