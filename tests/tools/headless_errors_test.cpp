// A game built in debug mode offers its author the editor at the failing line; a headless run has
// nobody to ask, so its error dialog must end the run and never start a program.
#include "platform/system_desktop.h"
#include "support/compiled_game.h"
#include "platform/host.h"

namespace vt {
namespace {

struct CountingDesktop : SystemDesktop {
  int started = 0;
  bool StartProcess(const std::vector<std::string>&) override { return ++started, true; }
  bool OpenWithDefaultProgram(const std::string&) override { return ++started, true; }
};
struct CountingHost : HeadlessHost {
  CountingDesktop& programs = Replace<CountingDesktop>();
};

TEST(HeadlessErrors, DebugGameErrorEndsTheRunWithoutStartingAnEditor) {
  TestFolder dir;
  vtcom::Diagnostics diag;
  auto files = vtcom::CompileSources(
      {{"main.vts", "label SYSTEM_START\ngoto (\"NOWHERE\")\n" + std::string(kIdleLoop)}},
      "screen = 320 x 240\ndebug = yes\n", diag);
  ASSERT_TRUE(files) << diag.Format();
  std::string error;
  ASSERT_TRUE(vtcom::WriteFiles(*files, dir.path(), error)) << error;
  CountingHost host;
  host.dialogs().SetQuiet(true);
  Engine engine(host);
  ASSERT_TRUE(ParseCommandLine(engine, {"veltan", "--headless", "--game", dir.path(), "--max-frames", "5"}, error));
  EXPECT_EQ(RunEngineProcess(engine), 1);
  EXPECT_EQ(engine.errors.last_code, 108180);  // label not found
  EXPECT_EQ(host.programs.started, 0);
}

}  // namespace
}  // namespace vt
