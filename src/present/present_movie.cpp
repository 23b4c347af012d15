// Movie pictures on the window: the GPU path draws them as a second quad over the frame quad;
// the processor path copies the part inside the window into it.
#include <algorithm>

#include "core/engine.h"
#include "present/present.h"
#include "platform/host.h"

namespace vt {

void PresentMoviePicture(Engine& e, const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) {
  if (!pixels || width < 1 || height < 1 || e.windows.windows[0].exists != 1) return;
  if (e.present.gpu_active) {
    e.host->presenter().GpuPresentMovie(pixels, width, height, x, y);
    return;
  }
  int32_t ow = 0, oh = 0;
  e.host->presenter().GetOutputSize(ow, oh);
  const int32_t left = std::max(x, 0), top = std::max(y, 0);
  const int32_t right = int32_t(std::min<int64_t>(int64_t(x) + width, ow));
  const int32_t bottom = int32_t(std::min<int64_t>(int64_t(y) + height, oh));
  if (right <= left || bottom <= top) return;
  if (left == x && top == y && right - left == width) {
    e.host->presenter().BlitToWindow(pixels, width, bottom - top, x, y);
    return;
  }
  std::vector<uint32_t>& part = e.present.scale_buffer;
  const int32_t w = right - left, h = bottom - top;
  part.resize(size_t(w) * size_t(h));
  for (int32_t row = 0; row < h; ++row)
    std::copy_n(pixels + size_t(top - y + row) * size_t(width) + size_t(left - x), w, part.begin() + long(row) * w);
  e.host->presenter().BlitToWindow(part.data(), w, h, left, top);
}

void EndMoviePresentation(Engine& e) {
  if (e.present.gpu_active) e.host->presenter().GpuPresentMovie(nullptr, 0, 0, 0, 0);
}

}  // namespace vt
