// The host as a set of services: a service swapped in takes the place of its kind and the
// services that depend on it follow the new one; the one-window system answers "absent" for
// everything but the main window, to which window 0's calls go; the headless host has no tray.
#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "platform/null/single_window_system.h"
#include "platform/tray.h"

namespace vt {
namespace {

// A clock standing still at 2 s unless moved by hand.
struct HandClock : Clock {
  uint64_t micros = 2000000;
  uint32_t NowMs() override { return uint32_t(micros / 1000); }
  uint64_t NowMicros() override { return micros; }
  void SleepMs(uint32_t ms) override {}
};

TEST(HostServices, AReplacedClockDrivesTheHostAndItsAudioDevice) {
  HeadlessHost host;
  Host& as_host = host;
  HandClock& hand = host.Replace<HandClock>();
  EXPECT_EQ(&as_host.clock(), &hand);
  as_host.clock().SleepMs(500);  // the headless clock would move; this one does not
  EXPECT_EQ(as_host.clock().NowMs(), 2000u);

  std::unique_ptr<AudioDevice> device = as_host.audio().OpenAudioDevice({});
  ASSERT_TRUE(device);
  const AudioBufferId id = device->CreateBuffer(AudioFormat{2, 44100, 16}, 44100 * 4);
  ASSERT_NE(id, 0);
  ASSERT_TRUE(device->Play(id, true));
  uint32_t cursor = 1;
  ASSERT_TRUE(device->GetPlayCursor(id, cursor));
  EXPECT_EQ(cursor, 0u);
  hand.micros += 100000;  // a tenth of a second: 4410 frames of 4 bytes
  ASSERT_TRUE(device->GetPlayCursor(id, cursor));
  EXPECT_EQ(cursor, 4410u * 4);
}

TEST(HostServices, HeadlessAccessorsHandOutTheHostsOwnServices) {
  HeadlessHost host;
  Host& as_host = host;
  EXPECT_EQ(static_cast<Clock*>(&host.clock()), &as_host.clock());
  EXPECT_EQ(static_cast<WindowSystem*>(&host.windows()), &as_host.windows());
  EXPECT_EQ(static_cast<Presenter*>(&host.presenter()), &as_host.presenter());
  host.clock().Advance(250);
  EXPECT_EQ(as_host.clock().NowMs(), 1250u);
  EXPECT_TRUE(as_host.IsHeadless());
  std::string why;
  EXPECT_EQ(as_host.tray().OpenTrayIcon(why), nullptr);
  EXPECT_EQ(why, "a headless run has no desktop");
}

// A window system with only a main window: what a port starts from.
struct OneWindow : SingleWindowSystem {
  std::string title;
  bool visible = false;
  int raises = 0;
  bool CreateMainWindow(const WindowSpec&) override { return true; }
  void DestroyMainWindow() override {}
  void SetWindowTitle(const std::string& utf8) override { title = utf8; }
  void ShowMainWindow(bool v) override { visible = v; }
  bool IsMainWindowVisible() const override { return visible; }
  void RaiseMainWindow() override { ++raises; }
  bool IsMainWindowActive() const override { return true; }
  bool PollEvent(HostEvent&) override { return false; }
  DesktopInfo GetDesktopInfo() override {
    DesktopInfo d;
    d.width = 1280;
    d.height = 720;
    d.bits_per_pixel = 24;
    d.refresh_rate = 75;
    return d;
  }
  WindowFacts GetWindowFacts(int) override { return {}; }
};

TEST(HostServices, OneWindowSystemSendsWindowZeroToTheMainWindowAndHasNoOthers) {
  OneWindow w;
  WindowSystem& ws = w;
  for (int window : {0, 1, 3}) {
    SCOPED_TRACE(window);
    ws.SetTitleOf(window, "t" + std::to_string(window));
    ws.ShowWindowOf(window, window == 0);
    ws.RaiseWindowOf(window);
  }
  EXPECT_EQ(w.title, "t0");
  EXPECT_TRUE(w.visible);
  EXPECT_EQ(w.raises, 1);
  EXPECT_FALSE(ws.OpenSubWindow(1, WindowSpec{}));
  EXPECT_FALSE(ws.SetWindowShape(0, 10, 10, {{0, 0, 5, 5}}));
  EXPECT_FALSE(ws.SetMainFullScreen(FullScreenKind::Desktop, DisplayMode{}));
  EXPECT_EQ(ws.OpenJoysticks(), 0);
  const std::vector<MonitorInfo> monitors = ws.ListMonitors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].width, 1280);
  EXPECT_EQ(monitors[0].bits_per_pixel, 24);
  const std::vector<DisplayMode> modes = ws.ListDisplayModes(0);
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(modes[0].height, 720);
  EXPECT_EQ(modes[0].refresh_rate, 75);
}

}  // namespace
}  // namespace vt
