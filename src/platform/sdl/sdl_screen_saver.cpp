// Screen-saver windows on SDL: the preview drawn into a window the saver's settings dialog owns,
// and the running saver's window, which is either kept above all others or (for an X11 saver
// daemon) an existing window the daemon made, reached with SDL_CreateWindowFrom.
#include <cstdint>
#include <cstdio>

#include "platform/sdl/sdl_screen_saver.h"

namespace vt {

void SdlScreenSaver::PrepareScreenSaverWindow(uint64_t foreign_window) {
  c_.saver_window = true;
  c_.foreign_window = foreign_window;
  // SDL holds the desktop's saver off while a window is open; a saver must never do that.
  SDL_EnableScreenSaver();
}

bool CreateSaverWindow(SdlContext& c, const WindowSpec& spec, Uint32 flags) {
  if (c.foreign_window != 0) {
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    c.window = SDL_CreateWindowFrom(reinterpret_cast<void*>(uintptr_t(c.foreign_window)));
    if (!c.window)
      std::fprintf(stderr, "veltan: cannot draw into window %llu (%s); using a window of its own\n",
                   static_cast<unsigned long long>(c.foreign_window), SDL_GetError());
  }
  if (!c.window) {
    c.window = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, spec.width,
                                spec.height, flags | SDL_WINDOW_ALWAYS_ON_TOP);
    if (!c.window)
      c.window = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, spec.width,
                                  spec.height, (flags | SDL_WINDOW_ALWAYS_ON_TOP) & ~SDL_WINDOW_OPENGL);
    if (!c.window) return false;
    if (spec.visible) SDL_ShowWindow(c.window);
  }
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_EnableScreenSaver();
  // A saver takes no typed text: no input method is attached to its window.
  SDL_StopTextInput();
  return true;
}

bool SdlScreenSaver::RunSaverPreview(uint64_t parent, const uint32_t* pixels, int32_t width, int32_t height) {
  SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<void*>(uintptr_t(parent)));
  if (!window) {
    std::fprintf(stderr, "veltan: cannot show the preview in window %llu: %s\n",
                 static_cast<unsigned long long>(parent), SDL_GetError());
    return false;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STATIC, width, height)
                                  : nullptr;
  bool shown = texture && SDL_UpdateTexture(texture, nullptr, pixels, width * 4) == 0;
  // The picture is stretched over the whole window and drawn again until the window goes.
  for (bool running = shown; running;) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      if (ev.type == SDL_QUIT ||
          (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) running = false;
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_Delay(100);
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return shown;
}

}  // namespace vt
