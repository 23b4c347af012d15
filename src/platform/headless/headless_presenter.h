// The headless presenter: its window keeps the last presented image, the processor path's blits
// landing in it as they would on screen; its GPU has no filters and shows the uploaded screen
// image unscaled at the top-left. Tests set the GPU's answers and the output size, and read
// how often each path ran.
#pragma once
#include "platform/headless/headless_context.h"

namespace vt {

class HeadlessPresenter : public Presenter {
 public:
  explicit HeadlessPresenter(HeadlessContext& context) : c_(context) {}

  GpuResult GpuInit(GpuFilter filter) override;
  void GpuRelease() override { gpu_ready_ = false; }
  GpuResult GpuPresent(const GpuFrame& frame) override;
  GpuResult GpuPresentMovie(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) override;
  void BlitToWindow(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) override;
  void FillBlack() override;
  void GetOutputSize(int32_t& width, int32_t& height) override;
  bool ReadBackWindow(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;
  void PresentSubWindow(int window, const uint32_t* pixels, int32_t width, int32_t height) override;
  bool ReadBackSubWindow(int window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;

  // ---- Test controls. GpuInit and GpuPresent return these (Ok unless set).
  void SetGpuInitResult(GpuResult r) { gpu_init_result_ = r; }
  void SetGpuPresentResult(GpuResult r) { gpu_present_result_ = r; }
  void SetOutputSize(int32_t w, int32_t h) { output_w_ = w; output_h_ = h; }
  struct PresentCounts { int gpu_inits = 0, gpu_frames = 0, blits = 0, black_fills = 0; };
  const PresentCounts& present_counts() const { return counts_; }
  const GpuFrame& last_gpu_frame() const { return last_gpu_frame_; }
  GpuFilter gpu_filter() const { return gpu_filter_; }

 private:
  HeadlessContext& c_;
  GpuResult gpu_init_result_ = GpuResult::Ok, gpu_present_result_ = GpuResult::Ok;
  GpuFilter gpu_filter_ = GpuFilter::SharpBilinear;
  bool gpu_ready_ = false;
  GpuFrame last_gpu_frame_;
  int32_t output_w_ = -1, output_h_ = -1;  // -1: the window's size
  std::vector<uint32_t> screen_;           // what the window shows, output-sized
  int32_t screen_w_ = 0, screen_h_ = 0;
  PresentCounts counts_;
  void SizeScreen();
};

}  // namespace vt
