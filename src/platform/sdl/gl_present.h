// The GPU presentation of the SDL backend: an OpenGL 3.3 core context on the main window, the
// frame texture, one quad and the two filter shaders (sharpened bilinear and bicubic), which
// do their own point sampling so that the arithmetic is the shaders' alone.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/host.h"

namespace vt {

struct GlFunctions;

class GlPresenter {
 public:
  GlPresenter();
  ~GlPresenter();
  GlPresenter(const GlPresenter&) = delete;
  GlPresenter& operator=(const GlPresenter&) = delete;

  GpuResult Init(SDL_Window* window, GpuFilter filter);
  void Release();
  bool ready() const { return context_ != nullptr; }
  GpuResult Present(const GpuFrame& frame);
  // The movie picture as a second quad over the frame (null pixels: no movie any more).
  GpuResult PresentMovie(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y);
  // Draws the last frame again into the back buffer and reads it (rows top-down, BGRA).
  bool ReadBack(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
  void DrawableSize(int32_t& width, int32_t& height) const;

 private:
  bool Draw();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GlFunctions* gl_;
  GpuFilter filter_ = GpuFilter::SharpBilinear;
  unsigned program_ = 0, vertex_array_ = 0, vertex_buffer_ = 0, texture_ = 0;
  int32_t texture_w_ = 0, texture_h_ = 0;
  GpuFrame last_;  // placement of the last drawn frame (pixels not kept)
  bool has_frame_ = false;
  int32_t drawn_w_ = 0, drawn_h_ = 0;  // the drawable size of the last draw
  // The movie quad: its texture (exactly the picture's size) and place in output pixels.
  unsigned movie_texture_ = 0;
  int32_t movie_x_ = 0, movie_y_ = 0, movie_w_ = 0, movie_h_ = 0;
  bool movie_active_ = false;
};

}  // namespace vt
