// Inside the kernel folder: each kernel level installs its versions over the previous level's.
#pragma once
#include "graphics/pixel_kernels.h"

namespace vt {

void InstallScalarKernels(PixelKernels& k);
void InstallSse2Kernels(PixelKernels& k);
void InstallAvx2Kernels(PixelKernels& k);

}  // namespace vt
