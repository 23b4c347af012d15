// The headless presenter: the window's contents, the GPU path's frames drawn unscaled at the
// top-left, the movie quad put straight into the contents over whatever the last frame left
// there (as the real second quad draws it), and sub-window pictures kept in their records.
#include "platform/headless/headless_presenter.h"

#include <algorithm>

namespace vt {

void HeadlessPresenter::GetOutputSize(int32_t& width, int32_t& height) {
  width = output_w_ >= 0 ? output_w_ : (c_.window ? c_.spec.width : 0);
  height = output_h_ >= 0 ? output_h_ : (c_.window ? c_.spec.height : 0);
}

// The window's contents follow its size; a size change shows black, as a real window would
// until the next frame.
void HeadlessPresenter::SizeScreen() {
  int32_t w = 0, h = 0;
  GetOutputSize(w, h);
  if (w == screen_w_ && h == screen_h_) return;
  screen_w_ = w;
  screen_h_ = h;
  screen_.assign(size_t(std::max(w, 0)) * size_t(std::max(h, 0)), 0xFF000000u);
}

GpuResult HeadlessPresenter::GpuInit(GpuFilter filter) {
  ++counts_.gpu_inits;
  gpu_filter_ = filter;
  gpu_ready_ = gpu_init_result_ == GpuResult::Ok;
  return gpu_init_result_;
}

GpuResult HeadlessPresenter::GpuPresent(const GpuFrame& frame) {
  if (!gpu_ready_) return GpuResult::NoContext;
  if (gpu_present_result_ != GpuResult::Ok) return gpu_present_result_;
  ++counts_.gpu_frames;
  last_gpu_frame_ = frame;
  last_gpu_frame_.pixels = nullptr;
  if (!frame.draw) return GpuResult::Ok;
  SizeScreen();
  // Each row is written once: the frame's part copied, the rest black.
  const int32_t rows = std::clamp(frame.height, 0, screen_h_), cols = std::clamp(frame.width, 0, screen_w_);
  const size_t stride = size_t(screen_w_);
  for (int32_t y = 0; y < rows; ++y) {
    uint32_t* row = screen_.data() + size_t(y) * stride;
    std::copy_n(frame.pixels + size_t(y) * size_t(frame.width), size_t(cols), row);
    std::fill(row + cols, row + stride, 0xFF000000u);
  }
  std::fill(screen_.begin() + ptrdiff_t(size_t(rows) * stride), screen_.end(), 0xFF000000u);
  return GpuResult::Ok;
}

void HeadlessPresenter::BlitToWindow(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) {
  ++counts_.blits;
  SizeScreen();
  for (int32_t row = 0; row < height; ++row) {
    const int32_t ty = y + row;
    if (ty < 0 || ty >= screen_h_) continue;
    for (int32_t col = 0; col < width; ++col) {
      const int32_t tx = x + col;
      if (tx >= 0 && tx < screen_w_)
        screen_[size_t(ty) * size_t(screen_w_) + size_t(tx)] = pixels[size_t(row) * size_t(width) + size_t(col)];
    }
  }
}

void HeadlessPresenter::FillBlack() {
  ++counts_.black_fills;
  SizeScreen();
  std::fill(screen_.begin(), screen_.end(), 0xFF000000u);
}

bool HeadlessPresenter::ReadBackWindow(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  SizeScreen();
  pixels = screen_;
  width = screen_w_;
  height = screen_h_;
  return c_.window;
}

GpuResult HeadlessPresenter::GpuPresentMovie(const uint32_t* pixels, int32_t width, int32_t height, int32_t x,
                                        int32_t y) {
  if (!gpu_ready_) return GpuResult::NoContext;
  if (pixels) BlitToWindow(pixels, width, height, x, y);
  return GpuResult::Ok;
}

void HeadlessPresenter::PresentSubWindow(int window, const uint32_t* pixels, int32_t width, int32_t height) {
  WindowRecordOfHost& r = c_.windows[window & 3];
  if (!r.exists || width < 1 || height < 1) return;
  r.picture.assign(pixels, pixels + size_t(width) * size_t(height));
  r.picture_w = width;
  r.picture_h = height;
}

bool HeadlessPresenter::ReadBackSubWindow(int window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  const WindowRecordOfHost& r = c_.windows[window & 3];
  if (r.picture.empty()) return false;
  pixels = r.picture;
  width = r.picture_w;
  height = r.picture_h;
  return true;
}

}  // namespace vt
