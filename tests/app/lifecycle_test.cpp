// Start-up switches and failures, the command line, the close modes and the recorded window
// requests.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/bytes.h"
#include "core/engine.h"
#include "app/lifecycle.h"
#include "app/single_instance.h"
#include "support/test_folder.h"
#include "platform/headless/headless_host.h"
#include "platform/system_desktop.h"
#include "window/main_window.h"

namespace vt {
namespace {

// Records the programs the engine starts instead of starting them; `refuse` makes every start
// fail, as when the program is not installed.
struct ProgramRecordingDesktop : SystemDesktop {
  // Every requested argv is recorded, even when `refuse` makes the start fail.
  std::vector<std::vector<std::string>> started;
  bool refuse = false;
  bool StartProcess(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    return !refuse;
  }
};
// `programs` refers to the desktop that Replace installed, so tests can read what the engine asked
// it to start.
struct ProgramRecordingHost : HeadlessHost {
  ProgramRecordingDesktop& programs = Replace<ProgramRecordingDesktop>();
};

// `host` is declared before `engine`, so it is built first; the engine is constructed with a
// reference to it.
struct LifecycleTest : ::testing::Test {
  ProgramRecordingHost host;
  Engine engine{host};
  TestFolder dir;
  // Quiet, kept message boxes let tests read `shown_boxes()` without output reaching the terminal.
  void SetUp() override {
    host.dialogs().SetQuiet(true);
    host.dialogs().KeepMessageBoxes(true);
  }
  // Callers pass only switches. For example, Run({"/VTCFG"}) parses {"veltan", "--headless",
  // "--game", dir, "/VTCFG"}.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "veltan");
    args.insert(args.begin() + 1, {"--headless", "--game", dir.path()});
    std::string error;
    EXPECT_TRUE(ParseCommandLine(engine, args, error)) << error;
    return RunEngineProcess(engine);
  }
};

// Switches are matched without regard to case: /VTCFG here, /vtcfg and /Info below.
TEST_F(LifecycleTest, SettingsSwitchStartsTheSettingsProgramForThisGameWithoutAWindow) {
  EXPECT_EQ(Run({"/VTCFG"}), 0);
  EXPECT_FALSE(host.windows().window_exists());
  EXPECT_TRUE(host.dialogs().shown_boxes().empty());
  ASSERT_EQ(host.programs.started.size(), 1u);
  const std::vector<std::string>& argv = host.programs.started[0];
  ASSERT_EQ(argv.size(), 4u);
  EXPECT_NE(argv[0].find("veltan-settings"), std::string::npos);
  // argv[1] is not checked. Only the program, the "--game" option and the folder are pinned.
  EXPECT_EQ(argv[2], "--game");
  // The C runtime on Windows cannot ask about a folder named with a separator at its end; the
  // folder's own "." entry can be asked about everywhere.
  EXPECT_TRUE(std::filesystem::equivalent(argv[3] + ".", dir.path() + ".")) << argv[3];
}

// A failed start still ends with status 0 and no window, but one message box names the program
// that could not start.
TEST_F(LifecycleTest, SettingsProgramThatCannotStartIsExplained) {
  host.programs.refuse = true;
  EXPECT_EQ(Run({"/vtcfg"}), 0);
  EXPECT_FALSE(host.windows().window_exists());
  ASSERT_EQ(host.dialogs().shown_boxes().size(), 1u);
  EXPECT_NE(host.dialogs().shown_boxes()[0].text.find("veltan-settings"), std::string::npos);
}

TEST_F(LifecycleTest, InfoSwitchShowsTheLicenceNotice) {
  EXPECT_EQ(Run({"/Info"}), 0);
  ASSERT_EQ(host.dialogs().shown_boxes().size(), 1u);
  EXPECT_EQ(host.dialogs().shown_boxes()[0].caption, "License Information");
}

// The test folder has no vtbin/vtcfg.vbn, so start-up stops with error 104060 before any window
// exists.
TEST_F(LifecycleTest, MissingProjectConfigurationStopsStartUpWithStatusOne) {
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(engine.errors.last_code, 104060);
  EXPECT_FALSE(host.windows().window_exists());
}

// A damaged project configuration is met before the message file is read: the engine's own
// text names the error's number and the file.
TEST_F(LifecycleTest, DamagedProjectConfigurationIsExplainedWithItsNumberAndFile) {
  // Lays out 16 zero bytes, then the width, a height of 480 and 40 zero bytes. The 16-bit title
  // length therefore sits at offset 64, followed by the title.
  auto config = [](int32_t width, const std::string& title) {
    ByteWriter out;
    out.Zeros(16);
    out.U32(uint32_t(width));
    out.U32(480);
    out.Zeros(40);
    out.U16(uint16_t(title.size()));
    out.Raw(title.data(), title.size());
    return out.bytes();
  };
  // Cut to 40 bytes, the file ends before the title length at offset 64.
  std::vector<uint8_t> cut = config(640, "title");
  cut.resize(40);
  const struct {
    std::vector<uint8_t> bytes;
    ErrorCode code;
  } cases[] = {{config(1, "t"), 901020}, {cut, 901020}, {config(640, std::string(129, 'a')), 901000}};
  // Each case gets a fresh host and engine, so boxes and error codes from an earlier case cannot
  // be counted again.
  for (const auto& c : cases) {
    HeadlessHost fresh_host;
    fresh_host.dialogs().SetQuiet(true);
    fresh_host.dialogs().KeepMessageBoxes(true);
    Engine fresh{fresh_host};
    dir.Write("vtbin/vtcfg.vbn", c.bytes);
    std::vector<std::string> args = {"veltan", "--headless", "--game", dir.path()};
    std::string error;
    ASSERT_TRUE(ParseCommandLine(fresh, args, error)) << error;
    EXPECT_EQ(RunEngineProcess(fresh), 1);
    EXPECT_EQ(fresh.errors.last_code, c.code);
    ASSERT_EQ(fresh_host.dialogs().shown_boxes().size(), 1u);
    const std::string& text = fresh_host.dialogs().shown_boxes()[0].text;
    // The box text is checked for the code's digits and the backslash-separated path of the
    // configuration file.
    EXPECT_NE(text.find(std::to_string(c.code)), std::string::npos) << text;
    EXPECT_NE(text.find("vtbin\\vtcfg.vbn"), std::string::npos) << text;
  }
}

TEST(CommandLine, OptionsAndScriptArguments) {
  HeadlessHost host;
  Engine e(host);
  std::string error;
  // An absolute folder on this system; the game folder is its "/"-separated form with one "/" at
  // the end, however the folder was given.
#ifdef _WIN32
  const std::string root = "C:/";
#else
  const std::string root = "/";
#endif
  ASSERT_TRUE(ParseCommandLine(e, {"veltan", "--game", root + "tmp/x", "--max-frames", "5", "--screenshot",
                                   "3:/tmp/s.png", "a", "b", "c", "d", "e", "f", "g", "h", "i"}, error));
  EXPECT_EQ(e.options.game_dir, root + "tmp/x/");
  // A trailing separator, a "." part and a doubled separator all come out as the same game folder.
  for (const std::string& given : {root + "tmp/x/", root + "tmp/./x//"}) {
    Engine f(host);
    ASSERT_TRUE(ParseCommandLine(f, {"veltan", "--game", given}, error)) << error;
    EXPECT_EQ(f.options.game_dir, root + "tmp/x/") << given;
  }
#ifdef _WIN32
  Engine native(host);
  ASSERT_TRUE(ParseCommandLine(native, {"veltan", "--game", "C:\\tmp\\x\\"}, error)) << error;
  EXPECT_EQ(native.options.game_dir, "C:/tmp/x/");
#endif
  EXPECT_EQ(e.options.max_frames, 5);
  ASSERT_EQ(e.options.screenshots.size(), 1u);
  EXPECT_EQ(e.options.screenshots[0].first, 3);
  EXPECT_EQ(e.life.arg_count, 8);
  EXPECT_EQ(e.life.arg_texts[0], "veltan");
  // A switch with a missing or malformed value fails the parse, and so does an unknown switch.
  for (const char* bad : {"--max-frames", "--screenshot", "--bogus"}) {
    Engine f(host);
    EXPECT_FALSE(ParseCommandLine(f, {"veltan", bad, "x"}, error)) << bad;
  }
}

struct WindowRequestTest : ::testing::Test {
  HeadlessHost host;
  Engine engine{host};
  void SetUp() override {
    host.dialogs().SetQuiet(true);
    host.dialogs().KeepMessageBoxes(true);
    // CreateMainWindow must return 1 here, so every request test starts with a main window.
    ASSERT_EQ(CreateMainWindow(engine), 1);
  }
  // Sends the CloseRequest event through the same HandleEvent path the host's events take.
  void Close() {
    HostEvent ev;
    ev.type = HostEvent::Type::CloseRequest;
    HandleEvent(engine, ev);
  }
};

TEST_F(WindowRequestTest, CloseModes) {
  // 1: asks; "No" keeps the game running and records nothing for the script.
  engine.windows.windows[0].close_mode = 1;
  // The answers 7 ("No") and 6 ("Yes") follow the Win32 MessageBox result values.
  host.dialogs().AnswerNextMessageBox(7);
  Close();
  EXPECT_EQ(engine.life.running, 1);
  EXPECT_EQ(engine.windows.close_requested, 0);
  ASSERT_EQ(host.dialogs().shown_boxes().size(), 1u);
  EXPECT_EQ(host.dialogs().shown_boxes()[0].text, "終了します。よろしいですか？");
  // 0: only recorded.
  engine.windows.windows[0].close_mode = 0;
  Close();
  EXPECT_EQ(engine.life.running, 1);
  EXPECT_EQ(engine.windows.close_requested, 1);
  // 1 answered "Yes": ends the run.
  engine.windows.windows[0].close_mode = 1;
  host.dialogs().AnswerNextMessageBox(6);
  Close();
  // Only the confirmed close clears `running` and sets `quit_flag`, and the window is gone
  // afterwards.
  EXPECT_EQ(engine.life.running, 0);
  EXPECT_EQ(engine.life.quit_flag, 1);
  EXPECT_FALSE(host.windows().window_exists());
}

TEST_F(WindowRequestTest, DroppedFilesReplaceTheEarlierList) {
  HostEvent ev;
  ev.type = HostEvent::Type::DropFiles;
  ev.files = {"/a", "/b"};
  HandleEvent(engine, ev);
  ev.files = {"/x", "/y", "/z"};
  HandleEvent(engine, ev);
  // The second drop replaces the first list rather than being appended to it.
  EXPECT_EQ(engine.windows.dropped_files, (std::vector<std::string>{"/x", "/y", "/z"}));
}

// The lock is keyed by the runtime folder and the key string. A refused second Acquire leaves a
// raise request for the first holder, while a different key is granted its own lock.
TEST(SingleInstance, SecondCopyOfTheSameGameGivesWayAndAsksTheFirstToRaise) {
  TestFolder runtime;
  SingleInstance first;
  ASSERT_TRUE(first.Acquire(runtime.path(), "/games/a:veltan"));
  SingleInstance second;
  EXPECT_FALSE(second.Acquire(runtime.path(), "/games/a:veltan"));
  EXPECT_TRUE(first.PollRaiseRequest());
  SingleInstance other_game;
  EXPECT_TRUE(other_game.Acquire(runtime.path(), "/games/b:veltan"));
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// Clock 0 starts at a base of 500 and clock 1 is stopped. UpdateInactivePause acts on the
// activation that HandleEvent recorded.
TEST_F(WindowRequestTest, InactiveWindowPausesScriptsAndThePlayClocks) {
  engine.life.keep_running_when_inactive = 0;
  engine.life.play_clock_base[0] = 500;
  engine.life.play_clock_running[1] = 0;
  HostEvent ev;
  ev.type = HostEvent::Type::Deactivated;
  HandleEvent(engine, ev);
  UpdateInactivePause(engine);
  EXPECT_EQ(engine.life.script_paused, 1);
  host.clock().Advance(700);
  ev.type = HostEvent::Type::Activated;
  HandleEvent(engine, ev);
  UpdateInactivePause(engine);
  EXPECT_EQ(engine.life.script_paused, 0);
  // The 700 ms spent inactive are added to the running clock's base (500 + 700 = 1200), so that
  // stretch is not counted as play time.
  EXPECT_EQ(engine.life.play_clock_base[0], 1200u);
  EXPECT_EQ(engine.life.play_clock_base[1], 0u);  // a stopped clock is left alone
  // With keep-running on, nothing pauses.
  engine.life.keep_running_when_inactive = 1;
  ev.type = HostEvent::Type::Deactivated;
  HandleEvent(engine, ev);
  UpdateInactivePause(engine);
  EXPECT_EQ(engine.life.script_paused, 0);
}

}  // namespace
}  // namespace vt
