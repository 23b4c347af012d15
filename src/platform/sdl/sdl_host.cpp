// The real host's assembly: SDL's window system, cursors, presenter, dialogs, clock, screen
// saver and audio output on one shared context, the system's desktop completed by SDL's devices,
// and the desktop's status-notifier tray on the session bus (Windows: the notification area).
#include "platform/host.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_cursors.h"
#include "platform/sdl/sdl_desktop.h"
#include "platform/sdl/sdl_dialogs.h"
#include "platform/sdl/sdl_presenter.h"
#include "platform/sdl/sdl_screen_saver.h"
#include "platform/sdl/sdl_windows.h"
#include "platform/tray.h"

namespace vt {

std::unique_ptr<Host> CreateSdlHost() {
  auto context = std::make_unique<SdlContext>();
  if (!context->Start()) return nullptr;
  HostServices s;
  s.clock = std::make_unique<SdlClock>();
  s.windows = std::make_unique<SdlWindows>(*context);
  s.cursors = std::make_unique<SdlCursors>(*context);
  s.presenter = std::make_unique<SdlPresenter>(*context);
  s.dialogs = std::make_unique<SdlDialogs>(*context);
  s.desktop = std::make_unique<SdlDesktop>();
  s.audio = std::make_unique<SdlAudioOutput>();
#if defined(_WIN32)
  s.tray = CreateNotifyIconTray();
#else
  s.tray = CreateStatusNotifierTray();
#endif
  s.saver = std::make_unique<SdlScreenSaver>(*context);
  s.context = std::move(context);
  return std::make_unique<Host>(false, std::move(s));
}

}  // namespace vt
