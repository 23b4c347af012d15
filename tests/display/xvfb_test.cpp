// The display in a real X server without a window manager (run by the display-xvfb test under
// xvfb-run with a 1920 × 1080 screen): the main window goes full screen and back and grows by a
// menu bar, a sub-window shows its own picture, and the letterboxed picture read back from the
// window sits where the scaled size says. Elsewhere these tests skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "display/display.h"
#include "core/engine.h"
#include "menu/menu.h"
#include "platform/host.h"
#include "present/present.h"
#include "window/engine_windows.h"
#include "window/window_events.h"

namespace vt {
namespace {

struct Xvfb : ::testing::Test {
  std::unique_ptr<Host> host;
  std::unique_ptr<Engine> e;
  std::vector<uint32_t> image = std::vector<uint32_t>(800 * 600, 0xFFFFFFFFu);

  void SetUp() override {
    if (!std::getenv("VELTAN_XVFB") || !std::getenv("DISPLAY")) GTEST_SKIP() << "needs the display-xvfb run";
    // Windows (under wine in the same Xvfb) has its own video driver only.
#ifndef _WIN32
    setenv("SDL_VIDEODRIVER", "x11", 1);
#endif
    host = CreateSdlHost();
    ASSERT_TRUE(host);
    WindowSpec spec;
    spec.width = 800;
    spec.height = 600;
    spec.visible = true;
    ASSERT_TRUE(host->windows().CreateMainWindow(spec));
    e = std::make_unique<Engine>(*host);
    WindowState& w = e->windows.windows[0];
    w.logical_width = e->config.screen_width = 800;
    w.logical_height = e->config.screen_height = 600;
    w.exists = 1;
    e->config.gpu_rendering = 0;
    StartDisplay(*e);
    Settle();
  }
  void TearDown() override {
    if (e) ShutdownDisplay(*e);
  }
  // Lets the X server and SDL catch up, handing the events to the display.
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      HostEvent ev;
      while (host->windows().PollEvent(ev)) HandleWindowEvent(*e, ev);
      host->clock().SleepMs(10);
    }
  }
  ScreenFrame Frame() {
    ScreenFrame f;
    f.pixels = image.data();
    f.width = 800;
    f.height = 600;
    f.present_width = 800;
    f.present_height = 600;
    return f;
  }
};

TEST_F(Xvfb, FullScreenAndBack) {
  host->windows().MoveWindowOf(0, 70, 40);
  Settle();
  const WindowFacts before = host->windows().GetWindowFacts(0);
  // The server has one mode, the desktop's: the mode change switches to it.
  ASSERT_EQ(SetFullScreen(*e, 1), 1);
  Settle();
  WindowFacts f = host->windows().GetWindowFacts(0);
  EXPECT_EQ(f.client_width, 1920);
  EXPECT_EQ(f.client_height, 1080);
  EXPECT_EQ(e->display.scaled_width, 1440);
  ASSERT_EQ(SetFullScreen(*e, 0), 1);
  Settle();
  f = host->windows().GetWindowFacts(0);
  EXPECT_EQ(f.client_width, 800);
  EXPECT_EQ(f.client_height, 600);
  EXPECT_EQ(f.x, before.x);
  EXPECT_EQ(f.y, before.y);
  EXPECT_EQ(e->display.client_width, 800);

  // A menu bar goes above the picture: the window grows by its height. (Here rather than in a
  // test of its own: this process opens the display only so many times.)
  MenuNode* bar = CreateMenuNode(*e, "bar", true, 1);
  MenuNode* help = CreateMenuNode(*e, "bar/help", false, 1);
  ASSERT_TRUE(bar && help);
  help->record->caption = "Help";
  help->record->command = 9;
  SetMenuBar(*e, 0, "bar/");
  // The server resizes in its own time; a loaded machine may need a while.
  auto settle_at = [&](int32_t height) {
    for (int i = 0; i < 100 && host->windows().GetWindowFacts(0).client_height != height; ++i) Settle();
  };
  settle_at(600 + kMenuBarHeight);
  f = host->windows().GetWindowFacts(0);
  EXPECT_EQ(f.client_width, 800);
  EXPECT_EQ(f.client_height, 600 + kMenuBarHeight);
  const ClientArea a = MainClientArea(*e);
  EXPECT_EQ(a.picture_y, kMenuBarHeight);
  EXPECT_EQ(a.picture_height, 600);
  SetMenuBar(*e, 0, "");
  settle_at(600);
  EXPECT_EQ(host->windows().GetWindowFacts(0).client_height, 600);
}

