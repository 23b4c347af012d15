// Kernel selection: the scalar reference first, then the vector versions of the level the
// processor and the user settings allow, then the blend-table entries that forward to the
// memory kernels. Also the mask ramp of a masked draw.
#include "graphics/pixel_kernels.h"

#include <algorithm>

#include "graphics/kernels_internal.h"

namespace vt {

KernelLevel SupportedKernelLevel() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return KernelLevel::Avx2;
  if (__builtin_cpu_supports("sse2")) return KernelLevel::Sse2;
#endif
  return KernelLevel::Scalar;
}

PixelKernels MakePixelKernels(KernelLevel level) {
  PixelKernels k{};
  k.level = level;
  k.vector_paths = level != KernelLevel::Scalar;
  InstallScalarKernels(k);
#if defined(__x86_64__) || defined(__i386__)
  if (level >= KernelLevel::Sse2) InstallSse2Kernels(k);
  if (level >= KernelLevel::Avx2) InstallAvx2Kernels(k);
#endif
  // Entries the memory kernels serve go through them, so both paths always agree.
  const MemoryKernels& m = k.memory;
  k.opaque[BlendSlot(0, 255)] = m.normal_opaque_partial;
  k.alpha[BlendSlot(0, 256)] = m.normal_alpha_full;
  k.alpha[BlendSlot(0, 255)] = m.normal_alpha_partial;
  k.opaque_masked[BlendSlot(0, 256)] = m.normal_masked_full;
  k.opaque[BlendSlot(1, 256)] = m.add_full;
  k.opaque[BlendSlot(1, 255)] = m.add_partial;
  k.opaque[BlendSlot(2, 256)] = m.subtract_full;
  k.opaque[BlendSlot(3, 256)] = m.multiply_full;
  k.opaque[BlendSlot(5, 256)] = m.screen_full;
  k.opaque[BlendSlot(5, 255)] = m.screen_partial;
  k.opaque[BlendSlot(6, 256)] = m.lighten_full;
  k.opaque[BlendSlot(7, 256)] = m.darken_full;
  k.opaque[BlendSlot(13, 256)] = m.linear_burn_full;
  k.opaque[BlendSlot(17, 256)] = m.linear_light_full;
  return k;
}

void BuildMaskRamp(int32_t ramp[256], int m, int p, int a) {
  if (p == 256) {
    for (int e = 0; e < 256; ++e) ramp[e] = e >= 256 - m ? 256 : 0;
  } else {
    for (int e = 0; e < 256; ++e) {
      int v = m + (p >> 1) * m - 128 * p + ((e * p) >> 1);
      ramp[e] = std::min(v, 255) + 1;
    }
  }
  for (int e = 0; e < 256; ++e) ramp[e] = (a * ramp[e]) >> 8;
}

}  // namespace vt
