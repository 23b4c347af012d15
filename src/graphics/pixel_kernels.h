// The row kernels that draw one layer onto another: four blend tables indexed by
// blend mode * 2 + (opacity >= 256), and the 24 memory kernels (clear, fill, copy, the
// common blends, the 2x2 reduction and the alpha-correct "over" family).
//
// Every kernel has a scalar reference written from the formulas (kernels_scalar.cpp); vector
// versions give exactly the same bytes and are chosen at start-up by processor features.
// Lengths `n` are in bytes (4 per pixel).
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/blend_modes.h"

namespace vt {

struct Engine;

constexpr int kBlendSlots = kBlendModeCount * 2;

// Opaque and Alpha tables: (dst, src, opacity, n).
using BlendKernel = void (*)(uint8_t* dst, const uint8_t* src, int opacity, size_t n);
// Masked tables: the weight of each pixel is ramp[mask blue byte] (see BuildMaskRamp).
using MaskedKernel = void (*)(uint8_t* dst, const uint8_t* src, const uint8_t* mask,
                              const int32_t* ramp, size_t n);
using ClearKernel = void (*)(uint8_t* dst, size_t n);
using FillByteKernel = void (*)(uint8_t* dst, uint8_t value, size_t n);
using Fill32Kernel = void (*)(uint8_t* dst, uint32_t value, size_t n);
using CopyKernel = void (*)(uint8_t* dst, const uint8_t* src, size_t n);
using CrossFadeKernel = void (*)(uint8_t* dst, const uint8_t* s1, const uint8_t* s2, int a,
                                 size_t n);
// 2x2 box reduction: `n` destination bytes from two source rows `stride` bytes apart.
using Reduce2Kernel = void (*)(uint8_t* dst, const uint8_t* src, size_t src_stride, size_t n);
using OverKernel = void (*)(uint8_t* dst, const uint8_t* src, size_t n);
using OverAKernel = void (*)(uint8_t* dst, const uint8_t* src, int a, size_t n);
using OverABKernel = void (*)(uint8_t* dst, const uint8_t* src, int a, int b, size_t n);

// The 24 memory kernels, in slot order.
struct MemoryKernels {
  ClearKernel clear;                 // 0
  FillByteKernel fill_byte;          // 1
  Fill32Kernel fill32;               // 2
  CopyKernel copy;                   // 3  (mode 0 Opaque, opacity 256)
  BlendKernel normal_opaque_partial; // 4
  BlendKernel normal_alpha_full;     // 5
  BlendKernel normal_alpha_partial;  // 6
  MaskedKernel normal_masked_full;   // 7
  CrossFadeKernel cross_fade;        // 8
  BlendKernel add_full;              // 9
  BlendKernel add_partial;           // 10
  BlendKernel subtract_full;         // 11
  BlendKernel multiply_full;         // 12
  BlendKernel screen_full;           // 13
  BlendKernel screen_partial;        // 14
  BlendKernel lighten_full;          // 15
  BlendKernel darken_full;           // 16
  BlendKernel linear_burn_full;      // 17
  BlendKernel linear_light_full;     // 18
  Reduce2Kernel reduce2;             // 19
  OverKernel over;                   // 20
  OverAKernel over_opacity;          // 21
  OverAKernel over_scaled;           // 22
  OverABKernel over_scaled_opacity;  // 23
};

enum class KernelLevel : uint8_t { Scalar = 0, Sse2 = 1, Avx2 = 2 };

struct PixelKernels {
  KernelLevel level = KernelLevel::Scalar;
  bool vector_paths = false;  // SSE present and allowed: other vector paths may run too
  BlendKernel opaque[kBlendSlots];
  BlendKernel alpha[kBlendSlots];
  MaskedKernel opaque_masked[kBlendSlots];
  MaskedKernel alpha_masked[kBlendSlots];  // only the even (mode * 2) entries are used
  MemoryKernels memory;
};

constexpr int BlendSlot(int mode, int opacity) { return mode * 2 + (opacity >= 256 ? 1 : 0); }

// The kernel set of a level: the scalar reference, then the level's vector versions over it.
PixelKernels MakePixelKernels(KernelLevel level);
// The highest level this processor runs (SSE2 needs SSE2, AVX2 needs AVX2 as well).
KernelLevel SupportedKernelLevel();

// The mask weights of one masked draw: per mask value 0..255, from the layer's mask
// opacity m, mask parameter p and opacity a. Weights <= 1 mean "leave the pixel".
void BuildMaskRamp(int32_t ramp[256], int m, int p, int a);

}  // namespace vt
