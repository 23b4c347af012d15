// The headless host's assembly: the headless services on one shared context, the system's desktop,
// and the absent tray and screen saver.
#include "platform/headless/headless_host.h"

#include "platform/headless/null_audio_device.h"
#include "platform/null/absent_services.h"
#include "platform/system_desktop.h"

namespace vt {
namespace {

HostServices HeadlessServices() {
  HostServices s;
  auto context = std::make_unique<HeadlessContext>();
  s.clock = std::make_unique<HeadlessClock>(*context);
  s.windows = std::make_unique<HeadlessWindows>(*context);
  s.cursors = std::make_unique<HeadlessCursors>();
  s.presenter = std::make_unique<HeadlessPresenter>(*context);
  s.dialogs = std::make_unique<HeadlessDialogs>();
  s.desktop = std::make_unique<SystemDesktop>();
  s.tray = std::make_unique<NoTray>("a headless run has no desktop");
  s.saver = std::make_unique<WindowlessScreenSaver>();
  s.context = std::move(context);
  return s;
}

}  // namespace

// The audio output asks the host for its clock when a device opens, so it joins once the host
// exists.
HeadlessHost::HeadlessHost() : Host(true, HeadlessServices()) { Replace<HeadlessAudioOutput>(*this); }

std::unique_ptr<Host> CreateHeadlessHost() { return std::make_unique<HeadlessHost>(); }

}  // namespace vt
