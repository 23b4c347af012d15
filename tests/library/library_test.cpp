// The author's library (library/vn) driven as a player would: a small game compiled with it,
// run headless with input scripts. Choices taken by mouse and by keys, a save through the game
// menu's save screen and a load through the title's load screen in a second run, and skip mode
// passing the lines a first run read and stopping at the first unread one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/lifecycle.h"
#include "core/engine.h"
#include "driver.h"
#include "graphics/layer_tree.h"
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

  // Writes and compiles a 640 x 480 game whose main.vts declares `globals`, runs `start` before
  // the library starts, and then `story`; `project` adds lines to project.vtp.
  void Make(const std::string& globals, const std::string& story, const std::string& start = "",
            const std::string& project = "") {
    game.Write("project.vtp", "screen = 640 x 480\nscripts = main.vts\nlibraries = vn\n" + project);
    game.Write("main.vts", globals + "label SYSTEM_START\n" + start + "call vn_start(640, 480, \"story\")\nlabel story\n" +
                               story + "loop {\n  wait frames: 1\n}\n");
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
  // `inspect` looks at the engine after the last frame, before it is taken down.
  Run Play(const std::string& input, int frames, int globals,
           const std::function<void(Engine&)>& inspect = {}) {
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
    if (inspect) inspect(*engine);
    return run;
  }
};

// The screen's layer `name`, or nullptr.
const LayerRecord* Layer(Engine& e, const std::string& name) {
  LayerNode* node = FindNode(e.graphics.layers.root, "W0/" + name, kSelectLeaf);
  return node && node->record && node->record->pixels ? node->record : nullptr;
}

// Where a layer's pixels that clearly differ from its background colour (the text drawn into it) lie:
// the rightmost column, and whether rows above and from `second_line` hold any.
struct Ink {
  int right = -1;
  bool top = false, bottom = false;
};
Ink InkOf(const LayerRecord& r, uint32_t background, int second_line) {
  Ink ink;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      uint32_t p;
      std::memcpy(&p, r.pixels.bytes() + (size_t(y) * size_t(r.width) + size_t(x)) * 4, 4);
      // The glyph boxes' blending leaves the background off by one or two levels: not ink.
      int diff = 0;
      for (int c = 0; c < 24; c += 8) diff = std::max(diff, std::abs(int((p >> c) & 255) - int((background >> c) & 255)));
      if (diff < 24) continue;
      ink.right = std::max(ink.right, x);
      (y < second_line ? ink.top : ink.bottom) = true;
    }
  return ink;
}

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

// Texts longer than their boxes: a line longer than the text window is shown a page at a time
// (nothing of it is lost: it takes a click per page), a long choice takes two lines of its
// button and one longer still ends in "...", in English and in Japanese, and nothing is drawn
// past a button's inner edge.
TEST_F(Library, LongTextsAreWrappedPagedOrCutToFitTheirBoxes) {
  std::string long_line;
  for (int i = 0; i < 12; ++i) long_line += "The night was long and the road was made of light. ";
  Make("global int pages\n",
       "pages = 0\n"
       "call say(\"Narrator\", \"" + long_line + "\")\n"
       "pages = 1\n"
       "call choose(\"A choice far too long for a single line of its button, so it takes two lines\", "
       "\"短い\", \"とても長い日本語の選択肢です。ボタンの幅に収まらないので二行に分けて表示され、"
       "三行目にかかる分は省略されます。\")\n");
  // Each page is shown whole by one Enter and passed by the next; the line needs more than one.
  std::string input = "10 key down 1\n11 key up 1\n";
  for (int f = 40; f < 240; f += 10)
    input += std::to_string(f) + " key down enter\n" + std::to_string(f + 1) + " key up enter\n";
  Run one_page = Play("10 key down 1\n11 key up 1\n40 key down enter\n41 key up enter\n"
                      "60 key down enter\n61 key up enter\n",
                      90, 1);
  EXPECT_EQ(one_page.error, 0);
  EXPECT_EQ(one_page.globals[0], 0) << "a long line passed after its first page";

  Run all = Play(input, 300, 1, [](Engine& e) {
    const uint32_t button = 0xC0283850u;  // vn_button_colour: the buttons' background
    for (int k = 1; k <= 3; ++k) {
      const LayerRecord* r = Layer(e, "vn_citem" + std::to_string(k));
      ASSERT_NE(r, nullptr) << k;
      EXPECT_EQ(r->height, 62) << "a long choice makes every button two lines high";
      // One line stands at rows 20-41 of a button 62 high; two at 9-30 and 31-52.
      Ink ink = InkOf(*r, button, 44);
      EXPECT_GT(ink.right, 16) << k;
      EXPECT_LE(ink.right, r->width - 16) << "button " << k << " drawn past its margin";
      EXPECT_TRUE(ink.top) << k;
      EXPECT_EQ(ink.bottom, k != 2) << "button " << k << ": one line for a short text, two for a long one";
    }
  });
  EXPECT_EQ(all.error, 0);
  EXPECT_EQ(all.globals[0], 1);
}

