// MOUSE_CURSOR from compiled scripts: modes, moving the cursor, system shapes, and colour
// cursors from layers with the size check.
#include <gtest/gtest.h>

#include "display_game.h"
#include "platform/host.h"

namespace vt {
namespace {

// Only a 32 × 32 layer can become a colour cursor. The 16 × 16 one shows a message and the script
// goes on, which is why v[0] is 1.
TEST_F(DisplayGame, CursorFromALayerOfTheCursorSize) {
  // Each pixel stores (x << 8) | y with alpha 0x80, so one read shows whether rows and columns
  // reached the cursor in order.
  dir.Write("arrow.bmp", Bmp32(32, 32, [](int x, int y) { return uint32_t(0x80000000u | (x << 8) | y); }));
  dir.Write("small.bmp", Bmp32(16, 16, [](int, int) { return 0xFFFFFFFFu; }));
  // 3 is what the runs without an error return here; a halting run gives 1.
  ASSERT_EQ(Run("layer_set path: \"arrow\", image: \"arrow.bmp\", priority: 1\n"
                "layer_set path: \"small\", image: \"small.bmp\", priority: 2\n"
                "mouse_cursor layer: \"small\"\n"
                "v[0] = 1\n"
                "mouse_cursor layer: \"arrow\", hot_x: 5, hot_y: 40\n"),
            3);
  EXPECT_EQ(V(0), 1) << "a layer of the wrong size only shows a message";
  ASSERT_FALSE(host.dialogs().shown_boxes().empty());
  EXPECT_EQ(host.dialogs().shown_boxes().front().text, "CURSOR ERR.\r\nレイヤサイズが 32x32 ではありません。");
  const auto& c = host.cursors().colour_cursor();
  ASSERT_EQ(c.width, 32);
  ASSERT_EQ(c.height, 32);
  EXPECT_EQ(c.hot_x, 5);
  // hot_y 40 lies below the 32-row image and is clamped to 31, its last row.
  EXPECT_EQ(c.hot_y, 31) << "a hot spot outside the image is pulled onto it";
  // Index 3*32+7 is row 3, column 7, so the expected (7 << 8) | 3 shows the image was copied
  // neither flipped nor transposed.
  EXPECT_EQ(c.pixels[size_t(3 * 32 + 7)], 0x80000000u | (7u << 8) | 3u);
}

TEST_F(DisplayGame, CursorFromAMissingLayerHalts) {
  // A missing layer halts the script before v[0] = 1, so Run gives 1 and v[0] keeps its 0.
  EXPECT_EQ(Run("mouse_cursor layer: \"none\"\nv[0] = 1\n"), 1);
  EXPECT_EQ(LastError(), kErrLayerNotFound);
  EXPECT_EQ(V(0), 0);
}

TEST_F(DisplayGame, CursorModesShapesAndPosition) {
  // One command sets the hide mode, delay and show-on-move flag in the window state, asks the host
  // for shape 11 and warps the cursor to (10, 20).
  ASSERT_EQ(Run("mouse_cursor mode: 1, hide_delay: 500, show_on_move: 0, shape: 11, x: 10, y: 20\n"), 3);
  const WindowState& w = engine->windows.windows[0];
  EXPECT_EQ(w.cursor_hide, 1);
  EXPECT_EQ(w.cursor_hide_delay_ms, 500u);
  EXPECT_EQ(w.show_cursor_on_move, 0);
  EXPECT_EQ(host.cursors().system_cursor(), 11);
  ASSERT_FALSE(host.cursors().warps().empty());
  EXPECT_EQ(host.cursors().warps().back().x, 10);
  EXPECT_EQ(host.cursors().warps().back().y, 20);

  ASSERT_EQ(Run("mouse_cursor mode: 0, shape: 99\n"), 3);
  EXPECT_FALSE(engine->input.cursor_shown);
  // Shape 99 is not a known shape, so the host gets 0, the arrow.
  EXPECT_EQ(host.cursors().system_cursor(), 0) << "an unknown shape is the arrow";
}

}  // namespace
}  // namespace vt
