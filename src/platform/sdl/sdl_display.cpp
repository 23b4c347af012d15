// The SDL backend's displays and window placement: monitors and their modes, exclusive and
// desktop full screen, the facts and requests of any engine window, and the window drag that
// follows the mouse while the left button stays down.
#include <algorithm>

#include "platform/sdl/sdl_windows.h"

namespace vt {
namespace {

constexpr int kNoSizeLimit = 16384;

}  // namespace

std::vector<MonitorInfo> SdlWindows::ListMonitors() {
  std::vector<MonitorInfo> out;
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n && i < 16; ++i) {
    SDL_Rect r;
    MonitorInfo m;
    if (SDL_GetDisplayBounds(i, &r) == 0) {
      m.x = r.x;
      m.y = r.y;
      m.width = r.w;
      m.height = r.h;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(i, &mode) == 0) m.bits_per_pixel = int32_t(SDL_BITSPERPIXEL(mode.format));
    out.push_back(m);
  }
  return out;
}

std::vector<DisplayMode> SdlWindows::ListDisplayModes(int monitor) {
  std::vector<DisplayMode> out;
  const int n = SDL_GetNumDisplayModes(monitor);
  for (int i = 0; i < n && i < 10000; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(monitor, i, &mode) != 0) break;
    out.push_back({mode.w, mode.h, int32_t(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate});
  }
  return out;
}

int SdlWindows::MonitorOfWindow(int window) {
  SDL_Window* w = c_.WindowOf(window);
  const int index = w ? SDL_GetWindowDisplayIndex(w) : 0;
  return index < 0 ? 0 : index;
}

