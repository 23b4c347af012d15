// The keyboard in a real X server without a window manager (run by the platform-xvfb test under
// xvfb-run): hiding a sub-window that has the keyboard hands it back to the main window, where
// nobody else would. Elsewhere the test skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/host.h"

namespace vt {
namespace {

// Pumps the host's events until `ready` holds (or a generous number of tries has passed).
template <typename Ready>
bool Settle(Host& host, Ready ready) {
  for (int i = 0; i < 200; ++i) {
    HostEvent ev;
    while (host.windows().PollEvent(ev)) {}
    if (ready()) return true;
    host.clock().SleepMs(10);
  }
  return false;
}

TEST(XvfbFocus, HidingASubWindowGivesTheKeyboardBackToTheMainWindow) {
  if (!std::getenv("VELTAN_XVFB") || !std::getenv("DISPLAY")) GTEST_SKIP() << "needs the platform-xvfb run";
  // Windows (under wine in the same Xvfb) has its own video driver only.
#ifndef _WIN32
  setenv("SDL_VIDEODRIVER", "x11", 1);
#endif
  std::unique_ptr<Host> host = CreateSdlHost();
  ASSERT_TRUE(host);
  WindowSpec spec;
  spec.width = 320;
  spec.height = 240;
  spec.visible = true;
  ASSERT_TRUE(host->windows().CreateMainWindow(spec));
  WindowSystem& w = host->windows();
  ASSERT_TRUE(Settle(*host, [&] { return w.IsMainWindowActive(); }));
  // A shown sub-window takes the keyboard (the window system gives it to each window it shows).
  WindowSpec sub = spec;
  sub.width = 100;
  sub.height = 80;
  ASSERT_TRUE(w.OpenSubWindow(1, sub));
  ASSERT_TRUE(Settle(*host, [&] { return !w.IsMainWindowActive(); }));
  w.ShowWindowOf(1, false);
  EXPECT_TRUE(Settle(*host, [&] { return w.IsMainWindowActive(); }));
  w.CloseSubWindow(1);
  w.DestroyMainWindow();
}

}  // namespace
}  // namespace vt
