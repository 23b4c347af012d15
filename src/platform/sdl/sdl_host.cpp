// SDL2 window, event translation and message boxes.
#include "platform/sdl/sdl_host.h"

#include <cstdio>

namespace vt {

SdlHost::~SdlHost() {
  joysticks_.Close();
  for (int i = 1; i <= 3; ++i) CloseSubWindow(i);
  if (cursor_) SDL_FreeCursor(cursor_);
  DestroyMainWindow();
  SDL_Quit();
}

bool SdlHost::Init() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "veltan: SDL could not start: %s\n", SDL_GetError());
    return false;
  }
  counter_start_ = SDL_GetPerformanceCounter();
  return true;
}

uint64_t SdlHost::NowMicros() {
  uint64_t ticks = SDL_GetPerformanceCounter() - counter_start_;
  return ticks * 1000000ull / SDL_GetPerformanceFrequency();
}

bool SdlHost::CreateMainWindow(const WindowSpec& spec) {
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!spec.caption) flags |= SDL_WINDOW_BORDERLESS;
  if (spec.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (saver_window_) return CreateSaverWindow(spec, flags);
  window_ = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             spec.width, spec.height, flags);
  if (!window_) {
    // Without OpenGL the processor path still works.
    window_ = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               spec.width, spec.height, flags & ~SDL_WINDOW_OPENGL);
  }
  if (!window_) return false;
  if (spec.visible) SDL_ShowWindow(window_);
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  return true;
}

void SdlHost::DestroyMainWindow() {
  gl_.Release();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void SdlHost::SetWindowTitle(const std::string& utf8) {
  if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
}

void SdlHost::ShowMainWindow(bool visible) {
  if (!window_) return;
  if (visible) SDL_ShowWindow(window_);
  else SDL_HideWindow(window_);
}

bool SdlHost::IsMainWindowVisible() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN);
}

void SdlHost::RaiseMainWindow() {
  if (!window_) return;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

bool SdlHost::IsMainWindowActive() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS);
}

bool SdlHost::PollEvent(HostEvent& out) {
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
        out.window = IndexOfWindowId(ev.window.windowID);
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_MOVED:
            out.type = HostEvent::Type::Moved;
            out.x = ev.window.data1;
            out.y = ev.window.data2;
            return true;
          case SDL_WINDOWEVENT_CLOSE: out.type = HostEvent::Type::CloseRequest; return true;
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
        out.window = IndexOfWindowId(ev.motion.windowID);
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
        out.window = IndexOfWindowId(ev.button.windowID);
        out.x = ev.button.x;
        out.y = ev.button.y;
        if (out.window == 0) PointsToPixels(out.x, out.y);
        return true;
      case SDL_MOUSEWHEEL:
        out.type = HostEvent::Type::MouseWheel;
        out.window = IndexOfWindowId(ev.wheel.windowID);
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

DesktopInfo SdlHost::GetDesktopInfo() {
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

int SdlHost::ShowMessageBox(const std::string& caption, const std::string& text,
                            const std::vector<MessageBoxButton>& buttons, MessageBoxIcon icon) {
  std::vector<SDL_MessageBoxButtonData> data;
  std::vector<std::string> labels;
  labels.reserve(buttons.size());
  for (auto& b : buttons) {
    if (!b.enabled) continue;
    std::string label;
    for (char c : b.label)
      if (c != '&') label += c;
    labels.push_back(label);
  }
  size_t li = 0;
  for (auto& b : buttons) {
    if (!b.enabled) continue;
    Uint32 flags = 0;
    if (b.is_default) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (b.is_cancel) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({flags, b.id, labels[li++].c_str()});
  }
  Uint32 kind = icon == MessageBoxIcon::Error ? SDL_MESSAGEBOX_ERROR
                : icon == MessageBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                  : SDL_MESSAGEBOX_INFORMATION;
  SDL_MessageBoxData box{kind, window_, caption.c_str(), text.c_str(), int(data.size()), data.data(), nullptr};
  int chosen = -1;
  if (SDL_ShowMessageBox(&box, &chosen) != 0 || chosen < 0) {
    // No dialog possible (or closed without a choice): say it on the terminal, take the default.
    std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
    for (auto& b : buttons)
      if (b.is_default && b.enabled) return b.id;
    return buttons.empty() ? 0 : buttons.back().id;
  }
  return chosen;
}

std::unique_ptr<Host> CreateSdlHost() {
  auto host = std::make_unique<SdlHost>();
  if (!host->Init()) return nullptr;
  return host;
}

}  // namespace vt
