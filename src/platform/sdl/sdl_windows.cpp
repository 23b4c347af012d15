// The SDL main window and the translation of SDL's events into host events.
#include "platform/sdl/sdl_windows.h"

#include "platform/sdl/keymap.h"
#include "platform/sdl/sdl_screen_saver.h"

namespace vt {

// The window system goes before the context ends SDL: every window it made closes here.
SdlWindows::~SdlWindows() {
  joysticks_.Close();
  for (int i = 1; i <= 3; ++i) CloseSubWindow(i);
  DestroyMainWindow();
}

bool SdlWindows::CreateMainWindow(const WindowSpec& spec) {
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!spec.caption) flags |= SDL_WINDOW_BORDERLESS;
  if (spec.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (c_.saver_window) return CreateSaverWindow(c_, spec, flags);
  c_.window = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             spec.width, spec.height, flags);
  if (!c_.window) {
    // Without OpenGL the processor path still works.
    c_.window = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               spec.width, spec.height, flags & ~SDL_WINDOW_OPENGL);
  }
  if (!c_.window) return false;
  if (spec.visible) SDL_ShowWindow(c_.window);
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  return true;
}

void SdlWindows::DestroyMainWindow() {
  c_.gl.Release();
  if (c_.window) SDL_DestroyWindow(c_.window);
  c_.window = nullptr;
}

void SdlWindows::SetWindowTitle(const std::string& utf8) {
  if (c_.window) SDL_SetWindowTitle(c_.window, utf8.c_str());
}

void SdlWindows::ShowMainWindow(bool visible) {
  if (!c_.window) return;
  if (visible) SDL_ShowWindow(c_.window);
  else SDL_HideWindow(c_.window);
}

bool SdlWindows::IsMainWindowVisible() const {
  return c_.window && (SDL_GetWindowFlags(c_.window) & SDL_WINDOW_SHOWN);
}

