// The SDL host's clipboard with Japanese text, and a game that ends itself in a real window.
// Both need SDL's video: under no X server the offscreen driver is used, and a test skips
// cleanly when neither gives what it needs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/engine.h"
#include "app/lifecycle.h"
#include "platform/host.h"
#include "support/compiled_files.h"
#include "support/test_folder.h"

namespace vt {
namespace {

std::unique_ptr<Host> SdlHostWithWindow() {
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::unique_ptr<Host> host = CreateSdlHost();
  if (!host) return nullptr;
  WindowSpec spec;
  spec.width = 64;
  spec.height = 48;
  if (!host->windows().CreateMainWindow(spec)) return nullptr;
  return host;
}

TEST(SdlClipboard, RoundTripsJapaneseText) {
  std::unique_ptr<Host> host = SdlHostWithWindow();
  if (!host) GTEST_SKIP() << "no SDL video driver";
  const std::string text = "ソフト表示\n改行";
  if (!host->dialogs().SetClipboardText(text)) GTEST_SKIP() << "this SDL video driver has no clipboard";
  std::string back;
  ASSERT_TRUE(host->dialogs().GetClipboardText(back));
  EXPECT_EQ(back, text);
  host->windows().DestroyMainWindow();
}

TEST(SdlEndEngine, AGameThatEndsItselfInAWindowExitsWithZero) {
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::unique_ptr<Host> host = CreateSdlHost();
  if (!host) GTEST_SKIP() << "no SDL video driver";
  TestFolder dir;
  ASSERT_TRUE(WriteCompiledGame(dir.path(), {{"main.vts", "label SYSTEM_START\nwait frames: 2\nend_engine\n"}},
                                "screen = 160 x 120\n"));
  Engine e(*host);
  std::string error;
  ASSERT_TRUE(ParseCommandLine(e, {"veltan", "--game", dir.path(), "--max-frames", "600"}, error)) << error;
  int status = RunEngineProcess(e);
  if (e.windows.windows[0].exists == -1) GTEST_SKIP() << "no window could be made";
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(e.life.frame_limit_reached);
}

}  // namespace
}  // namespace vt
