// What the SDL services share: SDL itself (started by Start, ended with the context), the main
// window and sub-windows 1-3, the OpenGL presenter on the main window, and whether the next main
// window belongs to a screen saver.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/host.h"
#include "platform/sdl/gl_present.h"

namespace vt {

struct SdlContext : HostContext {
  ~SdlContext() override;
  // Starts SDL's video, timer and event subsystems; false when it cannot (said on stderr), or
  // when no display can be opened and only a screenless driver is left (the caller says so).
  bool Start();

  SDL_Window* window = nullptr;
  SDL_Window* subs[4] = {};  // sub-windows 1-3 (slot 0 unused)
  GlPresenter gl;
  // A screen saver's window (sdl_screen_saver.cpp): made from an existing window, or kept on top.
  bool saver_window = false;
  uint64_t foreign_window = 0;

  // The SDL window of an engine window (null when it does not exist), and the reverse.
  SDL_Window* WindowOf(int index) const;
  int IndexOfWindowId(Uint32 id) const;
  // The main window's drawable size in pixels (the GL drawable while the GPU presents).
  void OutputSize(int32_t& width, int32_t& height) const;
};

// Copies a window's software surface as ARGB rows (processor presentation and sub-windows).
bool ReadBackSurface(SDL_Window* window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);

}  // namespace vt