// The menus speak the project's language (messages = japanese) unless the game sets
// vn_language; the title menu and the settings screen, whose lines are built from parts.
TEST_F(Library, MenusFollowTheProjectsLanguageOrTheGamesChoice) {
  struct Case {
    const char* project;
    const char* start;
    const char* title;
    const char* settings;
  } cases[] = {
      {"", "", "Start", "Text speed: 30 ms a letter"},
      {"messages = japanese\n", "", "はじめから", "文字の速さ：30ミリ秒／字"},
      {"messages = japanese\n", "vn_language = \"en\"\n", "Start", "Text speed: 30 ms a letter"},
      {"", "vn_language = \"ja\"\n", "はじめから", "文字の速さ：30ミリ秒／字"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.project) + c.start);
    fs::remove_all(game.path() + "save");
    // A thread notes what the first button says on the title menu and then on the settings
    // screen (the title's fourth button).
    Make("global int title_ok\nglobal int settings_ok\n",
         "",
         std::string(c.start) + "thread path: \"probe\", label: \"probe\"\n"
         "goto go\nlabel probe\nloop {\n  wait frames: 1\n"
         "  if $frame_count == 20 { title_ok = vn_item_shown[1] == \"" + c.title + "\" }\n"
         "  if $frame_count == 60 { settings_ok = vn_item_shown[1] == \"" + c.settings + "\" }\n}\nlabel go\n",
         c.project);
    Run run = Play("40 key down 4\n41 key up 4\n", 70, 2);
    EXPECT_EQ(run.error, 0);
    EXPECT_EQ(run.globals, (std::vector<int64_t>{1, 1}));
  }
}

// A gamepad alone: the d-pad moves the highlight, A confirms and passes lines, Start opens the
// game menu and B closes it.
TEST_F(Library, AGamepadPlaysTheTitleTheLinesTheChoicesAndTheGameMenu) {
  Make("global int answer\nglobal int auto_on\nglobal int after_menu\n",
       "answer = 0\nafter_menu = 0\n"
       "call say(\"Pick one.\")\n"
       "call choose(\"Red\", \"Green\", \"Blue\")\n"
       "answer = $result_int[1]\n"
       "call say(\"A line.\")\n"
       "auto_on = vn_auto\n"
       "call say(\"Another line.\")\n"
       "after_menu = 1\n");
  auto down = [](int f) {
    return std::to_string(f) + " joy 0 axis y 65535\n" + std::to_string(f + 1) + " joy 0 axis y 32767\n";
  };
  // Buttons in input scripts count from 1: A is button 1, B button 2, Start button 8.
  auto press = [](int f, int b) {
    return std::to_string(f) + " joy 0 button " + std::to_string(b) + " down\n" + std::to_string(f + 1) +
           " joy 0 button " + std::to_string(b) + " up\n";
  };
  std::string input = "5 joy 0 attach\n" + down(10) + press(20, 1) +  // the title: Start
                      press(50, 1) + press(60, 1) +                    // the line: shown, passed
                      down(80) + down(90) + press(100, 1) +            // "Green"
                      press(130, 8);                                   // Start: the game menu
  for (int k = 0; k < 7; ++k) input += down(150 + 6 * k);             // to "Auto"
  input += press(200, 1) +                                             // auto on; the menu closes
           press(220, 8) + press(240, 2);                              // the menu again, B closes it
  Run run = Play(input, 600, 3);
  EXPECT_EQ(run.error, 0);
  EXPECT_EQ(run.globals[0], 2);
  EXPECT_EQ(run.globals[1], 1);
  // Auto mode passes the last lines on its own once the menu is gone.
  EXPECT_EQ(run.globals[2], 1);
}

