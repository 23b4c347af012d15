// Navigating menus: a pop-up opened by a script and driven by an input script (keys, then the
// mouse, then Escape), with each chosen id read back by the script and the menu's keys kept
// from the game; the window's menu bar with clicks, the keyboard and the full-screen hover rule.
#include <gtest/gtest.h>

#include <string>

#include "core/engine.h"
#include "display/display.h"
#include "present/present.h"
#include "graphics/graphics.h"
#include "graphics/layer_tree.h"
#include "input/input.h"
#include "menu/menu.h"
#include "platform/headless/headless_host.h"
#include "support/compiled_game.h"
#include "vm/variables.h"
#include "window/engine_windows.h"
#include "window/main_window.h"
#include "vm/script_paths.h"

namespace vt {
namespace {

constexpr char kPopupMenu[] =
    "menu_item path: \"pop/\", caption: \"Pop\", order: 1\n"
    "menu_item path: \"pop/a\", caption: \"Alpha\", order: 1, command: 11\n"
    "menu_item path: \"pop/sep\", caption: \"\", order: 2\n"
    "menu_item path: \"pop/grey\", caption: \"Grey\", order: 3, command: 13, enabled: 0\n"
    "menu_item path: \"pop/sub/\", caption: \"More\", order: 4\n"
    "menu_item path: \"pop/sub/x\", caption: \"X\", order: 1, command: 21\n"
    "menu_item path: \"pop/sub/y\", caption: \"Y\", order: 2, command: 22\n";

struct MenuScript : CompiledGame {};

TEST_F(MenuScript, PopupDrivenByAnInputScript) {
  // The script opens the pop-up, and again after each chosen command, which it keeps in v[];
  // v[15] is the first frame on which the game saw Enter.
  dir.Write("play.txt",
            "# keys: down to Alpha, down skips the separator to Grey, Enter on Grey does nothing,\n"
            "# down to More, right opens it on X, down to Y, Enter chooses 22\n"
            "3 key down down\n3 key up down\n4 key down down\n4 key up down\n"
            "5 key down enter\n5 key up enter\n6 key down down\n6 key up down\n"
            "7 key down right\n7 key up right\n8 key down down\n8 key up down\n"
            "9 key down enter\n9 key up enter\n"
            "# the mouse: the pop-up opens at the cursor (0, 0); Alpha is its first row\n"
            "12 move 20 10\n13 button down left\n14 button up left\n"
            "# Escape closes without a command; then Enter reaches the game again\n"
            "16 key down escape\n16 key up escape\n17 key down enter\n18 key up enter\n");
  extra_args = {"--input-script", (std::filesystem::path(dir.path()) / "play.txt").string()};
  ASSERT_EQ(RunProgram("global int v[20]\n",
                       std::string(kPopupMenu) +
                           "menu_popup path: \"pop/\", open: 1\n"
                           "loop {\n"
                           "  v[16] += 1\n"
                           "  if $press_enter != 0 { if v[15] == 0 { v[15] = v[16] } }\n"
                           "  if $menu_command != 0 {\n"
                           "    v[v[17]] = $menu_command\n"
                           "    v[17] += 1\n"
                           "    $menu_command = 0\n"
                           "    menu_popup path: \"pop/\", open: 1\n"
                           "  }\n"
                           "  wait frames: 1\n"
                           "}\n",
                       20),
            3)
      << engine->errors.last_text;
  EXPECT_EQ(GetIntElement(*engine, 1000, 17), 2);
  EXPECT_EQ(GetIntElement(*engine, 1000, 0), 22);
  EXPECT_EQ(GetIntElement(*engine, 1000, 1), 11);
  EXPECT_EQ(GetIntElement(*engine, 1000, 15), 17);
  EXPECT_FALSE(engine->menus.tracking.active);
}

// A headless engine with a window, a 320 x 240 screen and a bar "File | Help" over it.
struct MenuBar : ::testing::Test {
  HeadlessHost host;
  Engine e{host};