TEST_F(Xvfb, LetterboxedPictureSitsWhereTheScaledSizeSays) {
  e->config.keep_desktop_mode = 1;
  ASSERT_EQ(SetFullScreen(*e, 1), 1);
  Settle();
  const ClientArea a = MainClientArea(*e);
  ASSERT_EQ(a.picture_x, 240);
  ASSERT_EQ(a.picture_width, 1440);
  // The processor path, then the GPU path where this server has OpenGL.
  for (bool gpu : {false, true}) {
    SCOPED_TRACE(gpu ? "GPU" : "processor");
    if (gpu) {
      e->config.gpu_rendering = 1;
      e->config.gpu_quality = 2;
      if (InitPresentation(*e) != 0) GTEST_SKIP() << "no OpenGL 3.3 here";
    }
    ScreenFrame f = Frame();
    PresentFrame(*e, 0, &f);
    std::vector<uint32_t> px;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(host->presenter().ReadBackWindow(px, w, h));
    ASSERT_EQ(w, 1920);
    ASSERT_EQ(h, 1080);
    const size_t row = size_t(540) * size_t(w);
    EXPECT_EQ(px[row + size_t(a.picture_x) - 1] & 0xFFFFFF, 0u);
    EXPECT_EQ(px[row + size_t(a.picture_x)] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(px[row + size_t(a.picture_x + a.picture_width) / 2] & 0xFFFFFF, 0xFFFFFFu);
    // The last column is lit (the GPU's filter blends it with the black beyond the image).
    EXPECT_NE(px[row + size_t(a.picture_x + a.picture_width) - 1] & 0xFFFFFF, 0u);
    EXPECT_EQ(px[row + size_t(a.picture_x + a.picture_width)] & 0xFFFFFF, 0u);
  }
  ShutdownPresentation(*e);
}

TEST_F(Xvfb, SubWindowShowsItsOwnPicture) {
  WindowSpec spec;
  spec.title = "sub";
  spec.width = 64;
  spec.height = 48;
  spec.visible = true;
  ASSERT_TRUE(host->windows().OpenSubWindow(1, spec));
  e->windows.windows[1].exists = 1;
  // The server maps the window in its own time; a loaded machine may need a while.
  for (int i = 0; i < 100 && !host->windows().GetWindowFacts(1).visible; ++i) Settle();
  std::vector<uint32_t> sub(64 * 48, 0xFF00FF00u);
  sub[0] = 0xFFFF0000u;
  ScreenFrame f;
  f.pixels = sub.data();
  f.width = 64;
  f.height = 48;
  f.present_width = 64;
  f.present_height = 48;
  PresentFrame(*e, 1, &f);
  std::vector<uint32_t> px;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(host->presenter().ReadBackSubWindow(1, px, w, h));
  ASSERT_EQ(w, 64);
  ASSERT_EQ(h, 48);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(px[size_t(47 * 64 + 63)] & 0xFFFFFF, 0x00FF00u);
  EXPECT_TRUE(host->windows().GetWindowFacts(1).visible);
  // A menu bar makes the sub-window taller by its height; its picture keeps its size and the
  // frame with the bar's rows above it shows whole.
  e->windows.windows[1].logical_width = 64;
  e->windows.windows[1].logical_height = 48;
  MenuNode* bar = CreateMenuNode(*e, "sub", true, 1);
  MenuNode* item = CreateMenuNode(*e, "sub/go", false, 1);
  ASSERT_TRUE(bar && item);
  item->record->caption = "Go";
  SetMenuBar(*e, 1, "sub/");
  ResizeSubWindow(*e, 1, 64, 48);
  for (int i = 0; i < 100 && host->windows().GetWindowFacts(1).client_height != 48 + kMenuBarHeight; ++i) Settle();
  EXPECT_EQ(host->windows().GetWindowFacts(1).client_height, 48 + kMenuBarHeight);
  EXPECT_EQ(e->windows.windows[1].logical_height, 48);
  std::vector<uint32_t> barred(64 * (48 + kMenuBarHeight), 0xFF0000FFu);
  f.pixels = barred.data();
  f.height = f.present_height = 48 + kMenuBarHeight;
  PresentFrame(*e, 1, &f);
  ASSERT_TRUE(host->presenter().ReadBackSubWindow(1, px, w, h));
  ASSERT_EQ(h, 48 + kMenuBarHeight);
  EXPECT_EQ(px[size_t((47 + kMenuBarHeight) * 64 + 63)] & 0xFFFFFF, 0x0000FFu);
  // Shapes work on this server: the shape extension takes the rectangles.
  EXPECT_TRUE(host->windows().SetWindowShape(1, 64, 48, {{0, 0, 32, 48}}));
  host->windows().CloseSubWindow(1);
  e->windows.windows[1].exists = 0;
  EXPECT_FALSE(host->windows().GetWindowFacts(1).exists);
}

}  // namespace
}  // namespace vt
