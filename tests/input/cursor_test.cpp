// The cursor in logical coordinates: scaling into the window, the letterbox borders of full
// screen and the outside flags, the mouse slots outside the picture, and cursor hiding.
#include "input_rig.h"
#include "platform/host.h"

namespace vt {
namespace {

struct Cursor : InputRig {
  // Full screen 800 × 800 with the 320 × 240 screen fitted to the width: the picture is
  // 800 × 600 at (0, 100), with 100-pixel borders above and below.
  void Letterbox() {
    e.present.fullscreen_mode = true;
    e.present.fullscreen_width = 800;
    e.present.fullscreen_height = 800;
    e.present.fit_mode = 1;
    host.presenter().SetOutputSize(800, 800);
  }
  void MoveClient(int x, int y) {
    HostEvent ev;
    ev.type = HostEvent::Type::MouseMove;
    ev.x = x;
    ev.y = y;
    Send(ev);
  }
};

TEST_F(Cursor, ClientPixelsMapToLogicalCoordinates) {
  struct Case {
    int cx, cy;
    int x, y;
    bool outside_screen, outside_window;
  };
  // Windowed, drawn at twice the logical size.
  host.presenter().SetOutputSize(640, 480);
  for (const Case& c : {Case{101, 51, 50, 25, false, false}, Case{639, 479, 319, 239, false, false},
                        Case{640, 10, 320, 5, true, true}, Case{-1, 10, -1, 5, true, true}}) {
    MoveClient(c.cx, c.cy);
    Frame();
    SCOPED_TRACE(std::to_string(c.cx) + "," + std::to_string(c.cy));
    EXPECT_EQ(Main().cursor_x, c.x);
    EXPECT_EQ(Main().cursor_y, c.y);
    EXPECT_EQ(Main().outside_screen != 0, c.outside_screen);
    EXPECT_EQ(Main().outside_window != 0, c.outside_window);
  }
  // Letterboxed: the borders are inside the window but outside the screen.
  Letterbox();
  for (const Case& c : {Case{400, 400, 160, 120, false, false}, Case{400, 50, 160, -20, true, false},
                        Case{0, 100, 0, 0, false, false}, Case{400, 799, 160, 279, true, false},
                        Case{400, 800, 160, 280, true, true}}) {
    MoveClient(c.cx, c.cy);
    Frame();
    SCOPED_TRACE(std::to_string(c.cx) + "," + std::to_string(c.cy));
    EXPECT_EQ(Main().cursor_x, c.x);
    EXPECT_EQ(Main().cursor_y, c.y);
    EXPECT_EQ(Main().outside_screen != 0, c.outside_screen);
    EXPECT_EQ(Main().outside_window != 0, c.outside_window);
  }
  // The host saying the cursor left the window makes it outside wherever it was last seen.
  MoveClient(400, 400);
  Send(Ev(HostEvent::Type::MouseLeave));
  Frame();
  EXPECT_TRUE(Main().outside_window);
}

TEST_F(Cursor, LogicalPositionsSurviveTheWayToClientPixelsAndBack) {
  // Input scripts give logical positions, which become client pixels for the event path.
  for (int sw : {320, 333, 640, 800, 160, 197}) {
    PictureArea a;
    a.x = 7;
    a.width = sw;
    a.height = sw;
    for (int cx = -40; cx < sw + 40; ++cx) {
      int32_t x = 0, y = 0, back_x = 0, back_y = 0, cx2 = 0, cy2 = 0;
      ClientToLogical(a, 320, 320, cx, 0, x, y);
      LogicalToClient(a, 320, 320, x, y, cx2, cy2);
      ClientToLogical(a, 320, 320, cx2, cy2, back_x, back_y);
      ASSERT_EQ(back_x, x) << "picture width " << sw << ", client x " << cx;
    }
  }
}

TEST_F(Cursor, PressesOutsideThePictureAreIgnoredButDragsGoOn) {
  Letterbox();
  // A click in the border above the picture.
  Load("1 move 160 -20\n2 button down left\n3 button up left\n"
       // A drag that starts inside and leaves the picture, released outside.
       "4 move 160 120\n5 button down left\n6 move 160 -20\n8 button up left\n"
       // The wheel outside the picture.
       "9 wheel -120\n");
  std::vector<int64_t> left, wheel;
  for (int f = 0; f < 9; ++f) {
    Frame();
    left.push_back(e.input.keys[kSlotMouseLeft].counter);
    wheel.push_back(e.input.keys[kSlotWheelBackward].counter);
  }
  EXPECT_EQ(left, (std::vector<int64_t>{-1, -2, -3, -4, 1, 2, 3, -1, -2}));
  EXPECT_EQ(e.input.keys[kSlotMouseLeft].presses, 1u);
  EXPECT_EQ(wheel.back(), -9);
  EXPECT_EQ(Main().cursor_y, -20);
}

TEST_F(Cursor, WithNoActiveWindowTheCursorKeepsItsLastPosition) {
  MoveClient(30, 40);
  Frame();
  Send(Ev(HostEvent::Type::Deactivated));
  MoveClient(50, 60);
  Frame();
  EXPECT_EQ(e.input.focus_window, -1);
  EXPECT_EQ(Main().cursor_x, 30);
  EXPECT_EQ(Main().cursor_y, 40);
  // Sub-windows that do not exist read (0, 0) and outside once a window has the focus.
  Send(Ev(HostEvent::Type::Activated));
  Frame();
  EXPECT_EQ(Main().cursor_x, 50);
  EXPECT_TRUE(e.windows.windows[2].outside_screen && e.windows.windows[2].outside_window);
  EXPECT_EQ(e.windows.windows[2].cursor_x, 0);
}

TEST_F(Cursor, KeyboardUseHidesTheCursorAndTheMouseShowsIt) {
  WindowState& w = e.windows.windows[0];
  w.cursor_hide = 1;
  w.cursor_hide_delay_ms = 100;
  Load("1 key down a\n2 key up a\n5 move 10 10\n");
  Frame();
  EXPECT_TRUE(w.cursor_hidden_armed);
  host.clock().Advance(100);
  Frame();
  EXPECT_TRUE(e.input.cursor_shown);  // not after the delay yet
  host.clock().Advance(1);
  Frame();
  EXPECT_FALSE(e.input.cursor_shown);
  Frame();
  EXPECT_FALSE(e.input.cursor_shown);
  Frame();  // frame 5: the mouse moved
  EXPECT_TRUE(e.input.cursor_shown);
  EXPECT_FALSE(w.cursor_hidden_armed);
  // With show-on-move off, movement does not bring it back; a button does.
  w.show_cursor_on_move = 0;
  Load("7 key down b\n8 move 20 20\n9 button down left\n");
  Frame();  // 6
  Frame();  // 7: armed again
  host.clock().Advance(200);
  Frame();  // 8: hidden, the move does not count
  EXPECT_FALSE(e.input.cursor_shown);
  Frame();  // 9
  EXPECT_TRUE(e.input.cursor_shown);
}

TEST_F(Cursor, TypedTextIsKeptOnlyDuringTextEntry) {
  HostEvent typed = Ev(HostEvent::Type::TextInput);
  typed.text = "a\xE6\x97\xA5";  // "a日"
  Send(typed);
  EXPECT_EQ(TakeTextEntry(e), "");
  BeginTextEntry(e);
  Send(typed);
  Send(typed);
  EXPECT_EQ(TakeTextEntry(e), "a\x93\xFA" "a\x93\xFA");
  EXPECT_EQ(TakeTextEntry(e), "");
  // Text beyond one buffer is dropped whole.
  typed.text = std::string(4000, 'x');
  Send(typed);
  Send(typed);
  EXPECT_EQ(TakeTextEntry(e).size(), 4000u);
  EndTextEntry(e);
  Send(typed);
  EXPECT_EQ(TakeTextEntry(e), "");
}

}  // namespace
}  // namespace vt
