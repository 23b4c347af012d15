// The SDL presenter: the GPU path through the OpenGL presenter on the main window, the processor
// path through the window's surface, and sub-window pictures through their own surfaces.
#pragma once
#include "platform/sdl/sdl_context.h"

namespace vt {

class SdlPresenter : public Presenter {
 public:
  explicit SdlPresenter(SdlContext& context) : c_(context) {}

  GpuResult GpuInit(GpuFilter filter) override { return c_.gl.Init(c_.window, filter); }
  void GpuRelease() override { c_.gl.Release(); }
  GpuResult GpuPresent(const GpuFrame& frame) override { return c_.gl.Present(frame); }
  GpuResult GpuPresentMovie(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) override {
    return c_.gl.PresentMovie(pixels, width, height, x, y);
  }
  void BlitToWindow(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) override;
  void FillBlack() override;
  void GetOutputSize(int32_t& width, int32_t& height) override { c_.OutputSize(width, height); }
  bool ReadBackWindow(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;
  void PresentSubWindow(int window, const uint32_t* pixels, int32_t width, int32_t height) override;
  bool ReadBackSubWindow(int window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;

 private:
  SdlContext& c_;
};

}  // namespace vt
