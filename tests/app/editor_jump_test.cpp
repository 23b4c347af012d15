// The error dialog's edit button in a window: offered only for a source file that exists in
// the game folder, so a released game (no sources) never starts an editor on nothing; and a
// dialog that always answers with its default (one that cannot be shown) starts it only once.
#include "platform/system_desktop.h"
#include "support/compiled_game.h"
#include "platform/host.h"

namespace vt {
namespace {

// A host that behaves as a window for the dialog (the edit button is offered) and records the
// programs it is asked to start instead of starting them.
struct EditorDesktop : SystemDesktop {
  int started = 0;
  std::string opened;
  std::string FindAssociatedProgram(const std::string&) override { return "/usr/bin/vim"; }
  bool StartProcess(const std::vector<std::string>& argv) override {
    ++started;
    opened = argv.back();
    return true;
  }
  bool OpenWithDefaultProgram(const std::string& path) override { return ++started, opened = path, true; }
};
struct WindowedHost : HeadlessHost {
  EditorDesktop& programs = Replace<EditorDesktop>();
  WindowedHost() { SetHeadless(false); }
};

int RunDebugGameWithAnError(WindowedHost& host, TestFolder& dir) {
  EXPECT_TRUE(WriteCompiledGame(dir.path(), {{"main.vts", "label SYSTEM_START\ngoto (\"NOWHERE\")\n"}},
                                "screen = 160 x 120\ndebug = yes\nsound = no\n"));
  std::string error;
  host.dialogs().SetQuiet(true);
  host.dialogs().KeepMessageBoxes(true);
  Engine engine(host);
  EXPECT_TRUE(ParseCommandLine(engine, {"veltan", "--headless", "--game", dir.path(), "--max-frames", "5"}, error));
  ::testing::internal::CaptureStderr();
  int status = RunEngineProcess(engine);
  ::testing::internal::GetCapturedStderr();
  return status;
}

TEST(EditorJump, OpensTheSourceWhenItExistsAndNeverWhenItDoesNot) {
  {
    TestFolder dir;
    WindowedHost host;
    EXPECT_EQ(RunDebugGameWithAnError(host, dir), 1);
    EXPECT_EQ(host.programs.started, 0);  // main.vts is not in the game folder
  }
  {
    TestFolder dir;
    dir.Write("main.vts", "label SYSTEM_START\n");
    WindowedHost host;
    EXPECT_EQ(RunDebugGameWithAnError(host, dir), 1);
    EXPECT_EQ(host.programs.started, 1);
    EXPECT_EQ(host.programs.opened, dir.path() + "main.vts");
  }
}

}  // namespace
}  // namespace vt
