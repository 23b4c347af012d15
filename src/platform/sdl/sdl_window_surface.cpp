// The processor path of the SDL backend: BGRA images copied into the window's surface, and
// the read back of whatever the window shows (the GL back buffer while the GPU presents).
#include "platform/sdl/sdl_host.h"

#include <cstring>

namespace vt {

// Copies a BGRA image into the window's surface at (x, y), but only while the GL path is not
// ready; the blit clips it to the surface.
void SdlHost::BlitToWindow(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) {
  if (!window_ || gl_.ready()) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;
  // BGRA bytes are the little-endian ARGB word.
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                          width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!image) return;
  // With no blending, the image replaces the pixels under it instead of being mixed by its alpha.
  SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
  SDL_Rect at{x, y, width, height};
  SDL_BlitSurface(image, nullptr, target, &at);
  // The wrapper only borrows `pixels`, so freeing it leaves the caller's buffer alone.
  SDL_FreeSurface(image);
  SDL_UpdateWindowSurface(window_);
}

void SdlHost::FillBlack() {
  if (!window_ || gl_.ready()) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window_);
}

// Gives 0 by 0 without a window; with GL it gives the drawable size, which can exceed the window's
// point size on high-DPI displays.
void SdlHost::GetOutputSize(int32_t& width, int32_t& height) {
  width = height = 0;
  if (!window_) return;
  if (gl_.ready()) {
    gl_.DrawableSize(width, height);
    return;
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  width = w;
  height = h;
}

bool SdlHost::ReadBackWindow(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  if (!window_) return false;
  if (gl_.ready()) return gl_.ReadBack(pixels, width, height);
  return ReadBackSurface(window_, pixels, width, height);
}

bool ReadBackSurface(SDL_Window* window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!target) return false;
  // The conversion gives a copy in the same word layout that BlitToWindow takes, whatever format
  // the window surface has.
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(target, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!copy) return false;
  width = copy->w;
  height = copy->h;
  pixels.resize(size_t(width) * size_t(height));
  SDL_LockSurface(copy);
  // Rows are copied one by one because the pitch may exceed width * 4: for width 3 and pitch 16,
  // each row's 4 padding bytes are skipped.
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(&pixels[size_t(y) * size_t(width)], static_cast<uint8_t*>(copy->pixels) + size_t(y) * size_t(copy->pitch),
                size_t(width) * 4);
  SDL_UnlockSurface(copy);
  SDL_FreeSurface(copy);
  return true;
}

}  // namespace vt
