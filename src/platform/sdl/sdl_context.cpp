// SDL's start and end, and the windows every SDL service looks up.
#include "platform/sdl/sdl_context.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vt {
namespace {

bool IsScreenlessDriver(const char* driver) {
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

}  // namespace

bool SdlContext::Start() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "veltan: SDL could not start: %s\n", SDL_GetError());
    return false;
  }
  // When no display can be opened (DISPLAY empty or naming no server), SDL falls back to a
  // driver without a screen, and the program would run on in a window nobody sees or can close.
  // Such a driver is only for a caller that names it in SDL_VIDEODRIVER (tests, batch runs).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && IsScreenlessDriver(driver) && !(asked && std::strstr(asked, driver))) {
    SDL_Quit();
    return false;
  }
  return true;
}

// The services that own windows and cursors are gone by now (the host drops them first).
SdlContext::~SdlContext() { SDL_Quit(); }

SDL_Window* SdlContext::WindowOf(int index) const {
  if (index == 0) return window;
  return index >= 1 && index <= 3 ? subs[index] : nullptr;
}

int SdlContext::IndexOfWindowId(Uint32 id) const {
  for (int i = 1; i <= 3; ++i)
    if (subs[i] && SDL_GetWindowID(subs[i]) == id) return i;
  return 0;
}

void SdlContext::OutputSize(int32_t& width, int32_t& height) const {
  width = height = 0;
  if (!window) return;
  if (gl.ready()) {
    gl.DrawableSize(width, height);
    return;
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  width = w;
  height = h;
}

}  // namespace vt
