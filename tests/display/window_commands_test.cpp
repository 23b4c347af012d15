// WINDOW, WINDOW_HIDE and WINDOW_INFO from compiled scripts on the headless host: round trips of
// the properties, sub-windows with their own picture, shapes, the drag layer, client sizes
// clamped to the desktop, the user dragging the frame, and the errors of bad arguments.
#include <gtest/gtest.h>

#include "display/display.h"
#include "window/engine_windows.h"
#include "display_game.h"
#include "platform/host.h"

namespace vt {
namespace {

// Each WINDOW_INFO selector reads one property back into v or s after one WINDOW set them. The
// fixture's 320 × 240 project makes the outer size equal to the client size on the headless host.
TEST_F(DisplayGame, WindowInfoReadsBackWhatWindowSet) {
  ASSERT_EQ(Run("window index: 0, title: \"Main\", opacity: 77, x: 30, y: 40, close_mode: 0, flash_count: 3,"
                " flash_interval: 250\n"
                "window_info index: 0, result: v[0], exists\n"
                "window_info index: 0, result: v[1], opacity\n"
                "window_info index: 0, result: v[2], visible\n"
                "window_info index: 0, result: s[0], title\n"
                "window_info index: 0, result: v[3], x\n"
                "window_info index: 0, result: v[4], y\n"
                "window_info index: 0, result: v[5], width\n"
                "window_info index: 0, result: v[6], height\n"
                "window_info index: 0, result: v[7], client_width\n"
                "window_info index: 0, result: v[8], client_height\n"
                "window_info index: 0, result: v[9], fullscreen\n"
                "window_info index: 0, result: v[10], maximized\n"
                "window_info index: 0, result: v[11], monitor\n"
                "window_info index: 0, result: v[12], minimized\n"
                // The first selector in the fixed order decides: opacity (3) before title (6).
                "window_info index: 0, result: v[13], title: 1, opacity: 1\n"
                "window_info index: 0, result: v[14], monitor: 1, maximized: 1\n"),
            3);
  EXPECT_EQ(V(0), 1);
  EXPECT_EQ(V(1), 77);
  EXPECT_EQ(V(2), 1);
  EXPECT_EQ(S(0), "Main");
  EXPECT_EQ(V(3), 30);
  EXPECT_EQ(V(4), 40);
  EXPECT_EQ(V(5), 320);
  EXPECT_EQ(V(6), 240);
  EXPECT_EQ(V(7), 320);
  EXPECT_EQ(V(8), 240);
  EXPECT_EQ(V(9), 0);
  EXPECT_EQ(V(10), 0);
  EXPECT_EQ(V(11), 0);
  EXPECT_EQ(V(12), 0);
  EXPECT_EQ(V(13), 77);
  // With both selectors given, maximized wins, so v[14] holds the maximised flag 0 and not the
  // monitor number.
  EXPECT_EQ(V(14), 0) << "maximised (16) is tested before the monitor (14)";
  // The title and the flash settings are checked on the host too, not only through WINDOW_INFO.
  EXPECT_EQ(host.windows().title(), "Main");
  EXPECT_EQ(host.windows().window_record(0).flash_count, 3);
  EXPECT_EQ(host.windows().window_record(0).flash_interval, 250);
}

// Index 2 is a sub-window. Given no size, it is 128 × 128, and the layer path ":/W2/red" puts the
// 8 × 4 red layer into its own screen at (3, 5).
TEST_F(DisplayGame, SubWindowGetsTheDefaultSizeAndItsOwnPicture) {
  dir.Write("red.bmp", Bmp32(8, 4, [](int, int) { return 0xFFFF0000u; }));
  ASSERT_EQ(Run("window index: 2, title: \"Sub\"\n"
                "layer_set path: \":/W2/red\", image: \"red.bmp\", x: 3, y: 5, priority: 1\n"
                "window index: 2, x: 11, y: 12, z_order: 1, close_mode: 3\n"
                "window_info index: 2, result: v[0], exists\n"
                "window_info index: 2, result: v[1], width\n"
                "window_info index: 2, result: v[2], height\n"
                "window_info index: 2, result: s[0], title\n"
                "window_info index: 2, result: v[3], x\n"
                "window_info index: 2, result: v[4], visible\n"
                "window_info index: 3, result: v[5], exists\n"
                "window_info index: 3, result: s[1], title\n"
                "window_info index: 2, result: v[6], client_width\n"),
            3);
  EXPECT_EQ(V(0), 1);
  EXPECT_EQ(V(1), 128);
  EXPECT_EQ(V(2), 128);
  EXPECT_EQ(S(0), "Sub") << "a WINDOW without a title keeps the title";
  EXPECT_EQ(V(3), 11);
  EXPECT_EQ(V(4), 1);
  // Window 3 was never opened, so exists reads 0 and its title reads as the empty string.
  EXPECT_EQ(V(5), 0) << "a window that does not exist reads 0";
  EXPECT_EQ(S(1), "");
  EXPECT_EQ(V(6), 128);
  // (The run has ended: the host's record shows the closed window.)
  const auto& r = host.windows().window_record(2);
  EXPECT_FALSE(r.exists) << "shutdown closes the sub-windows";
  EXPECT_EQ(r.title, "Sub");
  EXPECT_TRUE(r.topmost);
  // The sub-window presents its own screen layer W2: the red layer at (3, 5), black elsewhere.
  std::vector<uint32_t> px;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(host.presenter().ReadBackSubWindow(2, px, w, h));
  ASSERT_EQ(w, 128);
  ASSERT_EQ(h, 128);
  // The red block covers x 3 to 10 and y 5 to 8. (3, 5) and (10, 8) are its corners; (3, 4) lies
  // just above it and (11, 5) just right of it.
  EXPECT_EQ(px[size_t(5 * w + 3)] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(px[size_t(8 * w + 10)] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(px[size_t(4 * w + 3)] & 0xFFFFFF, 0u);
  EXPECT_EQ(px[size_t(5 * w + 11)] & 0xFFFFFF, 0u);
}

TEST_F(DisplayGame, HideAndCloseSubWindows) {
  // A close request for window 1 is queued for 1100 ms of virtual time, after the script has
  // opened it.
  host.At(1100, [] {
    HostEvent ev;
    ev.type = HostEvent::Type::CloseRequest;
    ev.window = 1;
    return ev;
  }());
  // Window 3 is hidden, so its visible reads 0. The 200 ms wait lets the timed request arrive
  // before window 1's exists is read, and 20 frames give the run that long.
  ASSERT_EQ(Run("window index: 1, title: \"One\"\n"
                "window index: 3, title: \"Three\"\n"
                "window_hide index: 3\n"
                "window_info index: 3, result: v[0], visible\n"
                "wait ms: 200\n"
                "window_info index: 1, result: v[1], exists\n",
                20),
            3);
  EXPECT_EQ(V(0), 0);
  EXPECT_EQ(V(1), 0) << "closing a sub-window (close mode 3) closes only that window";
  // Closing a sub-window this way does not count as an error halt.
  EXPECT_FALSE(engine->life.halted_by_error);
}

TEST_F(DisplayGame, SubWindowEventsReachOnlyThatWindow) {
  HostEvent move;
  move.type = HostEvent::Type::MouseMove;
  move.window = 1;
  move.x = 5;
  move.y = 6;
  // Both events target window 1 at 1100 ms. With close_mode 0 the close request only sets
  // close_requested, and the run ends only through its frame limit.
  host.At(1100, move);
  HostEvent close = move;
  close.type = HostEvent::Type::CloseRequest;
  host.At(1100, close);  // close mode 0: only recorded for the script
  ASSERT_EQ(Run("window index: 1, title: \"One\", close_mode: 0\n", 15), 3);
  const WindowState& w = engine->windows.windows[1];
  EXPECT_EQ(w.cursor_x, 5);
  EXPECT_EQ(w.cursor_y, 6);
  EXPECT_EQ(w.outside_screen, 0);
  EXPECT_EQ(engine->windows.close_requested, 1);
  EXPECT_FALSE(engine->life.quit_flag && !engine->life.frame_limit_reached);
  // The main window's cursor did not move to the sub-window's coordinates.
  EXPECT_EQ(engine->input.cursor_client_x, 0);
}

TEST_F(DisplayGame, BadArgumentsGiveTheirErrors) {
  struct Case {
    const char* body;
    ErrorCode code;
  };
  // Each body halts at its bad argument, so Run returns 1 and the following v[0] = 1 never runs.
  const Case cases[] = {
      // The window index is range-checked with the arguments (0 to 3).
      {"window index: 4, title: \"x\"\n", kErrArgumentOutOfRange},
      {"window index: -1, title: \"x\"\n", kErrArgumentOutOfRange},
      {"window_info index: 9, result: v[0], exists\n", kErrArgumentOutOfRange},
      {"window_hide index: 7\n", kErrArgumentOutOfRange},
      {"window index: 0, z_order: 3\n", kErrWindowArgumentOutOfRange},
      {"window index: 0, z_order: 4\n", kErrWindowArgumentOutOfRange},
      {"window index: 0, close_mode: 3\n", kErrWindowArgumentOutOfRange},
      {"window index: 1, title: \"x\", close_mode: 4\n", kErrWindowArgumentOutOfRange},
      {"window index: 1, x: 10\n", kErrWindowNeedsTitle},
      {"window_hide index: 0\n", kErrHideMainWindow},
      {"window index: 0, root: \"nothing\"\n", kErrLayerNotFound},
      {"window index: 0, shape: \"nothing\"\n", kErrLayerNotFound},
      {"window index: 0, drag: \"missing/layer\"\n", kErrParentMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Run(std::string(c.body) + "v[0] = 1\n"), 1);
    EXPECT_EQ(LastError(), c.code);
    EXPECT_EQ(V(0), 0) << "the error halts the script";
  }
  // A refused command changes nothing: no sub-window was made by the bad close mode.
  EXPECT_TRUE(host.windows().window_record(1).title.empty());
}

TEST_F(DisplayGame, ClientSizeIsClampedToTheDesktopWithTheLogicalRatio) {
  // Clamping 2000 to 1920 gives 1920 × 1440 by 4:3, taller than 1080, so the height is held at
  // 1080 and the width becomes 1440.
  ASSERT_EQ(Run("window index: 0, client_width: 2000\n"
                "window_info index: 0, result: v[0], client_width\n"
                "window_info index: 0, result: v[1], client_height\n"),
            3);
  // 1920 wide by the 4:3 ratio is taller than the desktop: the size keeps within it.
  EXPECT_EQ(V(0), 1440);
  EXPECT_EQ(V(1), 1080);
  EXPECT_EQ(host.windows().window_spec().width, 1440);
  // A 16:9 game fits 1920 × 1080 exactly; client_height 180 then gives 180 × 640 / 360 = 320 wide.
  project = "screen = 640 x 360\n";
  ASSERT_EQ(Run("window index: 0, client_width: 2000\n"
                "window_info index: 0, result: v[0], client_width\n"
                "window_info index: 0, result: v[1], client_height\n"
                "window index: 0, client_height: 180\n"
                "window_info index: 0, result: v[2], client_width\n"),
            3);
  EXPECT_EQ(V(0), 1920);
  EXPECT_EQ(V(1), 1080);
  EXPECT_EQ(V(2), 320);
}

TEST_F(DisplayGame, DraggingTheRightEdgeKeepsTheRatio) {
  // With a sizing frame the dragged side decides; without one the window keeps its size.
  struct Case {
    const char* resizable;
    int32_t width, height;
  } cases[] = {{"yes", 1000, 750}, {"no", 800, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resizable);
    project = std::string("screen = 800 x 600\nresizable = ") + c.resizable + "\n";
    HostEvent drag;
    drag.type = HostEvent::Type::Resized;
    drag.width = 1000;
    drag.height = 600;
    // The resize arrives at 1050 ms and the 150 ms wait lets it be handled before the sizes are
    // read.
    host.At(1050, drag);
    ASSERT_EQ(Run("wait ms: 150\n"
                  "window_info index: 0, result: v[0], client_width\n"
                  "window_info index: 0, result: v[1], client_height\n",
                  15),
              3);
    EXPECT_EQ(V(0), c.width);
    EXPECT_EQ(V(1), c.height);
    EXPECT_EQ(host.windows().window_spec().width, c.width);
    EXPECT_EQ(host.windows().window_spec().height, c.height);
    const ClientArea a = MainClientArea(*engine);
    EXPECT_EQ(a.picture_width, c.width);
    EXPECT_EQ(a.picture_height, c.height);
    // The picture fills the resized client exactly, so it starts at x 0.
    EXPECT_EQ(a.picture_x, 0);
    // The frame's limits: the ratio within the desktop, a quarter of the short side.
    EXPECT_EQ(host.windows().window_record(0).max_w, 1440);
    EXPECT_EQ(host.windows().window_record(0).min_h, 150);
  }
}

TEST_F(DisplayGame, SizeLimitsFollowANewLogicalSize) {
  project = "screen = 800 x 600\nresizable = yes\n";
  // A 640 × 200 game has ratio 3.2. Within the desktop the width limit 1920 decides, giving 1920 ×
  // 600. The minimum is a quarter of the short side, 200 / 4 = 50, and 50 × 3.2 = 160 wide.
  ASSERT_EQ(Run("window index: 0, width: 640, height: 200\n"), 3);
  const WindowRecordOfHost& r = host.windows().window_record(0);
  EXPECT_EQ(r.max_w, 1920);
  EXPECT_EQ(r.max_h, 600);
  EXPECT_EQ(r.min_h, 50);
  EXPECT_EQ(r.min_w, 160);
}

TEST_F(DisplayGame, MaximisingGivesTheFrameItNeedsAndRestoringTakesItBack) {
  // Each toggle is followed by a 50 ms wait, so the host's maximise or restore has been handled
  // before maximized is read. $maximize_request reads 1 after the first toggle.
  ASSERT_EQ(Run("window index: 0, toggle_maximize: 1\n"
                "wait ms: 50\n"
                "window_info index: 0, result: v[0], maximized\n"
                "v[1] = $maximize_request\n"
                "window index: 0, toggle_maximize: 1\n"
                "wait ms: 50\n"
                "window_info index: 0, result: v[2], maximized\n",
                15),
            3);
  EXPECT_EQ(V(0), 1) << "a window without a sizing frame is maximised too";
  EXPECT_EQ(V(1), 1);
  EXPECT_EQ(V(2), 0);
  // After restoring, the window is again without a sizing frame, and its limit is back at 1440.
  EXPECT_FALSE(host.windows().window_record(0).resizable);
  EXPECT_EQ(host.windows().window_record(0).max_w, 1440);
}

TEST_F(DisplayGame, MaximiseAndMinimiseThatAreNotAllowedAreOnlyRecorded) {
  HostEvent minimised, maximised;
  minimised.type = HostEvent::Type::Minimised;
  maximised.type = HostEvent::Type::Maximised;
  // These are the window manager's button presses, queued after the script has forbidden
  // maximising and minimising.
  host.At(1050, minimised);  // the window manager's buttons
  host.At(1100, maximised);
  ASSERT_EQ(Run("window index: 0, maximize_allowed: 0, minimize_allowed: 0, toggle_maximize: 1\n"
                "wait ms: 200\n"
                "window_info index: 0, result: v[0], maximized\n"
                "window_info index: 0, result: v[1], minimized\n"
                "v[2] = $maximize_request\n"
                "v[3] = $minimize_request\n",
                20),
            3);
  // Neither state changes on the host or in WINDOW_INFO, but both request variables read 1.
  EXPECT_EQ(V(0), 0);
  EXPECT_EQ(V(1), 0);
  EXPECT_EQ(V(2), 1);
  EXPECT_EQ(V(3), 1);
  EXPECT_FALSE(host.windows().window_record(0).maximised);
  EXPECT_FALSE(host.windows().window_record(0).minimised);
}

TEST_F(DisplayGame, SubWindowTakesItsClientSize) {
  // The 200 × 100 sub-window keeps its 2:1 ratio, so client_width 400 gives a client height of
  // 200; the outer width equals the client width on the headless host.
  ASSERT_EQ(Run("window index: 1, title: \"s\", width: 200, height: 100\n"
                "window index: 1, client_width: 400\n"
                "window_info index: 1, result: v[0], client_width\n"
                "window_info index: 1, result: v[1], client_height\n"
                "window_info index: 1, result: v[2], width\n"
                "window index: 1, client_height: 5000\n"
                "window_info index: 1, result: v[3], client_height\n"),
            3);
  EXPECT_EQ(V(0), 400);
  EXPECT_EQ(V(1), 200);
  EXPECT_EQ(V(2), 400);
  // client_height 5000 is held at the desktop's 1080.
  EXPECT_EQ(V(3), 1080) << "no taller than the desktop";
}

TEST_F(DisplayGame, WindowShapeIsTheRunsOfColouredPixels) {
  // Row 0: coloured at 0-1 and 3; row 1: all black; row 2: coloured at 1-3.
  dir.Write("shape.bmp", Bmp32(4, 3, [](int x, int y) {
    // A pixel counts as coloured when its RGB is not zero; the alpha byte is ignored.
    const bool on = (y == 0 && x != 2) || (y == 2 && x >= 1);
    return on ? 0x00204060u : 0xFF000000u;  // black with alpha is still black
  }));
  ASSERT_EQ(Run("layer_set path: \"shape\", image: \"shape.bmp\", priority: 1\n"
                "window index: 0, shape: \"shape\"\n"),
            3);
  const std::vector<ShapeRect>& rects = host.windows().window_record(0).shape;
  ASSERT_EQ(rects.size(), 3u);
  // Runs are listed row by row from the left as {x, y, width, height}. Row 1 has no coloured pixel
  // and gives no rectangle.
  const ShapeRect want[] = {{0, 0, 2, 1}, {3, 0, 1, 1}, {1, 2, 3, 1}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rects[i].x, want[i].x) << i;
    EXPECT_EQ(rects[i].y, want[i].y) << i;
    EXPECT_EQ(rects[i].width, want[i].width) << i;
    EXPECT_EQ(rects[i].height, want[i].height) << i;
  }
}

TEST(WindowShape, TooManyRectanglesAreRefused) {
  // A checkerboard of 64 × 64 needs 2048 one-pixel runs, more than a shape may have; one of
  // 62 × 62 needs 1922, which is allowed.
  auto board = [](int side) {
    std::vector<uint32_t> px(size_t(side * side));
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) px[size_t(y * side + x)] = (x + y) % 2 ? 0xFFFFFFu : 0;
    return px;
  };
  std::vector<ShapeRect> rects;
  std::vector<uint32_t> big = board(64), fits = board(62);
  // 64 rows of 32 runs make 2048, which is refused; 62 rows of 31 runs make 1922, which is
  // accepted. The limit lies between the two.
  EXPECT_FALSE(ShapeRectsFromPixels(reinterpret_cast<const uint8_t*>(big.data()), 64, 64, rects));
  EXPECT_TRUE(ShapeRectsFromPixels(reinterpret_cast<const uint8_t*>(fits.data()), 62, 62, rects));
  EXPECT_EQ(rects.size(), 62u * 31u);
}

// The left column of the grip is black, the rest coloured; it sits at (10, 20) of the window
// through its group's offset.
struct DragLayer : DisplayGame {
  static HostEvent Press(int x, int y) {
    HostEvent ev;
    ev.type = HostEvent::Type::MouseButton;
    // Button 1 pressed at (x, y) in the main window's client coordinates.
    ev.button = 1;
    ev.pressed = true;
    ev.x = x;
    ev.y = y;
    return ev;
  }
  int RunWithGrip() {
    dir.Write("grip.bmp", Bmp32(4, 3, [](int x, int) { return x == 0 ? 0xFF000000u : 0xFF00FF00u; }));
    // The grip sits at 6 in group g, and g at 4, so the grip starts at (10, 20) of the window and
    // spans x 10 to 13 and y 20 to 22.
    return Run("layer_set path: \"g/\", width: 100, height: 100, x: 4, y: 0, priority: 1\n"
               "layer_set path: \"g/grip\", image: \"grip.bmp\", x: 6, y: 20, priority: 1\n"
               "window index: 0, drag: \"g/grip\"\n",
               20);
  }
};

TEST_F(DragLayer, ClickOnABlackPixelDoesNotMoveTheWindow) {
  // (10, 21) is the grip's column 0, which is black.
  host.At(1150, Press(10, 21));
  ASSERT_EQ(RunWithGrip(), 3);
  EXPECT_EQ(host.windows().window_record(0).drags, 0);
}

TEST_F(DragLayer, ClickOnAColouredPixelMovesTheWindow) {
  // (11, 22) is the grip's column 1, row 2, which is coloured; one drag is recorded.
  host.At(1150, Press(11, 22));
  ASSERT_EQ(RunWithGrip(), 3);
  EXPECT_EQ(host.windows().window_record(0).drags, 1);
}

TEST_F(DragLayer, ClickOutsideTheLayerDoesNotMoveTheWindow) {
  // (14, 22) is one column past the grip's 4-pixel width.
  host.At(1150, Press(14, 22));
  ASSERT_EQ(RunWithGrip(), 3);
  EXPECT_EQ(host.windows().window_record(0).drags, 0);
}

}  // namespace
}  // namespace vt
