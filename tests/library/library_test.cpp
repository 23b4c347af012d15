// The author's library (library/vn) driven as a player would: a small game compiled with it,
// run headless with input scripts. Choices taken by mouse and by keys, a save through the game
// menu's save screen and a load through the title's load screen in a second run, and skip mode
// passing the lines a first run read and stopping at the first unread one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/lifecycle.h"
#include "core/engine.h"
#include "driver.h"
#include "platform/headless/headless_host.h"
#include "support/bmp_fixture.h"
#include "support/test_folder.h"
#include "vm/variables.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// The game's globals come first, so they are variables 1000, 1001, ... in declaration order.
constexpr int kFirstGlobal = 1000;

class Library : public ::testing::Test {
 protected:
  TestFolder game;

  // Writes and compiles a 640 x 480 game whose main.vts declares `globals` and runs `story`.
  void Make(const std::string& globals, const std::string& story) {
    game.Write("project.vtp", "screen = 640 x 480\nscripts = main.vts\nlibraries = vn\n");
    game.Write("main.vts", globals + "label SYSTEM_START\ncall vn_start(640, 480, \"story\")\nlabel story\n" + story +
                               "loop {\n  wait frames: 1\n}\n");
    game.Write("bg.bmp", Bmp24(640, 480, 0x204080u));
    game.Write("hero.bmp", Bmp24(100, 200, 0xC08040u));
    vtcom::Diagnostics diag;
    auto files = vtcom::CompileProject(game.path(), diag, {game.path()});
    ASSERT_TRUE(files) << diag.Format();
    EXPECT_EQ(diag.Format(), "");
    std::string error;
    ASSERT_TRUE(vtcom::WriteFiles(*files, game.path(), error)) << error;
  }

  // One headless run of `frames` frames fed with `input`; the game's globals afterwards.
  struct Run {
    std::vector<int64_t> globals;
    int status = 0;
    int error = 0;
  };
  Run Play(const std::string& input, int frames, int globals) {
    game.Write("input.txt", input);
    HeadlessHost host;
    host.dialogs().SetQuiet(true);
    auto engine = std::make_unique<Engine>(host);
    std::string error;
    Run run;
    EXPECT_TRUE(ParseCommandLine(*engine, {"veltan", "--headless", "--game", game.path(), "--max-frames",
                                           std::to_string(frames), "--input-script", game.path() + "input.txt"},
                                 error))
        << error;
    run.status = RunEngineProcess(*engine);
    run.error = engine->errors.last_code;
    for (int i = 0; i < globals; ++i) run.globals.push_back(GetIntElement(*engine, kFirstGlobal + i, 0));
    return run;
  }
};

// Three choices of three buttons each; the buttons stand at x 107-533, the first at y 88, one
// every 52 pixels (40 high), since the screen is 640 x 480.
TEST_F(Library, ChoicesAnswerTheMouseTheDigitKeysAndTheArrows) {
  Make("global int first\nglobal int second\nglobal int third\n",
       "call scene(\"bg\", \"fade\", 200)\n"
       "call show(\"hero\", \"hero\", \"left\", \"dissolve\", 200)\n"
       "call say(\"Hero\", \"Which way?\")\n"
       "call choose(\"North\", \"East\", \"South\")\n"
       "first = $result_int[1]\n"
       "call choose(\"Red\", \"Green\", \"Blue\")\n"
       "second = $result_int[1]\n"
       "call choose(\"Tea\", \"Coffee\", \"Water\")\n"
       "third = $result_int[1]\n");
  const std::string input =
      "10 key down 1\n11 key up 1\n"                              // the title menu: Start
      "80 button down left\n81 button up left\n"                  // the line: shown at once
      "100 button down left\n101 button up left\n"                // and passed
      "130 move 320 150\n"                                        // over "East"
      "140 button down left\n141 button up left\n"
      "170 key down 3\n171 key up 3\n"                            // "Blue" by its digit
      "200 key down down\n201 key up down\n"                      // the highlight to "Tea"
      "210 key down down\n211 key up down\n"                      // then "Coffee"
      "220 key down enter\n221 key up enter\n";
  Run run = Play(input, 260, 3);
  EXPECT_EQ(run.error, 0);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.globals, (std::vector<int64_t>{2, 3, 2}));
  // The choices taken are remembered for the next run.
  EXPECT_TRUE(fs::exists(game.path() + "save/vn_taken.sd"));
}

