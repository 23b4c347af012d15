// Mouse positions from window points into the pixels the output size is given in: on a
// high-DPI display the drawable is larger than the window's point size.
#include "platform/sdl/sdl_host.h"

namespace vt {

void SdlHost::PointsToPixels(int& x, int& y) {
  if (!window_) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  int32_t dw = 0, dh = 0;
  GetOutputSize(dw, dh);
  if (ww > 0 && wh > 0 && dw > 0 && dh > 0 && (dw != ww || dh != wh)) {
    x = int(int64_t(x) * dw / ww);
    y = int(int64_t(y) * dh / wh);
  }
}

}  // namespace vt
