// The headless host's window, events and message boxes.
#include "platform/headless/headless_host.h"

#include <algorithm>
#include <cstdio>

namespace vt {

bool HeadlessHost::CreateMainWindow(const WindowSpec& spec) {
  spec_ = spec;
  title_ = spec.title;
  window_ = true;
  visible_ = spec.visible;
  windows_[0].exists = true;
  windows_[0].x = (desktop_.width - spec.width) / 2;  // centred, as a window system would place it
  windows_[0].y = (desktop_.height - spec.height) / 2;
  windows_[0].width = spec.width;
  windows_[0].height = spec.height;
  return true;
}

bool HeadlessHost::PollEvent(HostEvent& event) {
  if (events_.empty()) return false;
  event = std::move(events_.front());
  events_.pop_front();
  return true;
}

int HeadlessHost::ShowMessageBox(const std::string& caption, const std::string& text,
                                 const std::vector<MessageBoxButton>& buttons, MessageBoxIcon) {
  if (keep_boxes_) boxes_.push_back({caption, text});
  if (!quiet_) std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
  if (next_answer_ >= 0) {
    int id = next_answer_;
    next_answer_ = -1;
    return id;
  }
  for (auto& b : buttons)
    if (b.is_default && b.enabled) return b.id;
  for (auto& b : buttons)
    if (b.enabled) return b.id;
  return 0;
}

void HeadlessHost::GetOutputSize(int32_t& width, int32_t& height) {
  width = output_w_ >= 0 ? output_w_ : (window_ ? spec_.width : 0);
  height = output_h_ >= 0 ? output_h_ : (window_ ? spec_.height : 0);
}

// The window's contents follow its size; a size change shows black, as a real window would
// until the next frame.
void HeadlessHost::SizeScreen() {
  int32_t w = 0, h = 0;
  GetOutputSize(w, h);
  if (w == screen_w_ && h == screen_h_) return;
  screen_w_ = w;
  screen_h_ = h;
  screen_.assign(size_t(std::max(w, 0)) * size_t(std::max(h, 0)), 0xFF000000u);
}

GpuResult HeadlessHost::GpuInit(GpuFilter filter) {
  ++counts_.gpu_inits;
  gpu_filter_ = filter;
  gpu_ready_ = gpu_init_result_ == GpuResult::Ok;
  return gpu_init_result_;
}

GpuResult HeadlessHost::GpuPresent(const GpuFrame& frame) {
  if (!gpu_ready_) return GpuResult::NoContext;
  if (gpu_present_result_ != GpuResult::Ok) return gpu_present_result_;
  ++counts_.gpu_frames;
  last_gpu_frame_ = frame;
  last_gpu_frame_.pixels = nullptr;
  if (!frame.draw) return GpuResult::Ok;
  SizeScreen();
  std::fill(screen_.begin(), screen_.end(), 0xFF000000u);
  for (int32_t y = 0; y < std::min(frame.height, screen_h_); ++y)
    for (int32_t x = 0; x < std::min(frame.width, screen_w_); ++x)
      screen_[size_t(y) * size_t(screen_w_) + size_t(x)] = frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)];
  return GpuResult::Ok;
}

void HeadlessHost::BlitToWindow(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) {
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

void HeadlessHost::FillBlack() {
  ++counts_.black_fills;
  SizeScreen();
  std::fill(screen_.begin(), screen_.end(), 0xFF000000u);
}

bool HeadlessHost::ReadBackWindow(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  SizeScreen();
  pixels = screen_;
  width = screen_w_;
  height = screen_h_;
  return window_;
}

std::unique_ptr<Host> CreateHeadlessHost() { return std::make_unique<HeadlessHost>(); }

}  // namespace vt
