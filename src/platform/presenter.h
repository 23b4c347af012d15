// Presentation: the GPU path (context, frame texture, filter shader, the movie's second quad),
// the processor path's blits and black fill, the drawable size, reading back what a window shows,
// and the pictures of sub-windows. No system type here.
#pragma once
#include <cstdint>
#include <vector>

namespace vt {

// The GPU path keeps the screen image in a texture of texture_width × texture_height (the part
// outside the image stays black) and draws one quad covering the whole texture at quad_x,
// quad_y with size quad_w × quad_h output pixels, through the chosen filter shader.
enum class GpuFilter : uint8_t { Bicubic, SharpBilinear };

struct GpuFrame {
  const uint32_t* pixels = nullptr;  // BGRA, rows top-down, width × height
  int32_t width = 0, height = 0;
  int32_t texture_width = 256, texture_height = 256;
  float quad_x = 0, quad_y = 0, quad_w = 0, quad_h = 0;
  bool draw = true;  // false while a movie owns the window: upload only
  // The rows that changed since the last frame; a new texture always receives every row.
  int32_t first_row = 0, end_row = 0x7FFFFFFF;
};

enum class GpuResult : uint8_t {
  Ok,
  NoContext,       // no GPU context can be made
  NoDisplayMode,   // the current display mode cannot be read
  NoShaderModel,   // the GPU cannot run the filter shaders
  NoVertexSetup,   // the quad's vertex objects cannot be made
  NoShader,        // the filter shader does not compile or link
  NoTexture,       // the frame texture cannot be made
  UploadFailed,    // the image could not be put into the texture
  DrawFailed,
};

class Presenter {
 public:
  virtual ~Presenter() = default;

  // GpuInit makes the context and the filter's objects; GpuRelease drops them all (a rebuild is
  // Release then Init).
  virtual GpuResult GpuInit(GpuFilter filter) = 0;
  virtual void GpuRelease() = 0;
  virtual GpuResult GpuPresent(const GpuFrame& frame) = 0;
  // A movie picture drawn 1:1 at (x, y) output pixels as a second quad over the last frame, and
  // shown at once; null pixels take it away again (shown with the next frame).
  virtual GpuResult GpuPresentMovie(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) = 0;
  // The processor path copies a BGRA image into the window at (x, y); FillBlack paints the whole
  // window black.
  virtual void BlitToWindow(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) = 0;
  virtual void FillBlack() = 0;
  // The window's drawable size in pixels.
  virtual void GetOutputSize(int32_t& width, int32_t& height) = 0;
  // What the window shows now, BGRA rows top-down (tests and diagnostics). False when nothing
  // can be read back.
  virtual bool ReadBackWindow(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) = 0;
  // A sub-window's picture, BGRA rows top-down, drawn 1:1 at its top-left; and read back.
  virtual void PresentSubWindow(int window, const uint32_t* pixels, int32_t width, int32_t height) = 0;
  virtual bool ReadBackSubWindow(int window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) = 0;
};

}  // namespace vt
