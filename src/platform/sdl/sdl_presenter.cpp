// The SDL presenter's processor path and read-backs: BGRA images copied into the window's surface,
// the read back of whatever the window shows (the GL back buffer while the GPU presents), and
// sub-window pictures shown through their own window surfaces.
#include "platform/sdl/sdl_presenter.h"

#include <cstring>

namespace vt {

// While the OpenGL presenter is ready it owns the window, so this processor path does nothing. The
// caller's pixels are wrapped without copying, with rows assumed to be exactly width * 4 bytes.
void SdlPresenter::BlitToWindow(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) {
  if (!c_.window || c_.gl.ready()) return;
  SDL_Surface* target = SDL_GetWindowSurface(c_.window);
  if (!target) return;
  // BGRA bytes are the little-endian ARGB word.
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                          width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!image) return;
  // Without blending the image's alpha is ignored and its pixels replace the target's.
  SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
  SDL_Rect at{x, y, width, height};
  // SDL clips the rectangle to the window surface, so an image larger than the window or partly
  // outside it is cut off.
  SDL_BlitSurface(image, nullptr, target, &at);
  SDL_FreeSurface(image);
  SDL_UpdateWindowSurface(c_.window);
}

// The same OpenGL guard as BlitToWindow applies here.
void SdlPresenter::FillBlack() {
  if (!c_.window || c_.gl.ready()) return;
  SDL_Surface* target = SDL_GetWindowSurface(c_.window);
  if (!target) return;
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  SDL_UpdateWindowSurface(c_.window);
}

// This reads what is on screen: the GL back buffer while the GPU path runs, otherwise the window
// surface.
bool SdlPresenter::ReadBackWindow(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  if (!c_.window) return false;
  if (c_.gl.ready()) return c_.gl.ReadBack(pixels, width, height);
  return ReadBackSurface(c_.window, pixels, width, height);
}

// The surface is converted to ARGB8888 first, so any window format yields the same word layout.
bool ReadBackSurface(SDL_Window* window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!target) return false;
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!copy) return false;
  width = copy->w;
  height = copy->h;
  // The product is taken in size_t so a large window cannot overflow int.
  pixels.resize(size_t(width) * size_t(height));
  SDL_LockSurface(copy);
  // Rows are copied one at a time because the surface pitch may be larger than width * 4.
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(&pixels[size_t(y) * size_t(width)], static_cast<uint8_t*>(copy->pixels) + size_t(y) * size_t(copy->pitch),
                size_t(width) * 4);
  SDL_UnlockSurface(copy);
  SDL_FreeSurface(copy);
  return true;
}

// Window 0 is the main window and is refused; only sub-windows are drawn here.
void SdlPresenter::PresentSubWindow(int window, const uint32_t* pixels, int32_t width, int32_t height) {
  SDL_Window* w = c_.WindowOf(window);
  if (!w || window == 0) return;
  SDL_Surface* target = SDL_GetWindowSurface(w);
  if (!target) return;
  // The surface is cleared first, so an image smaller than the window leaves black around it
  // rather than the previous picture.
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  // BGRA bytes are the little-endian ARGB word.
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                          width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!image) return;
  SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(image, nullptr, target, nullptr);
  SDL_FreeSurface(image);
  SDL_UpdateWindowSurface(w);
}

// As in PresentSubWindow, the main window (0) is not read back through this call.
bool SdlPresenter::ReadBackSubWindow(int window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  SDL_Window* w = c_.WindowOf(window);
  if (!w || window == 0) return false;
  return ReadBackSurface(w, pixels, width, height);
}

}  // namespace vt