bool SdlWindows::SetMainFullScreen(FullScreenKind kind, const DisplayMode& mode) {
  if (!c_.window) return false;
  if (kind == FullScreenKind::Windowed) return SDL_SetWindowFullscreen(c_.window, 0) == 0;
  if (kind == FullScreenKind::ChangeMode) {
    // The listed mode with this size and depth (the fastest refresh SDL lists first).
    const int display = std::max(SDL_GetWindowDisplayIndex(c_.window), 0);
    SDL_DisplayMode chosen{};
    bool found = false;
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n && !found; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(display, i, &m) != 0) break;
      if (m.w == mode.width && m.h == mode.height && int32_t(SDL_BITSPERPIXEL(m.format)) == mode.bits_per_pixel) {
        chosen = m;
        found = true;
      }
    }
    if (!found || SDL_SetWindowDisplayMode(c_.window, &chosen) != 0) return false;
    if (SDL_SetWindowFullscreen(c_.window, SDL_WINDOW_FULLSCREEN) != 0) return false;
    CoverDisplay(c_.window);
    return true;
  }
  if (SDL_SetWindowFullscreen(c_.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  CoverDisplay(c_.window);
  return true;
}

WindowFacts SdlWindows::GetWindowFacts(int window) {
  WindowFacts f;
  SDL_Window* w = c_.WindowOf(window);
  if (!w) return f;
  const Uint32 flags = SDL_GetWindowFlags(w);
  f.exists = true;
  f.visible = (flags & SDL_WINDOW_SHOWN) != 0;
  f.active = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
  f.minimised = (flags & SDL_WINDOW_MINIMIZED) != 0;
  f.maximised = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  int x = 0, y = 0, cw = 0, ch = 0;
  SDL_GetWindowPosition(w, &x, &y);
  SDL_GetWindowSize(w, &cw, &ch);
  f.x = x;
  f.y = y;
  f.client_width = cw;
  f.client_height = ch;
  return f;
}

void SdlWindows::SetTitleOf(int window, const std::string& utf8) {
  if (SDL_Window* w = c_.WindowOf(window)) SDL_SetWindowTitle(w, utf8.c_str());
}

void SdlWindows::ShowWindowOf(int window, bool visible) {
  SDL_Window* w = c_.WindowOf(window);
  if (!w) return;
  if (visible) {
    SDL_ShowWindow(w);
    return;
  }
  // A hidden window's keyboard goes back to the main window: without a window manager nobody
  // else would hand it on, and keys would reach no window at all.
  const bool had_keyboard = SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS;
  SDL_HideWindow(w);
  if (had_keyboard && window != 0 && c_.window && (SDL_GetWindowFlags(c_.window) & SDL_WINDOW_SHOWN))
    SDL_SetWindowInputFocus(c_.window);
}

void SdlWindows::MoveWindowOf(int window, int32_t x, int32_t y) {
  if (SDL_Window* w = c_.WindowOf(window)) SDL_SetWindowPosition(w, x, y);
}

void SdlWindows::ResizeClientOf(int window, int32_t width, int32_t height) {
  if (SDL_Window* w = c_.WindowOf(window)) SDL_SetWindowSize(w, std::max(width, 1), std::max(height, 1));
}

void SdlWindows::RaiseWindowOf(int window) {
  SDL_Window* w = c_.WindowOf(window);
  if (!w) return;
  if (SDL_GetWindowFlags(w) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(w);
  SDL_RaiseWindow(w);
}

void SdlWindows::SetWindowShow(int window, WindowShow show) {
  SDL_Window* w = c_.WindowOf(window);
  if (!w) return;
  switch (show) {
    case WindowShow::Minimise: SDL_MinimizeWindow(w); break;
    case WindowShow::Maximise: SDL_MaximizeWindow(w); break;
    case WindowShow::Restore: SDL_RestoreWindow(w); break;
  }
}

void SdlWindows::SetWindowFrame(int window, bool resizable, bool maximise_box) {
  // SDL has no separate maximise box: window managers offer maximising for resizable windows.
  if (SDL_Window* w = c_.WindowOf(window)) SDL_SetWindowResizable(w, resizable ? SDL_TRUE : SDL_FALSE);
}

void SdlWindows::SetClientSizeLimits(int window, int32_t min_w, int32_t min_h, int32_t max_w, int32_t max_h) {
  SDL_Window* w = c_.WindowOf(window);
  if (!w) return;
  if (min_w == 0 && min_h == 0 && max_w == 0 && max_h == 0) {
    // SDL cannot forget a limit: it gets ones that never bind, and the hints the window manager
    // reads lose them.
    SDL_SetWindowMinimumSize(w, 1, 1);
    SDL_SetWindowMaximumSize(w, kNoSizeLimit, kNoSizeLimit);
    ClearSizeHints(w);
    return;
  }
  SDL_SetWindowMinimumSize(w, std::max(min_w, 1), std::max(min_h, 1));
  SDL_SetWindowMaximumSize(w, std::max(max_w, 1), std::max(max_h, 1));
}

void SdlWindows::FlashWindowOf(int window, int32_t count, int32_t interval_ms) {
  // The window manager's attention hint has no count or rate: it stays until the window is used.
  if (SDL_Window* w = c_.WindowOf(window)) SDL_FlashWindow(w, count > 0 ? SDL_FLASH_UNTIL_FOCUSED : SDL_FLASH_CANCEL);
}

void SdlWindows::BeginWindowDrag(int window) {
  SDL_Window* w = c_.WindowOf(window);
  if (!w) return;
  drag_window_ = window;
  SDL_GetGlobalMouseState(&drag_start_mouse_x_, &drag_start_mouse_y_);
  SDL_GetWindowPosition(w, &drag_start_x_, &drag_start_y_);
}

// While the drag runs the window keeps the offset it had from the mouse when it began.
void SdlWindows::FollowDrag() {
  if (drag_window_ < 0) return;
  SDL_Window* w = c_.WindowOf(drag_window_);
  int mx = 0, my = 0;
  const Uint32 buttons = SDL_GetGlobalMouseState(&mx, &my);
  if (!w || !(buttons & SDL_BUTTON_LMASK)) {
    drag_window_ = -1;
    return;
  }
  SDL_SetWindowPosition(w, drag_start_x_ + mx - drag_start_mouse_x_, drag_start_y_ + my - drag_start_mouse_y_);
}

}  // namespace vt