// The gallery: pictures unlocked in one run are thumbnails on the gallery screen of the next
// (reached from the title menu), the others placeholders; its second page and a picture shown
// on the whole screen, by the arrow keys and Enter.
TEST_F(Library, TheGalleryShowsWhatAnEarlierRunUnlockedAndOpensItWhole) {
  const uint32_t colours[7] = {0x102030u, 0x20C040u, 0x304050u, 0x405060u, 0x506070u, 0x607080u, 0xE03010u};
  for (int i = 0; i < 7; ++i) game.Write("cg" + std::to_string(i + 1) + ".bmp", Bmp24(320, 240, colours[i]));
  std::string adds;
  for (int i = 1; i <= 7; ++i) adds += "call gallery_add(\"cg" + std::to_string(i) + "\", \"Picture " + std::to_string(i) + "\")\n";
  Make("", "call gallery_unlock(\"cg2\")\ncall gallery_unlock(\"cg7\")\ncall say(\"Done.\")\n", adds);
  Run first = Play("10 key down 1\n11 key up 1\n", 40, 0);
  EXPECT_EQ(first.error, 0);
  ASSERT_TRUE(fs::exists(game.path() + "save/vn_gallery.sd"));

  // The centre pixel of a layer, without its alpha.
  auto centre = [](Engine& e, const std::string& name) -> int64_t {
    const LayerRecord* r = Layer(e, name);
    if (!r) return -1;
    uint32_t p;
    std::memcpy(&p, r->pixels.bytes() + (size_t(r->height / 2) * size_t(r->width) + size_t(r->width / 2)) * 4, 4);
    return p & 0xFFFFFFu;
  };
  // The title's fourth button is Gallery. Page one: cg1 locked, cg2 a thumbnail.
  Run page_one = Play("10 key down 4\n11 key up 4\n", 40, 0, [&](Engine& e) {
    EXPECT_EQ(centre(e, "vn_gal_c1"), 0x283850) << "a locked picture is a placeholder";
    EXPECT_EQ(centre(e, "vn_gal_c2"), int64_t(colours[1]));
    EXPECT_EQ(Layer(e, "vn_gal_full"), nullptr);
  });
  EXPECT_EQ(page_one.error, 0);
  // Down, down: Previous page; right: Next page; Enter. Then up, up, left: the first picture
  // of page two (cg7); Enter shows it on the whole screen.
  auto key = [](int f, const char* k) {
    return std::to_string(f) + " key down " + k + "\n" + std::to_string(f + 1) + " key up " + k + "\n";
  };
  std::string input = key(10, "4") + key(30, "right") + key(40, "down") + key(50, "down") + key(60, "right") +
                      key(70, "enter") + key(90, "up") + key(100, "up") + key(110, "left") + key(120, "enter");
  Run page_two = Play(input, 150, 0, [&](Engine& e) {
    const LayerRecord* full = Layer(e, "vn_gal_full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->width, 640);
    EXPECT_EQ(centre(e, "vn_gal_full"), int64_t(colours[6]));
    EXPECT_EQ(Layer(e, "vn_gal_c2"), nullptr) << "page two holds one picture";
  });
  EXPECT_EQ(page_two.error, 0);
}

// vtcom checks the pictures and sounds a game names in the library's calls, at the game's line:
// a misspelt background or voice warns, the lines' own texts and names that exist do not.
TEST_F(Library, ThePicturesAndSoundsNamedInLibraryCallsAreCheckedWhenCompiling) {
  game.Write("project.vtp", "screen = 640 x 480\nscripts = main.vts\nlibraries = vn\n");
  game.Write("bg.bmp", Bmp24(64, 48, 0x204080u));
  game.Write("main.vts",
             "label SYSTEM_START\ncall vn_start(640, 480, \"story\", \"bg\")\nlabel story\n"
             "call scene(\"bg\")\n"
             "call scene(\"bgg\", \"fade\")\n"
             "call say(\"Yuki\", \"No such picture.\", \"voice/yuki_1\")\n"
             "call gallery_add(\"cg_missing\")\n");
  vtcom::Diagnostics diag;
  auto files = vtcom::CompileProject(game.path(), diag, {game.path()});
  ASSERT_TRUE(files) << diag.Format();
  const std::string report = diag.Format();
  EXPECT_NE(report.find("main.vts:5:12: warning: the image 'bgg'"), std::string::npos) << report;
  EXPECT_NE(report.find("main.vts:6:38: warning: the sound 'voice/yuki_1'"), std::string::npos) << report;
  EXPECT_NE(report.find("main.vts:7:18: warning: the image 'cg_missing'"), std::string::npos) << report;
  EXPECT_EQ(report.find("'bg'"), std::string::npos) << report;
  EXPECT_EQ(report.find("fade"), std::string::npos) << report;
  EXPECT_EQ(report.find("No such"), std::string::npos) << report;
}

}  // namespace
}  // namespace vt
