// The text window end to end: scripts compiled by vtcom bind a layer, set the font and type a
// message; the composed screen is compared with a picture drawn here from the glyph cells.
// Then the commands' queries and their errors.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/graphics.h"
#include "graphics/layer_tree.h"
#include "support/bmp_fixture.h"
#include "support/compiled_game.h"
#include "text/message_window.h"
#include "text_fixture.h"
#include "vm/script_system.h"
#include "vm/variables.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

constexpr int kW = 160, kH = 64;

struct MessageCommands : CompiledGame {
  void SetUp() override {
    CompiledGame::SetUp();
    host.dialogs().KeepMessageBoxes(true);
    project = "screen = " + std::to_string(kW) + " x " + std::to_string(kH) + "\n";
    dir.Write("box.bmp", Bmp24(kW, kH, 0u));  // black
  }
  ErrorCode LastError() const { return engine->errors.history.empty() ? 0 : engine->errors.history.back().first; }
};

// Plain overwrite drawing: each character's box turns opaque black, its ink the colour, so
// the screen is black except the ink, wherever the layer covers it.
TEST_F(MessageCommands, TypedTextOnScreenMatchesTheGlyphCells) {
  ASSERT_EQ(RunProgram("",
                       "layer_set path: \"box\", image: \"box.bmp\", priority: 1, visible: 1\n"
                       "font_settings antialias: 0, colour1: 0x00FF80, size: 24, height: 24\n"
                       "message_window layer: \"box\", char_delay: 0\n"
                       "> あいAB漢\n",
                       4),
            3)
      << engine->errors.last_text;
  ASSERT_EQ(engine->text.message.x, 24 + 24 + 12 + 12 + 24);
  std::vector<uint8_t> want(size_t(kW) * kH * 4);
  for (size_t i = 0; i < want.size(); i += 4) want[i + 3] = 255;
  int x = 0;
  for (const char* ch : {"あ", "い", "A", "B", "漢"}) {
    const GlyphMetrics g = RenderGlyph(*engine, Sjis(ch), 24, 24, false, false);
    ASSERT_TRUE(DrawGlyphCell(*engine->text.fonts.cell, {want.data(), kW, kH}, 24, 24, 0x00FF80, -1, x, 0, false));
    x += g.advance;
  }
  ScreenImage screen = ScreenBuffer(*engine, 0);
  ASSERT_TRUE(screen.pixels);
  int wrong = 0, ink = 0;
  for (int i = 0; i < kW * kH; ++i) {
    const uint8_t* got = screen.pixels + 4 * i;
    const uint8_t* w = want.data() + 4 * i;
    ink += w[1] != 0;
    if ((got[0] != w[0] || got[1] != w[1] || got[2] != w[2]) && ++wrong <= 5)
      ADD_FAILURE() << "(" << i % kW << ", " << i / kW << ") got " << int(got[0]) << "," << int(got[1])
                    << "," << int(got[2]) << " want " << int(w[0]) << "," << int(w[1]) << "," << int(w[2]);
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(ink, 100);  // the text is really there
  EXPECT_EQ(engine->text.message.click_wait, 1);  // and the thread waits at the message's end
}

// "\n" in a message line is the window's new line, not a character.
TEST_F(MessageCommands, LineBreakInAMessageMovesThePen) {
  ASSERT_EQ(RunProgram("",
                       "layer_set path: \"box\", image: \"box.bmp\", priority: 1, visible: 1\n"
                       "font_settings size: 24, height: 30\n"
                       "message_window layer: \"box\"\n"
                       "> あ\\nいう\n"),
            3)
      << engine->errors.last_text;
  EXPECT_EQ(engine->text.message.x, 48);
  EXPECT_EQ(engine->text.message.y, 30);
  EXPECT_EQ(engine->text.message.text_length, 6);
}

// The reader's side, frame by frame: the script machine runs once per frame on the virtual
// clock while the test plays the Enter key into the key table (as the input polling does each
// frame). The lines are typed, each waits for its press, and the script goes on after the last.
TEST_F(MessageCommands, EnterAdvancesTypedMessagesFrameByFrame) {
  ASSERT_TRUE(WriteCompiledGame(
      dir.path(),
      {{"main.vts",
        "global int done = 0\nlabel SYSTEM_START\n"
        "layer_set path: \"box\", image: \"box.bmp\", priority: 1, visible: 1\n"
        "font_settings size: 24, height: 24\n"
        "message_window layer: \"box\", char_delay: 40, advance1: 13, end_page_clear: 0, end_line_break: 1\n"
        "> あい\n> う\ndone = 1\n" +
            std::string(kIdleLoop)}},
      project));
  std::string error;
  engine = std::make_unique<Engine>(host);
  ASSERT_TRUE(ParseCommandLine(*engine, {"veltan", "--headless", "--game", dir.path()}, error)) << error;
  ASSERT_EQ(StartEngine(*engine), 0);
  Engine& e = *engine;
  const MessageState& m = e.text.message;
  KeySlot& enter = e.input.keys[13];
  uint32_t now = host.clock().NowMs();
  auto frame = [&](int64_t counter) {
    enter.counter = counter;
    now += 16;
    host.clock().SetNowMs(now);
    RunScriptThreads(e);
  };
  frame(-1);  // the message is queued and the thread starts waiting
  EXPECT_EQ(m.text_pos, 0);
  frame(-2);
  EXPECT_EQ(m.text_pos, 2);  // the first character at once
  frame(-3);
  frame(-4);
  EXPECT_EQ(m.text_pos, 2);
  frame(-5);
  EXPECT_EQ(m.text_pos, 4);  // the second 40 ms after it, at the next frame
  EXPECT_EQ(m.click_wait, 1);
  frame(2);  // held from before: no advance
  EXPECT_EQ(m.click_wait, 1);
  frame(1);  // went down this frame
  EXPECT_EQ(m.click_wait, 0);
  frame(2);  // the new line runs, the thread goes on and queues the next message
  EXPECT_EQ(m.y, 24);
  frame(-1);
  EXPECT_EQ(m.x, 24);  // "う" at the start of the new line
  EXPECT_EQ(m.click_wait, 1);
  EXPECT_EQ(GetIntElement(e, kFirstUserVariable, 0), 0);
  frame(1);
  frame(-1);
  EXPECT_EQ(GetIntElement(e, kFirstUserVariable, 0), 1);
  ShutdownEngine(e);
}

TEST_F(MessageCommands, QueriesReadTheStyleAndTheWindow) {
  ASSERT_EQ(RunProgram("global int r[12]\nglobal text name\n",
                       "font_settings size: 30, height: 28, colour1: 0x102030, bold: 1\n"
                       "font_settings colour1 += 0x000001, size -= 400\n"
                       "font_settings slot: 3, size: 10\n"
                       "font_query size, result: r[0]\n"
                       "font_query height, result: r[1]\n"
                       "font_query colour1, result: r[2]\n"
                       "font_query count: 1, result: r[3]\n"
                       "font_query name: 1, result: name\n"
                       "font_query proportional: 1, result: r[4]\n"
                       "font_query advance, char: \"漢\", result: r[5]\n"
                       "font_query bold, result: r[6]\n"
                       "message_window end_click_wait: 0, char_delay: 10\n"
                       "message_query end_click_wait, result: r[7]\n"
                       "message_query window_on, result: r[8]\n"),
            3)
      << engine->errors.last_text;
  auto r = [&](int i) { return GetIntElement(*engine, kFirstUserVariable, i); };
  EXPECT_EQ(r(0), 0);  // -= is held at the lower bound; slot 3 leaves the message style alone
  EXPECT_EQ(r(1), 28);
  EXPECT_EQ(r(2), 0x102031);
  EXPECT_EQ(r(3), FontCount(*engine));
  EXPECT_EQ(GetTextElement(*engine, kFirstUserVariable + 1, 0), Utf8ToSjisLossy("IPAGothic"));
  EXPECT_EQ(r(4), 0);
  EXPECT_EQ(r(5), 0);  // size 0: the fixed pitch advance is 0
  EXPECT_EQ(r(6), 1);
  EXPECT_EQ(r(7), 0);
  EXPECT_EQ(r(8), 1);
  EXPECT_EQ(engine->text.fonts.slots[3].size, 10);
  EXPECT_EQ(engine->text.fonts.current, 0);
}

TEST_F(MessageCommands, ValuesAreShownAsText) {
  ASSERT_EQ(RunProgram("global int n = -42\nglobal real f = 1.5\nglobal text t = \"a\\tb\"\n",
                       "message_window window_on: 0\n"
                       "message_value value: n\n"
                       "message_value value: f\n"
                       "message_value value: t\n"),
            3)
      << engine->errors.last_text;
  const MessageState& m = engine->text.message;
  EXPECT_EQ(std::string(m.text.data(), size_t(m.text_length)), "-421.500000a b");
}

TEST_F(MessageCommands, BadInputGivesTheNamedErrors) {
  struct Case {
    const char* body;
    ErrorCode code;
  } cases[] = {
      {"message_window layer: \"nothing\"\n", 101250},
      {"font_settings font: 0\n", 101010},
      {"font_settings font: 100000\n", 101240},
      {"global int r\nfont_query name: 1, font: 100000, result: r\n", 101240},
      {"global text t = \"\"\nglobal int i = 0\nwhile i < 17 {\n"
       "  t = t + \"0123456789012345678901234567890123456789012345678901234567890123\"\n  i += 1\n}\n"
       "message_value value: t\n", 102030},
      {"message_window window_on: 0\nloop {\n  message_text text: \"0123456789012345678901234567890123456789\"\n}\n", 102000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    RunProgram("", c.body);
    EXPECT_EQ(LastError(), c.code) << engine->errors.last_text;
    EXPECT_EQ(engine->life.halted_by_error, true);
  }
}

// An empty message and an unknown font name are no errors: nothing is queued, the font stays.
TEST_F(MessageCommands, EmptyTextAndUnknownFontNameAreHarmless) {
  ASSERT_EQ(RunProgram("global text name\n",
                       "font_settings font_name: \"No Such Family\"\n"
                       "message_text text: \"\"\n"
                       "font_query name: 1, result: name\n"),
            3)
      << engine->errors.last_text;
  EXPECT_EQ(GetTextElement(*engine, kFirstUserVariable, 0), Utf8ToSjisLossy("IPAGothic"));
  EXPECT_EQ(engine->text.message.code_count, 0);
}

// The documented way to clear the window at once: a queued page clear changes nothing until a
// message runs it, and an empty message with the end codes off runs it without a click.
TEST_F(MessageCommands, AQueuedPageClearWaitsForAMessageAndAnEmptyMessageRunsIt) {
  ASSERT_EQ(RunProgram("global int r[4]\n",
                       "layer_set path: \"box\", image: \"box.bmp\", priority: 1, visible: 1\n"
                       "font_settings size: 24, height: 24\n"
                       "message_window layer: \"box\", char_delay: 0, end_click_wait: 0, end_line_break: 0, "
                       "end_page_clear: 0\n"
                       "> あい\n"
                       "message_query x, result: r[0]\n"
                       "message_window page_clear: 1\n"
                       "message_query x, result: r[1]\n"
                       ">\n"
                       "message_query x, result: r[2]\n",
                       6),
            3)
      << engine->errors.last_text;
  auto r = [&](int i) { return GetIntElement(*engine, kFirstUserVariable, i); };
  EXPECT_EQ(r(0), 48);  // typed, and it stays: no page clear at its end
  EXPECT_EQ(r(1), 48);  // queued only
  EXPECT_EQ(r(2), 0);   // carried out by the empty message
  LayerNode* box = engine->text.message.layer;
  ASSERT_TRUE(box && box->record && box->record->pixels);
  const LayerRecord& rec = *box->record;
  bool clear = true;
  for (int i = 0; i < rec.width * rec.height && clear; ++i) clear = rec.pixels.bytes()[4 * i + 3] == 0;
  EXPECT_TRUE(clear);  // the whole layer is transparent
}

}  // namespace
}  // namespace vt