// A save through Escape's game menu and its save screen (by mouse), then in a new run a load
// through the title's load screen: the story is replayed to the saved line unseen.
TEST_F(Library, ASaveAndALoadThroughTheScreensComeBackToTheSameLine) {
  Make("global int at_line\nglobal int shown\n",
       "at_line = 0\n"
       "call say(\"One.\")\nat_line = 1\n"
       "call say(\"Two.\")\nat_line = 2\n"
       "call choose(\"Left\", \"Right\")\nshown = $result_int[1]\n"
       "call say(\"Three.\")\nat_line = 3\n"
       "call say(\"Four.\")\nat_line = 4\n");
  // Start; pass "One." and "Two."; take "Right"; at "Three." open the game menu (Escape), take
  // Save (its second button, by key) and click the first slot of the save screen (x 99-600,
  // y 70-107 on this screen).
  Run first = Play(
      "10 key down 1\n11 key up 1\n"
      "60 key down enter\n61 key up enter\n"
      "80 key down enter\n81 key up enter\n"
      "100 key down 2\n101 key up 2\n"
      "150 key down escape\n151 key up escape\n"
      "170 key down 2\n171 key up 2\n"
      "200 move 350 88\n"
      "210 button down left\n211 button up left\n",
      260, 2);
  EXPECT_EQ(first.error, 0);
  EXPECT_EQ(first.globals, (std::vector<int64_t>{2, 2}));
  ASSERT_TRUE(fs::exists(game.path() + "save/vn_slot1.sd"));
  EXPECT_TRUE(fs::exists(game.path() + "save/vn_thumb1.png"));

  // A new run: Load on the title (its third button), then the first slot by key.
  Run second = Play(
      "10 key down 3\n11 key up 3\n"
      "40 key down 1\n41 key up 1\n",
      120, 2);
  EXPECT_EQ(second.error, 0);
  // Waiting at "Three." again, with the choice answered as before.
  EXPECT_EQ(second.globals, (std::vector<int64_t>{2, 2}));
}

// Skip mode (S) passes the lines an earlier run read and stops at the first one it did not.
TEST_F(Library, SkipPassesLinesReadInAnEarlierRunAndStopsAtUnreadOnes) {
  Make("global int reached\n",
       "reached = 0\n"
       "call say(\"Line one.\")\nreached = 1\n"
       "call say(\"Line two.\")\nreached = 2\n"
       "call say(\"Line three.\")\nreached = 3\n"
       "call say(\"Line four.\")\nreached = 4\n"
       "call say(\"Line five.\")\nreached = 5\n");
  // The first run reads two lines.
  Run first = Play(
      "10 key down 1\n11 key up 1\n"
      "60 key down enter\n61 key up enter\n"
      "90 key down enter\n91 key up enter\n",
      120, 1);
  EXPECT_EQ(first.error, 0);
  ASSERT_EQ(first.globals[0], 2);
  ASSERT_TRUE(fs::exists(game.path() + "save/vn_read.sd"));
  // The second starts again and turns skip on: it runs through the two read lines and waits
  // at the third, unread, line however long it is left.
  Run second = Play(
      "10 key down 1\n11 key up 1\n"
      "30 key down s\n31 key up s\n",
      200, 1);
  EXPECT_EQ(second.error, 0);
  EXPECT_EQ(second.globals[0], 2);
  // Without the earlier run's reading, skip stops at once.
  fs::remove(game.path() + "save/vn_read.sd");
  Run fresh = Play(
      "10 key down 1\n11 key up 1\n"
      "30 key down s\n31 key up s\n",
      200, 1);
  EXPECT_EQ(fresh.globals[0], 0);
}

}  // namespace
}  // namespace vt
