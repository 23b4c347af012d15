// Watch mode end to end: a headless engine runs a game from a development layout (the real
// compiler copied into the game folder); the test edits the source between frames and sees the
// recompiled game start again, a compile error leave the running game alone, and the snapshot
// notice what changed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "devtools/compiler_link.h"
#include "core/engine.h"
#include "app/lifecycle.h"
#include "app/watch_mode.h"
#include "platform/headless/headless_host.h"
#include "support/test_folder.h"
#include "vm/variables.h"
#include "window/main_window.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Variable 1000 is the first global: the game's version; 1001 counts its frames.
std::string Game(int version) {
  return "global int version = " + std::to_string(version) +
         "\nglobal int frames = 0\nlabel SYSTEM_START\nloop {\n  frames += 1\n  wait frames: 1\n}\n";
}

struct WatchModeTest : ::testing::Test {
  TestFolder dir;
  HeadlessHost host;
  Engine engine{host};
  WatchMode watch;

  void SetUp() override {
    host.dialogs().SetQuiet(true);
    dir.Write("project.vtp", "screen = 160 x 120\nscripts = main.vts\n");
    dir.Write("main.vts", Game(1));
    PlaceCompiler();
    std::string error;
    ASSERT_TRUE(ParseCommandLine(engine, {"veltan", "--headless", "--watch", "--game", dir.path()}, error)) << error;
    ASSERT_EQ(StartEngine(engine), 0);
  }
  void TearDown() override { ShutdownEngine(engine); }
  // The development layout: the real compiler copied into the game folder.
  virtual void PlaceCompiler() {
    fs::create_directories(dir.path() + "system/VTCom");
    fs::copy_file(fs::path(VELTAN_BINARY_DIR) / "vtcom", dir.path() + kCompilerPath);
  }

  int64_t Var(int n) { return GetIntElement(engine, n, 0); }

  // Runs frames (and the watch step between them) until `done` holds; false after 20 s of
  // real time. The watch waits for files to settle in real time, so frames alone are not enough.
  bool RunUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (FrameTick(engine) != 0) return false;
      if (WatchStep(engine, watch) < 0) return false;
      if (done()) return true;
    }
    return false;
  }
};

// The layout `vtcom new` makes: sources and project file only, the compiler installed elsewhere
// (beside the engine; here named by VELTAN_VTCOM, since the test binary has no vtcom beside it).
struct WatchNewProjectTest : WatchModeTest {
  void PlaceCompiler() override { setenv("VELTAN_VTCOM", (fs::path(VELTAN_BINARY_DIR) / "vtcom").c_str(), 1); }
  void TearDown() override {
    WatchModeTest::TearDown();
    unsetenv("VELTAN_VTCOM");
  }
};

TEST_F(WatchNewProjectTest, TheFolderVtcomNewMakesIsWatchedWithTheInstalledCompiler) {
  EXPECT_FALSE(fs::exists(dir.path() + kCompilerPath));
  ASSERT_TRUE(StartWatching(engine, watch));
  ASSERT_TRUE(RunUntil([&] { return Var(1001) >= 5; }));
  EXPECT_EQ(Var(1000), 1);
  dir.Write("main.vts", Game(2));
  ASSERT_TRUE(RunUntil([&] { return watch.restarts == 1; }));
  EXPECT_EQ(Var(1000), 2);
}

TEST_F(WatchModeTest, AnEditedSourceRestartsTheGameAndACompileErrorLeavesItRunning) {
  ASSERT_TRUE(StartWatching(engine, watch));
  ASSERT_TRUE(RunUntil([&] { return Var(1001) >= 20; }));
  EXPECT_EQ(Var(1000), 1);
  EXPECT_EQ(watch.restarts, 0);  // nothing changed yet: no restart

  dir.Write("main.vts", Game(2));
  ASSERT_TRUE(RunUntil([&] { return watch.restarts == 1; }));
  EXPECT_EQ(Var(1000), 2);
  EXPECT_LT(Var(1001), 3);  // started again from SYSTEM_START
  EXPECT_TRUE(host.windows().window_exists());

  // A broken source: reported, and the game that runs goes on.
  dir.Write("main.vts", "label SYSTEM_START\nundeclared = 1\n");
  ASSERT_TRUE(RunUntil([&] { return watch.failed_compiles == 1; }));
  EXPECT_NE(watch.last_messages.find("main.vts:2:"), std::string::npos) << watch.last_messages;
  int64_t before = Var(1001);
  ASSERT_TRUE(RunUntil([&] { return Var(1001) >= before + 5; }));
  EXPECT_EQ(Var(1000), 2);
  EXPECT_EQ(engine.life.quit_flag, 0);

  // Mended: the next save compiles and restarts.
  dir.Write("main.vts", Game(3));
  ASSERT_TRUE(RunUntil([&] { return watch.restarts == 2; }));
  EXPECT_EQ(Var(1000), 3);
}

TEST(SourceSnapshot, SeesSourcesAddedChangedAndRemovedButNotOtherFiles) {
  TestFolder dir;
  dir.Write("project.vtp", "x");
  dir.Write("a.vts", "1");
  dir.Write("art/b.VTS", "1");
  SourceSnapshot first = TakeSourceSnapshot(dir.path());
  ASSERT_EQ(first.size(), 3u);
  // Files that are not sources, and sources in vtbin or hidden folders, are not watched.
  dir.Write("art/fish.png", "png");
  dir.Write("vtbin/old.vts", "1");
  dir.Write(".git/x.vts", "1");
  EXPECT_EQ(TakeSourceSnapshot(dir.path()), first);
  dir.Write("a.vts", "12");
  EXPECT_NE(TakeSourceSnapshot(dir.path()), first);
  dir.Write("a.vts", "1");
  fs::remove(dir.path() + "art/b.VTS");
  EXPECT_EQ(TakeSourceSnapshot(dir.path()).size(), 2u);
  EXPECT_TRUE(TakeSourceSnapshot(dir.path() + "missing").empty());
}

TEST(WatchModeStart, OutsideTheDevelopmentLayoutNothingIsWatched) {
  HeadlessHost host;
  Engine engine(host);
  WatchMode watch;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(StartWatching(engine, watch));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("--watch needs the development layout"), std::string::npos);
  EXPECT_EQ(WatchStep(engine, watch), 0);
}

}  // namespace
}  // namespace vt