  void SetUp() override {
    host.dialogs().SetQuiet(true);
    e.config.screen_width = 320;
    e.config.screen_height = 240;
    ASSERT_TRUE(CreateMainWindow(e));
    SelectPixelKernels(e);
    CreateLayerTree(e);
    auto add = [&](const char* path, bool folder, int64_t order, const char* caption, int64_t command) {
      MenuNode* n = CreateMenuNode(e, path, folder, order);
      n->record->caption = caption;
      n->record->command = command;
    };
    add("bar", true, 1, "", 0);
    add("bar/file", true, 1, "&File", 0);
    add("bar/file/new", false, 1, "New", 201);
    add("bar/file/quit", false, 2, "Quit", 202);
    add("bar/help", false, 2, "Help", 299);
    SetMenuBar(e, 0, "bar/");
    PrepareMenuOverlay(e);
  }
  void Event(HostEvent::Type t, int x = 0, int y = 0, int button = 0, bool pressed = false, int key = 0) {
    HostEvent ev;
    ev.type = t;
    ev.x = x;
    ev.y = y;
    ev.button = button;
    ev.pressed = pressed;
    ev.key = key;
    HandleEvent(e, ev);
  }
  void Click(int x, int y) {
    Event(HostEvent::Type::MouseMove, x, y);
    Event(HostEvent::Type::MouseButton, 0, 0, 1, true);
    Event(HostEvent::Type::MouseButton, 0, 0, 1, false);
  }
  void Key(int key) {
    Event(HostEvent::Type::Key, 0, 0, 0, true, key);
    Event(HostEvent::Type::Key, 0, 0, 0, false, key);
  }
};

TEST_F(MenuBar, ClicksOpenTitlesAndChooseItems) {
  ASSERT_TRUE(e.menus.windows[0].bar_visible);
  const auto titles = LayOutMenuBar(e, e.menus.windows[0].bar.menus[0], 320);
  ASSERT_EQ(titles.size(), 2u);
  // In a window the bar is above the picture: client rows 0-19, the picture from row 20.
  const int32_t top = MainClientArea(e).picture_y;
  ASSERT_EQ(top, kMenuBarHeight);
  Click(titles[0].x + 4, 5);
  ASSERT_TRUE(e.menus.tracking.active);
  ASSERT_EQ(e.menus.tracking.panels.size(), 1u);
  EXPECT_EQ(e.windows.mouse_buttons & 1u, 0u);  // the press on the bar never reached the game
  const MenuRect panel = e.menus.tracking.panels[0].box;
  EXPECT_EQ(panel.y, 0) << "the drop-down hangs from the bar over the picture's top";
  Click(panel.x + 10, top + panel.y + 3 + 20 + 5);  // the second row: Quit
  EXPECT_EQ(e.windows.last_menu_command, 202);
  EXPECT_FALSE(e.menus.tracking.active);
  // A title without a sub-menu is chosen by itself; a press elsewhere closes an open menu.
  Click(titles[1].x + 4, 5);
  EXPECT_EQ(e.windows.last_menu_command, 299);
  Click(titles[0].x + 4, 5);
  Click(300, 200);
  EXPECT_FALSE(e.menus.tracking.active);
  EXPECT_EQ(e.windows.last_menu_command, 299);
}

TEST_F(MenuBar, KeyboardFromAltTap) {
  Key(0x12);  // Alt alone opens the bar on its first title
  ASSERT_TRUE(e.menus.tracking.active);
  EXPECT_EQ(e.menus.tracking.bar_highlight, 0);
  Key(0x28);  // down opens File on New
  ASSERT_EQ(e.menus.tracking.panels.size(), 1u);
  Key(0x28);  // Quit
  Key(0x27);  // right goes to the next title, Help (no drop-down)
  EXPECT_EQ(e.menus.tracking.bar_highlight, 1);
  EXPECT_TRUE(e.menus.tracking.panels.empty());
  Key(0x0D);
  EXPECT_EQ(e.windows.last_menu_command, 299);
  EXPECT_EQ(e.windows.last_key, 0x12);  // the game saw Alt, the menu took the rest
}

TEST_F(MenuBar, FullScreenShowsTheBarOnlyNearTheTop) {
  e.display.full_screen = 1;
  WindowState& w = e.windows.windows[0];
  w.outside_window = 0;
  w.cursor_y = 100;
  PrepareMenuOverlay(e);
  EXPECT_FALSE(e.menus.windows[0].bar_visible);
  Click(10, 5);  // no bar to press on: the game gets the press
  EXPECT_FALSE(e.menus.tracking.active);
  w.cursor_y = 3;
  PrepareMenuOverlay(e);
  EXPECT_TRUE(e.menus.windows[0].bar_visible);
  // Without a menu there is no bar at all.
  SetMenuBar(e, 0, "");
  PrepareMenuOverlay(e);
  EXPECT_FALSE(e.menus.windows[0].bar_visible);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// A green picture under everything, and the menus' frame steps as FrameTick runs them.
struct MenuPicture : MenuBar {
  static constexpr uint32_t kGreen = 0xFF00C800, kBarFace = 0xFFE8E8E8, kPanelFace = 0xFFF0F0F0;

  void SetUp() override {
    MenuBar::SetUp();
    LayerNode* node = CreateNode(e, e.graphics.layers.root, "W0/bg", NodeKind::Leaf, 1);
    LayerRecord* bg = AttachNewRecord(node);
    ASSERT_TRUE(AllocatePixels(bg->pixels, 320, 240));
    bg->width = 320;
    bg->height = 240;
    for (size_t i = 0; i < size_t(320) * 240; ++i) {
      uint8_t* p = bg->pixels.bytes() + i * 4;
      p[0] = 0, p[1] = 200, p[2] = 0, p[3] = 255;
    }
    MarkDirty(node);
  }
  void Frame() {
    PrepareMenuOverlay(e);
    ComposeWindows(e);
    DrawMenuOverlay(e);
    PresentWindows(e);
    ResetDirtyState(e);
  }
  // The screen layer as composed (what screenshots and saved layers take).
  uint32_t Picture(int x, int y) {
    const ScreenImage img = ScreenBuffer(e, 0);
    const uint8_t* p = img.pixels + (size_t(y) * size_t(img.width) + size_t(x)) * 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  // What the window shows, in client pixels.
  uint32_t Shown(int x, int y) {
    std::vector<uint32_t> px;
    int32_t w = 0, h = 0;
    host.presenter().ReadBackWindow(px, w, h);
    return x < w && y < h ? px[size_t(y) * size_t(w) + size_t(x)] : 0;
  }
  int Presented() {
    const auto& c = host.presenter().present_counts();
    return c.gpu_frames + c.blits;
  }
};

TEST_F(MenuPicture, TheBarIsAboveThePictureAndNeverInIt) {
  Frame();
  // The window grew by the bar; the picture keeps its size below it.
  EXPECT_EQ(host.windows().window_spec().height, 240 + kMenuBarHeight);
  EXPECT_EQ(MainClientArea(e).picture_height, 240);
  EXPECT_EQ(Shown(310, 5), kBarFace);
  EXPECT_EQ(Shown(310, kMenuBarHeight), kGreen);
  EXPECT_EQ(Shown(310, kMenuBarHeight + 239), kGreen);
  for (int y : {0, 5, 19, 100}) EXPECT_EQ(Picture(310, y), kGreen) << "row " << y;

  // The cursor over the bar is above the picture for the game, and a press there is the menu's.
  HostEvent move;
  move.type = HostEvent::Type::MouseMove;
  move.x = 310;
  move.y = 5;
  HandleEvent(e, move);
  PollInput(e);
  EXPECT_LT(e.windows.windows[0].cursor_y, 0);
  EXPECT_EQ(e.windows.windows[0].outside_screen, 1);
  Event(HostEvent::Type::MouseButton, 0, 0, 1, true);
  EXPECT_EQ(e.windows.mouse_buttons & 1u, 0u);
  Event(HostEvent::Type::MouseButton, 0, 0, 1, false);

  // A pop-up is shown over the picture, and the picture stays as it is.
  e.windows.windows[0].cursor_x = 100;
  e.windows.windows[0].cursor_y = 100;
  RequestPopupMenu(e, "bar/file/", kPopupMenuSet);
  Frame();
  ASSERT_TRUE(e.menus.tracking.active);
  const MenuRect box = e.menus.tracking.panels[0].box;
  EXPECT_EQ(Shown(box.x + box.width - 4, kMenuBarHeight + box.y + 30), kPanelFace);
  EXPECT_EQ(Picture(box.x + box.width - 4, box.y + 30), kGreen);
  Event(HostEvent::Type::Key, 0, 0, 0, true, 0x28);
  Frame();
  EXPECT_EQ(Shown(box.x + box.width - 6, kMenuBarHeight + box.y + 8), 0xFF3C64A0u);  // the highlight band

  // Closing the menus and removing the bar shows the picture alone in a window of its size.
  Event(HostEvent::Type::Key, 0, 0, 0, true, 0x1B);
  SetMenuBar(e, 0, "");
  Frame();
  EXPECT_EQ(host.windows().window_spec().height, 240);
  EXPECT_EQ(Shown(310, 5), kGreen);
  EXPECT_EQ(Shown(box.x + box.width - 4, box.y + 30), kGreen);
}

TEST_F(MenuPicture, NothingIsDrawnOrPresentedAgainWhileNothingChanges) {
  Frame();
  const uint64_t redraws = e.menus.windows[0].frame.redraws;
  const int presented = Presented();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(e.menus.windows[0].frame.redraws, redraws);
  EXPECT_EQ(Presented(), presented);
  // Alt highlights the first title: the bar's rows alone are drawn and presented, once.
  Key(0x12);
  PrepareMenuOverlay(e);
  ComposeWindows(e);
  DrawMenuOverlay(e);
  EXPECT_EQ(e.menus.windows[0].frame.first_row, 0);
  EXPECT_EQ(e.menus.windows[0].frame.end_row, kMenuBarHeight);
  PresentWindows(e);
  ResetDirtyState(e);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(e.menus.windows[0].frame.redraws, redraws + 1);
  EXPECT_EQ(Presented(), presented + 1);
}

TEST_F(MenuPicture, ASubWindowHasItsOwnBarAboveItsPicture) {
  ASSERT_EQ(OpenEngineWindow(e, 1, "Sub", 160, 120), 0);
  LayerNode* node = CreateNode(e, e.graphics.layers.root, "W1/bg", NodeKind::Leaf, 1);
  LayerRecord* bg = AttachNewRecord(node);
  ASSERT_TRUE(AllocatePixels(bg->pixels, 160, 120));
  bg->width = 160;
  bg->height = 120;
  for (size_t i = 0; i < size_t(160) * 120; ++i) {
    uint8_t* p = bg->pixels.bytes() + i * 4;
    p[0] = 0, p[1] = 200, p[2] = 0, p[3] = 255;
  }
  MarkDirty(node);
  SetMenuBar(e, 0, "");
  SetMenuBar(e, 1, "bar/");
  ResizeSubWindow(e, 1, 160, 120);
  Frame();
  // The sub-window grew by its bar; its picture is whole below it and its layer holds no bar.
  EXPECT_EQ(host.windows().GetWindowFacts(1).client_height, 120 + kMenuBarHeight);
  EXPECT_EQ(e.windows.windows[1].logical_height, 120);
  std::vector<uint32_t> px;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(host.presenter().ReadBackSubWindow(1, px, w, h));
  ASSERT_EQ(h, 120 + kMenuBarHeight);
  EXPECT_EQ(px[size_t(5) * size_t(w) + 150], kBarFace);
  EXPECT_EQ(px[size_t(kMenuBarHeight) * size_t(w) + 150], kGreen);
  EXPECT_EQ(px[size_t(kMenuBarHeight + 119) * size_t(w) + 150], kGreen);
  const ScreenImage img = ScreenBuffer(e, 1);
  EXPECT_EQ(img.pixels[(size_t(5) * size_t(img.width) + 150) * 4 + 1], 200) << "the bar is not in the layer";
  EXPECT_EQ(Shown(310, 5), kGreen) << "the main window has no bar";

  // A press on the sub-window's title opens its drop-down there; an item delivers its id.
  auto press = [&](int x, int y, bool down) {
    HostEvent ev;
    ev.type = HostEvent::Type::MouseButton;
    ev.window = 1;
    ev.x = x;
    ev.y = y;
    ev.button = 1;
    ev.pressed = down;
    HandleEvent(e, ev);
  };
  const auto titles = LayOutMenuBar(e, e.menus.windows[1].bar.menus[0], 160);
  press(titles[0].x + 4, 5, true);
  press(titles[0].x + 4, 5, false);
  ASSERT_TRUE(e.menus.tracking.active);
  EXPECT_EQ(e.menus.tracking.window, 1);
  EXPECT_EQ(e.windows.mouse_buttons & 1u, 0u) << "the press on the bar never reached the game";
  Frame();
  const MenuRect box = e.menus.tracking.panels[0].box;
  ASSERT_TRUE(host.presenter().ReadBackSubWindow(1, px, w, h));
  EXPECT_EQ(px[size_t(kMenuBarHeight + box.y + 30) * size_t(w) + size_t(box.x + box.width - 4)], kPanelFace);
  EXPECT_EQ(Shown(box.x + box.width - 4, box.y + 30), kGreen) << "the drop-down is in the sub-window only";
  press(box.x + 10, kMenuBarHeight + box.y + 3 + 20 + 5, true);  // Quit
  press(box.x + 10, kMenuBarHeight + box.y + 3 + 20 + 5, false);
  EXPECT_EQ(e.windows.last_menu_command, 202);
  EXPECT_FALSE(e.menus.tracking.active);

  // A press on the picture below the bar is the game's, at picture coordinates.
  press(40, kMenuBarHeight + 10, true);
  EXPECT_EQ(e.windows.mouse_buttons & 1u, 1u);
  EXPECT_EQ(e.display.windows[1].cursor_y, 10);
}

}  // namespace
}  // namespace vt
