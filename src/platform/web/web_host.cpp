// The browser build's window host: SDL's services on the page's canvas (one window, surfaces
// instead of OpenGL, SDL's web audio), a clock whose sleep gives the page back to the browser,
// message boxes handed to the page, and no tray. A sleep that blocked would freeze the page,
// which has one thread: emscripten_sleep (the build's asynchronous support) pauses the engine's
// call stack and the browser's main loop and resumes both later, so the waits inside commands
// (the input dialog's loop, a sound load) see the browser's events and time go on.
#include <emscripten.h>

#include "platform/host.h"
#include "platform/null/absent_services.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_cursors.h"
#include "platform/sdl/sdl_desktop.h"
#include "platform/sdl/sdl_dialogs.h"
#include "platform/sdl/sdl_presenter.h"
#include "platform/sdl/sdl_screen_saver.h"
#include "platform/sdl/sdl_windows.h"

namespace vt {
namespace {

class WebClock : public Clock {
 public:
  WebClock() : start_(emscripten_get_now()) {}
  uint32_t NowMs() override { return uint32_t(uint64_t(emscripten_get_now() - start_)); }
  uint64_t NowMicros() override { return uint64_t((emscripten_get_now() - start_) * 1000.0); }
  void SleepMs(uint32_t ms) override { emscripten_sleep(ms); }

 private:
  double start_;
};

// A message box cannot wait for the player inside a call on the page's one thread: the page
// shows it over the canvas (never with alert(), which would stop the page) until it is
// clicked, the console gets its text, and the default button answers at once, as it does in
// headless runs.
class WebDialogs : public SdlDialogs {
 public:
  using SdlDialogs::SdlDialogs;
  int ShowMessageBox(const std::string& caption, const std::string& text,
                     const std::vector<MessageBoxButton>& buttons, MessageBoxIcon icon) override {
    // (The macro splits its code at commas outside parentheses: the call keeps them inside.)
    EM_ASM((Module.veltanShowMessage || function () {})(UTF8ToString($0), UTF8ToString($1)), caption.c_str(), text.c_str());
    for (const MessageBoxButton& b : buttons)
      if (b.is_default && b.enabled) return b.id;
    return buttons.empty() ? 0 : buttons.back().id;
  }
};

}  // namespace

std::unique_ptr<Host> CreateSdlHost() {
  // The window surface through the canvas's 2D context: an accelerated one would ask the canvas
  // for WebGL, which a canvas that already has a 2D context (the page's start screen) refuses.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto context = std::make_unique<SdlContext>();
  if (!context->Start()) return nullptr;
  HostServices s;
  s.clock = std::make_unique<WebClock>();
  s.windows = std::make_unique<SdlWindows>(*context);
  s.cursors = std::make_unique<SdlCursors>(*context);
  s.presenter = std::make_unique<SdlPresenter>(*context);
  s.dialogs = std::make_unique<WebDialogs>(*context);
  s.desktop = std::make_unique<SdlDesktop>();
  s.audio = std::make_unique<SdlAudioOutput>();
  s.tray = std::make_unique<NoTray>("a web page has no tray");
  s.saver = std::make_unique<SdlScreenSaver>(*context);
  s.context = std::move(context);
  return std::make_unique<Host>(false, std::move(s));
}

}  // namespace vt
