// The deterministic host for tests and batch runs: a virtual clock that moves only when the
// engine sleeps, an invisible window whose events tests push by hand, message boxes on stderr
// with their default answer, a presenter keeping the last picture in memory, a null audio device
// following the virtual clock, the POSIX desktop, and no tray. The accessors below hand out the
// headless services with their test controls; a test that gives the host a service of its own
// (Replace) derives it from the headless one of its kind, or does not call these accessors for it.
#pragma once
#include "platform/headless/headless_clock.h"
#include "platform/headless/headless_context.h"
#include "platform/headless/headless_cursors.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/headless/headless_presenter.h"
#include "platform/headless/headless_windows.h"

namespace vt {

class HeadlessHost : public Host {
 public:
  HeadlessHost();

  // The headless services, with their test controls (these hide Host's accessors of the same
  // names, which hand out the same objects as plain services).
  HeadlessClock& clock() const { return dynamic_cast<HeadlessClock&>(Host::clock()); }
  HeadlessWindows& windows() const { return dynamic_cast<HeadlessWindows&>(Host::windows()); }
  HeadlessCursors& cursors() const { return dynamic_cast<HeadlessCursors&>(Host::cursors()); }
  HeadlessPresenter& presenter() const { return dynamic_cast<HeadlessPresenter&>(Host::presenter()); }
  HeadlessDialogs& dialogs() const { return dynamic_cast<HeadlessDialogs&>(Host::dialogs()); }
  // What the headless services share; a test's own service of a headless kind is made on it.
  HeadlessContext& context() { return static_cast<HeadlessContext&>(*Host::context()); }
  // Tests that want the engine's windowed behaviour on the headless services.
  void SetHeadless(bool headless) { set_headless(headless); }
};

}  // namespace vt
