// Full screen and back on the headless host: the resolution chosen from the mode list or the
// desktop's own, the scaled picture and where presentation puts it, the window's size and place
// after leaving, and the two failures (no fitting mode, a refused switch).
#include <gtest/gtest.h>

#include <memory>

#include "display/display.h"
#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "present/present.h"
#include "window/window_events.h"

namespace vt {
namespace {

// The host offers four modes, all of depth 32 at 60 Hz. The engine's logical size is 800 × 600,
// and the main window is created and marked as existing by hand before StartDisplay, because no
// script runs here.
struct FullScreen : ::testing::Test {
  HeadlessHost host;
  std::unique_ptr<Engine> e;
  // One white 800 × 600 frame, so a presented pixel is either the picture (white) or a border
  // (black).
  std::vector<uint32_t> white = std::vector<uint32_t>(800 * 600, 0xFFFFFFFFu);

  void SetUp() override {
    host.dialogs().SetQuiet(true);
    host.dialogs().KeepMessageBoxes(true);
    host.windows().SetDisplayModes({{1920, 1080, 32, 60}, {1600, 900, 32, 60}, {1280, 720, 32, 60}, {1024, 768, 32, 60}});
    e = std::make_unique<Engine>(host);
    WindowState& w = e->windows.windows[0];
    w.logical_width = e->config.screen_width = 800;
    w.logical_height = e->config.screen_height = 600;
    WindowSpec spec;
    spec.width = 800;
    spec.height = 600;
    ASSERT_TRUE(host.windows().CreateMainWindow(spec));
    w.exists = 1;
    StartDisplay(*e);
    Pump();
  }
  // SetFullScreen's effects reach the display state through the host's events, so each switch is
  // followed by draining them into HandleWindowEvent.
  void Pump() {
    HostEvent ev;
    while (host.windows().PollEvent(ev)) HandleWindowEvent(*e, ev);
  }
  ScreenFrame Frame() {
    ScreenFrame f;
    f.pixels = white.data();
    f.width = 800;
    f.height = 600;
    f.present_width = 800;
    f.present_height = 600;
    return f;
  }
};

TEST_F(FullScreen, ModeChangeTakesTheSmallestFittingModeAndLeavingRestoresTheWindow) {
  // The window is moved to (100, 50) first, so the end of the test can check that leaving full
  // screen puts it back there.
  host.windows().MoveWindowOf(0, 100, 50);
  ASSERT_EQ(SetFullScreen(*e, 1), 1);
  Pump();
  // 1280 × 720 is the smallest listed mode of the desktop's 16:9 shape that holds 600 rows. The
  // height decides the scale: 720 / 600 = 1.2, so 800 × 1.2 = 960 wide, centred at (1280 - 960) /
  // 2 = 160.
  EXPECT_EQ(host.windows().full_screen_kind(), FullScreenKind::ChangeMode);
  EXPECT_EQ(host.windows().full_screen_mode().width, 1280);
  EXPECT_EQ(host.windows().full_screen_mode().height, 720);
  const DisplayState& d = e->display;
  EXPECT_EQ(d.full_screen, 1);
  EXPECT_EQ(d.client_width, 1280);
  EXPECT_EQ(d.client_height, 720);
  EXPECT_EQ(d.scaled_width, 960);
  EXPECT_EQ(d.scaled_height, 720);
  EXPECT_EQ(d.scale_kind, kScaleFitHeight);
  EXPECT_EQ(d.offset_x, 160);
  EXPECT_EQ(d.offset_y, 0);
  ASSERT_FALSE(host.cursors().warps().empty());
  // 640 is half of the 1280-wide mode.
  EXPECT_EQ(host.cursors().warps().back().x, 640) << "the cursor goes to the screen's centre";
  EXPECT_EQ(SetFullScreen(*e, 1), 0) << "already in full screen";

  // Leaving full screen returns 1 only once. The client, picture and window spec go back to 800 ×
  // 600 with no offset, and a second leave returns 0.
  ASSERT_EQ(SetFullScreen(*e, 0), 1);
  Pump();
  EXPECT_EQ(host.windows().full_screen_kind(), FullScreenKind::Windowed);
  EXPECT_EQ(d.full_screen, 0);
  EXPECT_EQ(d.client_width, 800);
  EXPECT_EQ(d.scaled_height, 600);
  EXPECT_EQ(d.offset_x, 0);
  EXPECT_EQ(host.windows().window_spec().width, 800);
  EXPECT_EQ(host.windows().window_spec().height, 600);
  EXPECT_EQ(host.windows().window_record(0).x, 100);
  EXPECT_EQ(host.windows().window_record(0).y, 50);
  EXPECT_EQ(SetFullScreen(*e, 0), 0);
}

TEST_F(FullScreen, KeepingTheDesktopModeFitsThePictureAndPresentationLetterboxesIt) {
  // Keeping the desktop mode uses its own 1920 × 1080. 1080 / 600 = 1.8, so the picture is 800 ×
  // 1.8 = 1440 wide, at (1920 - 1440) / 2 = 240.
  e->config.keep_desktop_mode = 1;
  ASSERT_EQ(SetFullScreen(*e, 1), 1);
  Pump();
  EXPECT_EQ(host.windows().full_screen_kind(), FullScreenKind::Desktop);
  const ClientArea a = MainClientArea(*e);
  EXPECT_TRUE(a.full_screen);
  EXPECT_EQ(a.width, 1920);
  EXPECT_EQ(a.height, 1080);
  EXPECT_EQ(a.picture_width, 1440);
  EXPECT_EQ(a.picture_height, 1080);
  EXPECT_EQ(a.picture_x, 240);
  EXPECT_EQ(e->display.scale_kind, kScaleFitHeight);

  // The processor path: black borders, the picture between them.
  ScreenFrame f = Frame();
  PresentFrame(*e, 0, &f);
  std::vector<uint32_t> px;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(host.presenter().ReadBackWindow(px, w, h));
  ASSERT_EQ(w, 1920);
  ASSERT_EQ(h, 1080);
  // Row 540 is the screen's middle. Columns 240 to 1679 (240 + 1440 - 1) must be white and the
  // columns just outside them black.
  const size_t row = size_t(540) * size_t(w);
  EXPECT_EQ(px[row + 239] & 0xFFFFFF, 0u);
  EXPECT_EQ(px[row + 240] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(px[row + 1679] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(px[row + 1680] & 0xFFFFFF, 0u);

  // The GPU path: the quad starts at the picture's left edge and spans it.
  e->present.gpu_active = true;
  ASSERT_EQ(host.presenter().GpuInit(GpuFilter::SharpBilinear), GpuResult::Ok);
  ASSERT_EQ(PresentFrameGpu(*e, f), 0);
  const GpuFrame& g = host.presenter().last_gpu_frame();
  EXPECT_FLOAT_EQ(g.quad_x, 240.0f);
  EXPECT_FLOAT_EQ(g.quad_y, 0.0f);
  // quad_w is scaled by 800 over the texture's width, so the check holds even when the texture is
  // wider than the 800-pixel frame.
  EXPECT_FLOAT_EQ(g.quad_w * 800.0f / float(g.texture_width), 1440.0f);
}

TEST_F(FullScreen, SizeLimitsAreLiftedWhileInFullScreen) {
  // A window manager would keep the full-screen window within them (the picture's ratio).
  auto limits = [&] {
    const WindowRecordOfHost& r = host.windows().window_record(0);
    return std::vector<int32_t>{r.min_w, r.min_h, r.max_w, r.max_h};
  };
  const std::vector<int32_t> windowed = limits();
  // In a window the maximum width is the picture's ratio within the desktop: 1080 × 800 / 600 =
  // 1440.
  ASSERT_EQ(windowed[2], 1440);
  for (uint8_t keep_desktop : {0, 1}) {
    e->config.keep_desktop_mode = keep_desktop;
    ASSERT_EQ(SetFullScreen(*e, 1), 1);
    Pump();
    // In both kinds of full screen all four limits are 0, and leaving restores exactly the
    // windowed ones.
    EXPECT_EQ(limits(), std::vector<int32_t>(4, 0)) << int(keep_desktop);
    ASSERT_EQ(SetFullScreen(*e, 0), 1);
    Pump();
    EXPECT_EQ(limits(), windowed) << int(keep_desktop);
  }
}

TEST_F(FullScreen, StretchFillsTheWholeScreen) {
  e->config.keep_desktop_mode = 1;
  // Scaling 3 stretches to the whole screen. The values are read straight after SetFullScreen,
  // with no Pump.
  e->config.fullscreen_scaling = 3;
  ASSERT_EQ(SetFullScreen(*e, 1), 1);
  EXPECT_EQ(e->display.scaled_width, 1920);
  EXPECT_EQ(e->display.scaled_height, 1080);
  EXPECT_EQ(e->display.scale_kind, kScaleStretch);
}

TEST_F(FullScreen, NoModeOfTheChosenSizeShowsTheMessageAndStaysWindowed) {
  // With only 1024 × 768 listed, the chosen size falls back to the desktop's 1920 × 1080, which is
  // not in the list. The switch returns -1, shows the message and leaves the 800-wide client
  // alone.
  host.windows().SetDisplayModes({{1024, 768, 32, 60}});  // the desktop's own size is not listed
  EXPECT_EQ(SetFullScreen(*e, 1), -1);
  EXPECT_EQ(e->display.full_screen, 0);
  EXPECT_EQ(host.windows().full_screen_kind(), FullScreenKind::Windowed);
  ASSERT_FALSE(host.dialogs().shown_boxes().empty());
  EXPECT_EQ(host.dialogs().shown_boxes().back().text, "PC環境が 1920 x 1080 解像度でのフルスクリーンに対応していません。");
  EXPECT_EQ(e->display.client_width, 800);
}

TEST_F(FullScreen, RefusedSwitchReportsAndTheGameGoesOn) {
  // A refused switch is recorded as kErrFullScreenRefused but does not set quit_flag, and the
  // windowed sizes stay as they were.
  host.windows().RefuseNextFullScreen();
  EXPECT_EQ(SetFullScreen(*e, 1), -1);
  EXPECT_EQ(e->display.full_screen, 0);
  EXPECT_EQ(e->errors.last_code, kErrFullScreenRefused);
  EXPECT_EQ(e->life.quit_flag, 0);
  EXPECT_EQ(e->display.client_width, 800);
  EXPECT_EQ(e->display.scaled_width, 800);
}

// A 2560 × 1440 game does not fit the 1920 × 1080 desktop, so StartDisplay sizes the window to
// half the desktop, 960 × 540, and the picture follows it.
TEST(DisplayStart, AGameLargerThanTheDesktopStartsAtHalfTheDesktop) {
  HeadlessHost host;
  Engine e(host);
  WindowState& w = e.windows.windows[0];
  w.logical_width = 2560;
  w.logical_height = 1440;
  WindowSpec spec;
  spec.width = 2560;
  spec.height = 1440;
  ASSERT_TRUE(host.windows().CreateMainWindow(spec));
  w.exists = 1;
  StartDisplay(e);
  EXPECT_EQ(host.windows().window_spec().width, 960);
  EXPECT_EQ(host.windows().window_spec().height, 540);
  EXPECT_EQ(MainClientArea(e).picture_width, 960);
}

}  // namespace
}  // namespace vt