void SdlWindows::RaiseMainWindow() {
  if (!c_.window) return;
  if (SDL_GetWindowFlags(c_.window) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(c_.window);
  SDL_RaiseWindow(c_.window);
}

bool SdlWindows::IsMainWindowActive() const {
  return c_.window && (SDL_GetWindowFlags(c_.window) & SDL_WINDOW_INPUT_FOCUS);
}

bool SdlWindows::PollEvent(HostEvent& out) {
  SDL_Event ev;
  FollowDrag();
  if (joysticks_.TakeEvent(out)) return true;
  while (SDL_PollEvent(&ev)) {
    out = HostEvent{};
    switch (ev.type) {
      case SDL_JOYDEVICEADDED:
      case SDL_JOYDEVICEREMOVED:
      case SDL_JOYAXISMOTION:
      case SDL_JOYHATMOTION:
      case SDL_JOYBUTTONDOWN:
      case SDL_JOYBUTTONUP:
        joysticks_.Translate(ev);
        if (joysticks_.TakeEvent(out)) return true;
        continue;
      case SDL_QUIT:
        // SDL reports the last window's close button as a quit; treat it as a close request so
        // the close mode decides.
        out.type = HostEvent::Type::CloseRequest;
        return true;
      case SDL_WINDOWEVENT:
        out.window = c_.IndexOfWindowId(ev.window.windowID);
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_MOVED:
            out.type = HostEvent::Type::Moved;
            out.x = ev.window.data1;
            out.y = ev.window.data2;
            return true;
          case SDL_WINDOWEVENT_CLOSE:
            // Closing the last window makes SDL queue a quit right behind the close: it is the
            // same request, and must not ask the player a second time.
            SDL_FlushEvent(SDL_QUIT);
            out.type = HostEvent::Type::CloseRequest;
            return true;
          case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = HostEvent::Type::Activated; return true;
          case SDL_WINDOWEVENT_FOCUS_LOST: out.type = HostEvent::Type::Deactivated; return true;
          case SDL_WINDOWEVENT_MINIMIZED: out.type = HostEvent::Type::Minimised; return true;
          case SDL_WINDOWEVENT_MAXIMIZED: out.type = HostEvent::Type::Maximised; return true;
          case SDL_WINDOWEVENT_RESTORED: out.type = HostEvent::Type::Restored; return true;
          case SDL_WINDOWEVENT_EXPOSED: out.type = HostEvent::Type::Exposed; return true;
          case SDL_WINDOWEVENT_LEAVE: out.type = HostEvent::Type::MouseLeave; return true;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = HostEvent::Type::Resized;
            out.width = ev.window.data1;
            out.height = ev.window.data2;
            return true;
          default: continue;
        }
      case SDL_MOUSEMOTION:
        out.type = HostEvent::Type::MouseMove;
        out.window = c_.IndexOfWindowId(ev.motion.windowID);
        out.x = ev.motion.x;
        out.y = ev.motion.y;
        if (out.window == 0) PointsToPixels(out.x, out.y);
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // The side buttons (X1, X2) are no middle click: they have no slot.
        if (ev.button.button != SDL_BUTTON_LEFT && ev.button.button != SDL_BUTTON_RIGHT &&
            ev.button.button != SDL_BUTTON_MIDDLE)
          continue;
        out.type = HostEvent::Type::MouseButton;
        out.button = ev.button.button == SDL_BUTTON_LEFT ? 1 : ev.button.button == SDL_BUTTON_RIGHT ? 2 : 3;
        out.pressed = ev.type == SDL_MOUSEBUTTONDOWN;
        out.window = c_.IndexOfWindowId(ev.button.windowID);
        out.x = ev.button.x;
        out.y = ev.button.y;
        if (out.window == 0) PointsToPixels(out.x, out.y);
        return true;
      case SDL_MOUSEWHEEL:
        out.type = HostEvent::Type::MouseWheel;
        out.window = c_.IndexOfWindowId(ev.wheel.windowID);
        out.wheel = ev.wheel.y * 120;
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (ev.type == SDL_KEYDOWN && ev.key.keysym.scancode == SDL_SCANCODE_F12) {
          out.type = HostEvent::Type::Screenshot;
          return true;
        }
        out.type = HostEvent::Type::Key;
        out.key = VirtualKeyOf(ev.key.keysym.scancode);
        out.side_key = SideKeyOf(ev.key.keysym.scancode);
        out.pressed = ev.type == SDL_KEYDOWN;
        if (out.key == 0) continue;
        return true;
      case SDL_TEXTINPUT:
        out.type = HostEvent::Type::TextInput;
        out.text = ev.text.text;
        return true;
      case SDL_DROPFILE: {
        // Files dropped together arrive one by one; gather them into one list.
        out.type = HostEvent::Type::DropFiles;
        out.files.push_back(ev.drop.file);
        SDL_free(ev.drop.file);
        SDL_Event more;
        while (SDL_PeepEvents(&more, 1, SDL_GETEVENT, SDL_DROPFILE, SDL_DROPFILE) == 1) {
          out.files.push_back(more.drop.file);
          SDL_free(more.drop.file);
        }
        return true;
      }
      default:
        continue;
    }
  }
  return false;
}

DesktopInfo SdlWindows::GetDesktopInfo() {
  DesktopInfo d;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    d.width = mode.w;
    d.height = mode.h;
    d.bits_per_pixel = int(SDL_BITSPERPIXEL(mode.format));
    d.refresh_rate = mode.refresh_rate;
  }
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    d.work_x = usable.x;
    d.work_y = usable.y;
    d.work_width = usable.w;
    d.work_height = usable.h;
  } else {
    d.work_width = d.width;
    d.work_height = d.height;
  }
  return d;
}

// Mouse positions from window points into the pixels the output size is given in: on a
// high-DPI display the drawable is larger than the window's point size.
void SdlWindows::PointsToPixels(int& x, int& y) {
  if (!c_.window) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(c_.window, &ww, &wh);
  int32_t dw = 0, dh = 0;
  c_.OutputSize(dw, dh);
  if (ww > 0 && wh > 0 && dw > 0 && dh > 0 && (dw != ww || dh != wh)) {
    x = int(int64_t(x) * dw / ww);
    y = int(int64_t(y) * dh / wh);
  }
}

}  // namespace vt
