// The processor path: the composed image is copied into the window as it is when it already
// has the output size, otherwise scaled on the processor (sharpened bilinear when smoothing is
// on, nearest pixel when it is off) into the scale buffer first. In full-screen presentation
// the scaled image is centred; where no scaler of ours is chosen, the nearest-pixel scaler
// stretches the image, so the window surface is always filled by our own code.
#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "present/present.h"
#include "platform/host.h"

namespace vt {
namespace {

enum class Scaler { Bilinear, Nearest };

// Scales the whole image to out_w × out_h into the scale buffer and copies it to (x, y).
void ScaleAndBlit(Engine& e, const ScreenFrame& f, Scaler scaler, int32_t out_w, int32_t out_h, int32_t x,
                  int32_t y) {
  std::vector<uint32_t>& buffer = e.present.scale_buffer;
  buffer.resize(size_t(out_w) * size_t(out_h));
  if (scaler == Scaler::Bilinear) {
    ScaleBilinear(buffer.data(), f.pixels, {0, 0, (f.width - 1) * 100, (f.height - 1) * 100}, f.width, f.height,
                  out_w * 100, out_h * 100, e.present.row_runner, ScaleVector(uint8_t(e.graphics.kernels.level)));
  } else {
    ScaleNearest(buffer.data(), f.pixels, {0, 0, f.width - 1, f.height - 1}, f.width, f.height, out_w, out_h,
                 e.present.row_runner);
  }
  e.host->presenter().BlitToWindow(buffer.data(), out_w, out_h, x, y);
}

// Copies the top-left w × h part of the image to (x, y) without scaling.
void BlitPart(Engine& e, const ScreenFrame& f, int32_t w, int32_t h, int32_t x, int32_t y) {
  w = std::min(w, f.width);
  h = std::min(h, f.height);
  if (w == f.width) {
    e.host->presenter().BlitToWindow(f.pixels, w, h, x, y);
    return;
  }
  std::vector<uint32_t>& buffer = e.present.scale_buffer;
  buffer.resize(size_t(w) * size_t(h));
  for (int32_t row = 0; row < h; ++row)
    std::copy_n(f.pixels + size_t(row) * size_t(f.width), w, buffer.begin() + long(row) * w);
  e.host->presenter().BlitToWindow(buffer.data(), w, h, x, y);
}

}  // namespace

void PresentFrameCpu(Engine& e, int window, const ScreenFrame& f) {
  if (!f.pixels || f.width < 1 || f.height < 1) return;
  // A sub-window shows its screen image as it is.
  if (window != 0) {
    e.host->presenter().PresentSubWindow(window, f.pixels, f.width, f.height);
    return;
  }
  PresentState& p = e.present;
  int32_t ow = 0, oh = 0;
  e.host->presenter().GetOutputSize(ow, oh);
  const bool smooth = e.config.smooth_scaling != 0;
  if (p.picture_placed && p.client_width > 0 && p.client_height > 0) {
    // The picture where the display code placed it, black borders around it.
    const double sx = double(ow) / p.client_width, sy = double(oh) / p.client_height;
    const int32_t x = int32_t(std::lround(p.picture_x * sx));
    const int32_t w = std::max<int32_t>(1, int32_t(std::lround(p.picture_width * sx)));
    int32_t h = std::max<int32_t>(1, int32_t(std::lround(p.picture_height * sy)));
    const int32_t above = std::clamp(f.rows_above, 0, f.height - 1);
    int32_t y = int32_t(std::lround(p.picture_y * sy));
    if (above > 0) {
      // The rows above the picture (the menu bar) go right above its place, at its scale.
      const int32_t extra = int32_t(std::lround(double(h) * above / (f.height - above)));
      y -= extra;
      h += extra;
    }
    if (p.letterbox_stale) e.host->presenter().FillBlack();
    p.letterbox_stale = false;
    if (w == f.width && h == f.height) BlitPart(e, f, w, h, x, y);
    else ScaleAndBlit(e, f, smooth ? Scaler::Bilinear : Scaler::Nearest, w, h, x, y);
    return;
  }
  if (!p.fullscreen_mode && !p.fullscreen_window) {
    if (f.present_width == ow && f.present_height == oh)
      BlitPart(e, f, ow, oh, int32_t(f.x), int32_t(f.y));
    else
      ScaleAndBlit(e, f, smooth ? Scaler::Bilinear : Scaler::Nearest, ow, oh, 0, 0);
    return;
  }
  const int32_t x = (p.fullscreen_width - ow) / 2, y = (p.fullscreen_height - oh) / 2;
  const bool processor_scales = e.config.fullscreen_scaling != 0;
  if (processor_scales && smooth)
    ScaleAndBlit(e, f, Scaler::Bilinear, ow, oh, x, y);
  else if (p.fullscreen_window && !p.fullscreen_mode)
    ScaleAndBlit(e, f, Scaler::Bilinear, ow, oh, x, y);
  else
    ScaleAndBlit(e, f, Scaler::Nearest, ow, oh, x, y);
}

}  // namespace vt
