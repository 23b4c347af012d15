// TRAY_ICON from compiled scripts: the state kept for the tray (shown, tooltip, menu path, the
// 16 x 16 picture from a layer), the icon error box for a layer of another size, the missing
// layer, and the tray's right click opening the tray menu in a headless run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/engine.h"
#include "support/bmp_fixture.h"
#include "support/compiled_game.h"
#include "vm/variables.h"
#include "platform/host.h"

namespace vt {
namespace {

struct TrayCommands : CompiledGame {
  void SetUp() override {
    CompiledGame::SetUp();
    host.dialogs().KeepMessageBoxes(true);
    dir.Write("icon16.bmp", Bmp32(16, 16, 0x80336699));
    dir.Write("icon32.bmp", Bmp32(32, 32, 0xFF000000));
  }
  int Run(const std::string& body, int frames = 3) {
    return RunProgram("global int v[4]\n",
                      "layer_set path: \"i16\", image: \"icon16.bmp\", priority: 1, visible: 0\n"
                      "layer_set path: \"i32\", image: \"icon32.bmp\", priority: 2, visible: 0\n" + body,
                      frames);
  }
};

TEST_F(TrayCommands, StateAndTheSixteenBySixteenCheck) {
  ASSERT_EQ(Run("tray_icon show: 1, tooltip: \"My game\", layer: \"i16\", menu: \"traymenu/\"\n"), 3)
      << engine->errors.last_text;
  const TrayState& t = engine->tray;
  EXPECT_TRUE(t.shown);
  EXPECT_EQ(t.tooltip, "My game");
  EXPECT_EQ(t.menu_path, "traymenu/");
  ASSERT_EQ(t.icon.size(), 256u);
  EXPECT_EQ(t.icon[0], 0x80336699u);
  EXPECT_TRUE(host.dialogs().shown_boxes().empty());

  // A 32 x 32 layer: the icon error box, the program's own icon, and the rest of the state kept.
  ASSERT_EQ(Run("tray_icon show: 1, tooltip: \"T\", layer: \"i16\"\n"
                "tray_icon layer: \"i32\"\n"),
            3);
  ASSERT_EQ(host.dialogs().shown_boxes().size(), 1u);
  EXPECT_EQ(host.dialogs().shown_boxes()[0].text, "ICON ERR.\r\nレイヤサイズが 16x16 ではありません。");
  EXPECT_TRUE(engine->tray.icon.empty());
  EXPECT_TRUE(engine->tray.shown);
  EXPECT_EQ(engine->tray.tooltip, "T");

  ASSERT_EQ(Run("tray_icon show: 1, tooltip: \"T\"\ntray_icon show: 0\n"), 3);
  EXPECT_FALSE(engine->tray.shown);
  EXPECT_EQ(engine->tray.tooltip, "T");
}

TEST_F(TrayCommands, MissingLayerStopsTheScript) {
  EXPECT_EQ(Run("tray_icon show: 1, layer: \"nobody\"\n"), 1);
  EXPECT_EQ(engine->errors.last_code, 101250);
}

TEST_F(TrayCommands, RightClickOpensTheTrayMenu) {
  dir.Write("play.txt", "3 tray left\n5 tray right\n7 key down down\n8 key down enter\n");
  extra_args = {"--input-script", (std::filesystem::path(dir.path()) / "play.txt").string()};
  ASSERT_EQ(Run("menu_item path: \"tm/\", caption: \"T\", order: 1\n"
                "menu_item path: \"tm/show\", caption: \"Show\", order: 1, command: 77\n"
                "tray_icon show: 1, tooltip: \"T\", menu: \"tm/\"\n"
                "loop {\n"
                "  if $menu_command != 0 { v[0] = $menu_command\n break }\n"
                "  wait frames: 1\n"
                "}\n",
                10),
            3)
      << engine->errors.last_text;
  EXPECT_EQ(GetIntElement(*engine, 1000, 0), 77);
  EXPECT_TRUE(host.windows().raised());
}

}  // namespace
}  // namespace vt
