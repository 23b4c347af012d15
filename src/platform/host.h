// The wall between the engine and the machine it runs on. `Host` hands out small services, each
// behind an interface of its own header with no system type in it: the clock, the window system,
// cursors, presentation, dialogs and clipboard, desktop services, audio output, the tray and the
// screen saver. A port assembles a Host from the services it made (platform/headless for tests
// and batch runs, platform/sdl for the real window); several services of one port may share a
// context object, which the host keeps alive until every service is gone.
// Texts crossing these interfaces are UTF-8 (the engine converts from CP932 at the call).
#pragma once
#include <memory>
#include <utility>

#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/cursors.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/presenter.h"
#include "platform/screen_saver.h"
#include "platform/tray_service.h"
#include "platform/window_system.h"

namespace vt {

// What several services of one port share (the SDL window and its GL context; the headless
// virtual clock, event queue and window records).
class HostContext {
 public:
  virtual ~HostContext() = default;
};

// Everything a port made, handed to its Host whole. Every service must be set.
struct HostServices {
  std::unique_ptr<HostContext> context;  // first: it outlives the services below
  std::unique_ptr<Clock> clock;
  std::unique_ptr<WindowSystem> windows;
  std::unique_ptr<Cursors> cursors;
  std::unique_ptr<Presenter> presenter;
  std::unique_ptr<Dialogs> dialogs;
  std::unique_ptr<Desktop> desktop;
  std::unique_ptr<AudioOutput> audio;
  std::unique_ptr<TrayService> tray;
  std::unique_ptr<ScreenSaver> saver;
};

class Host {
 public:
  Host(bool headless, HostServices services) : headless_(headless), services_(std::move(services)) {}
  virtual ~Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // True for the deterministic host used in tests and batch runs.
  bool IsHeadless() const { return headless_; }

  Clock& clock() const { return *services_.clock; }
  WindowSystem& windows() const { return *services_.windows; }
  Cursors& cursors() const { return *services_.cursors; }
  Presenter& presenter() const { return *services_.presenter; }
  Dialogs& dialogs() const { return *services_.dialogs; }
  Desktop& desktop() const { return *services_.desktop; }
  AudioOutput& audio() const { return *services_.audio; }
  TrayService& tray() const { return *services_.tray; }
  ScreenSaver& saver() const { return *services_.saver; }

  // Makes a service of type S from `args` and puts it in place of the one of its kind (tests
  // record what the engine asks of a service this way). Returns the new service.
  template <class S, class... Args>
  S& Replace(Args&&... args) {
    auto service = std::make_unique<S>(std::forward<Args>(args)...);
    S& made = *service;
    Put(std::move(service));
    return made;
  }

 protected:
  void set_headless(bool headless) { headless_ = headless; }
  HostContext* context() const { return services_.context.get(); }

 private:
  void Put(std::unique_ptr<Clock> s) { services_.clock = std::move(s); }
  void Put(std::unique_ptr<WindowSystem> s) { services_.windows = std::move(s); }
  void Put(std::unique_ptr<Cursors> s) { services_.cursors = std::move(s); }
  void Put(std::unique_ptr<Presenter> s) { services_.presenter = std::move(s); }
  void Put(std::unique_ptr<Dialogs> s) { services_.dialogs = std::move(s); }
  void Put(std::unique_ptr<Desktop> s) { services_.desktop = std::move(s); }
  void Put(std::unique_ptr<AudioOutput> s) { services_.audio = std::move(s); }
  void Put(std::unique_ptr<TrayService> s) { services_.tray = std::move(s); }
  void Put(std::unique_ptr<ScreenSaver> s) { services_.saver = std::move(s); }

  bool headless_;
  HostServices services_;
};

std::unique_ptr<Host> CreateHeadlessHost();
// Defined by the SDL backend (linked only into the real engine and window tests).
std::unique_ptr<Host> CreateSdlHost();

}  // namespace vt
