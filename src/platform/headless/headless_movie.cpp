// The headless GPU path's movie quad: the picture goes straight into the window contents, over
// whatever the last frame left there, as the real second quad draws it.
#include "platform/headless/headless_host.h"

namespace vt {

GpuResult HeadlessHost::GpuPresentMovie(const uint32_t* pixels, int32_t width, int32_t height, int32_t x,
                                        int32_t y) {
  if (!gpu_ready_) return GpuResult::NoContext;
  if (pixels) BlitToWindow(pixels, width, height, x, y);
  return GpuResult::Ok;
}

}  // namespace vt
