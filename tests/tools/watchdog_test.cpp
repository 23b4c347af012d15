// The script watchdog, end to end: a compiled loop that never yields is reported with its thread,
// script file and line; a headless run then ends with status 1, a window goes on until debug
// mode's four-corner stop ends it.
#include <filesystem>

#include "core/engine.h"
#include "app/lifecycle.h"
#include "platform/headless/headless_host.h"
#include "support/test_folder.h"
#include "toolchain_fixture.h"

namespace vt::vtcom::test {
namespace {

namespace fs = std::filesystem;

// A host whose real clock moves one second at each reading, so that the limit is passed after
// a fixed number of readings whatever the speed of the machine (one every 1024 instructions);
// after ten readings of the cursor (one every 1024 instructions in debug mode), well after the
// watchdog has spoken, the cursor visits the four corners of the desktop.
struct SteppedClock : HeadlessClock {
  using HeadlessClock::HeadlessClock;
  uint64_t real = 0;
  uint64_t RealMicros() override { return real += 1000000; }
};
struct CornerVisitingCursors : HeadlessCursors {
  int cursor_reads = 0;
  void GetGlobalCursor(int& x, int& y) override {
    static const int kCorners[4][2] = {{0, 0}, {0, 1079}, {1919, 0}, {1919, 1079}};
    if (++cursor_reads <= 10) {
      x = y = 100;
      return;
    }
    x = kCorners[cursor_reads % 4][0];
    y = kCorners[cursor_reads % 4][1];
  }
};
struct SteppedClockHost : HeadlessHost {
  CornerVisitingCursors& corners = Replace<CornerVisitingCursors>();
  SteppedClockHost() { Replace<SteppedClock>(context()); }
};

struct Watchdog : ::testing::Test {
  TestFolder folder;
  fs::path dir = folder.path();

  void Build(const std::vector<std::pair<std::string, std::string>>& scripts,
             const std::string& project = "screen = 320 x 240\n") {
    Diagnostics diag;
    auto files = CompileSources(scripts, project, diag);
    ASSERT_TRUE(files) << diag.Format();
    std::string error;
    ASSERT_TRUE(WriteFiles(*files, dir.string(), error)) << error;
  }
  // Runs the compiled game headless with these extra options; returns the exit status and
  // what the engine printed on stderr.
  int Run(Engine& engine, const std::vector<std::string>& extra, std::string& err) {
    std::vector<std::string> args = {"veltan", "--headless", "--game", dir.string(), "--max-frames", "50"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::string error;
    EXPECT_TRUE(ParseCommandLine(engine, args, error)) << error;
    ::testing::internal::CaptureStderr();
    int status = RunEngineProcess(engine);
    err = ::testing::internal::GetCapturedStderr();
    return status;
  }
};

const char* const kSpinInSystem =
    "label SYSTEM_START\n"
    "wait frames: 3\n"
    "loop {\n"
    "  wait frames: 0\n"
    "}\n";

TEST_F(Watchdog, HeadlessRunOfALoopThatNeverYieldsEndsWithItsThreadFileAndLine) {
  // On the machine's real clock, with a low limit: the run ends (a hang would time the test out).
  Build({{"main.vts", kSpinInSystem}});
  HeadlessHost host;
  Engine engine(host);
  std::string err;
  EXPECT_EQ(Run(engine, {"--watchdog", "0.2"}, err), 1);
  EXPECT_NE(err.find("watchdog: script thread \"SYSTEM\""), std::string::npos) << err;
  EXPECT_NE(err.find("at main.vts line 4"), std::string::npos) << err;
  EXPECT_NE(err.find("ending the headless run"), std::string::npos) << err;
  EXPECT_TRUE(engine.life.halted_by_error);
}

TEST_F(Watchdog, NamesTheThreadThatSpinsAndItsOwnScriptFile) {
  Build({{"main.vts",
          "label SYSTEM_START\n"
          "thread path: \"worker\", label: \"spin\"\n"
          "loop {\n  wait frames: 1\n}\n"},
         {"spin.vts",
          "global int n\n"
          "label spin\n"
          "loop {\n"
          "  n += 1\n"
          "}\n"}});
  SteppedClockHost host;
  Engine engine(host);
  std::string err;
  EXPECT_EQ(Run(engine, {"--watchdog", "3"}, err), 1);
  EXPECT_NE(err.find("script thread \"worker\""), std::string::npos) << err;
  EXPECT_NE(err.find("at spin.vts line 4"), std::string::npos) << err;
}

TEST_F(Watchdog, OffWhenTheLimitIsZeroAndMalformedLimitsAreRefused) {
  Build({{"main.vts", "label SYSTEM_START\nloop {\n  wait frames: 1\n}\n"}});
  SteppedClockHost host;  // every frame's scripts "take" seconds: only a limit of 0 lets it run
  Engine engine(host);
  std::string err;
  EXPECT_EQ(Run(engine, {"--watchdog", "0"}, err), 3);
  EXPECT_EQ(err.find("watchdog"), std::string::npos) << err;
  for (const char* bad : {"-1", "x", "", "1s"}) {
    HeadlessHost h;
    Engine e(h);
    std::string error;
    EXPECT_FALSE(ParseCommandLine(e, {"veltan", "--watchdog", bad}, error)) << bad;
    EXPECT_NE(error.find("--watchdog"), std::string::npos);
  }
}

TEST_F(Watchdog, WindowReportsOnceAndKeepsTheFourCornerStop) {
  Build({{"main.vts", kSpinInSystem}}, "screen = 320 x 240\ndebug = yes\n");
  SteppedClockHost host;
  host.SetHeadless(false);
  Engine engine(host);
  std::string err;
  // The default answer of the corner stop's question is Yes: the run ends normally.
  EXPECT_EQ(Run(engine, {"--watchdog", "3"}, err), 0);
  EXPECT_GT(host.corners.cursor_reads, 10);
  size_t first = err.find("watchdog: script thread \"SYSTEM\"");
  ASSERT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find("watchdog", first + 1), std::string::npos) << "reported twice: " << err;
  EXPECT_NE(err.find("at main.vts line 4"), std::string::npos) << err;
  EXPECT_EQ(err.find("ending the headless run"), std::string::npos) << err;
  EXPECT_FALSE(engine.life.halted_by_error);
}

}  // namespace
}  // namespace vt::vtcom::test
