// The text window's typewriter on the virtual clock: character delays and catch-up after a
// stall, skip and advance inputs read from the key table, the Japanese line-breaking rules and
// a full window, and the wait hook releasing its thread.
#include <gtest/gtest.h>

#include <string>

#include "text/message_window.h"
#include "text_fixture.h"
#include "vm/script_thread.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

class Typewriter : public TextEngine {
 protected:
  MessageState& m = e.text.message;
  ScriptThread thread;

  void SetUp() override {
    TextEngine::SetUp();
    FontSlot& s = CurrentFontSlot(e);  // IPAGothic: fixed pitch, so advances are the size
    s.size = 24;
    s.height = 24;
    m.size = m.height = 24;
  }
  void Bind(int w, int h) { m.layer = MakeLayer(w, h); }
  void Queue(const char* utf8) { ASSERT_TRUE(QueueMessageText(m, Utf8ToSjisLossy(utf8))); }
  // What MESSAGE_END queues with its defaults, and the wait it starts.
  void EndMessage() {
    for (char c : {kCodeClickWait, kCodeNewLine, kCodePageClear, kCodeEnd}) ASSERT_TRUE(QueueMessageCode(m, c));
    thread.input_wait = 1;
  }
  void At(uint32_t ms) {
    host.clock().SetNowMs(ms);
    TypewriterStep(e);
  }
  int32_t Drawn() const { return m.text_pos; }
  void Hook(uint32_t ms) {
    host.clock().SetNowMs(ms);
    MessageWaitHook(e, thread);
  }
  std::string Repeat(const char* utf8, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += utf8;
    return s;
  }
};

// Delay 40: a double-byte character every 40 ms, a single-byte one every 20 ms; the first of a
// queue is drawn at once.
TEST_F(Typewriter, CharactersFollowTheirDelays) {
  Bind(640, 200);
  m.char_delay = 40;
  Queue("あいab");
  At(1000);
  EXPECT_EQ(Drawn(), 2);
  At(1039);
  EXPECT_EQ(Drawn(), 2);
  At(1040);
  EXPECT_EQ(Drawn(), 4);
  At(1059);
  EXPECT_EQ(Drawn(), 4);
  At(1060);
  EXPECT_EQ(Drawn(), 5);
  At(1080);
  EXPECT_EQ(Drawn(), 6);
  EXPECT_EQ(m.x, 24 + 24 + 12 + 12);
}

// A 200 ms stall is caught up at once, and the clock moves by the delays, not to now.
TEST_F(Typewriter, StallIsCaughtUpWithoutDrift) {
  Bind(640, 200);
  m.char_delay = 40;
  Queue("あいうえおかき");
  At(1000);
  At(1200);  // five delays have passed
  EXPECT_EQ(Drawn(), 2 * 6);
  EXPECT_EQ(m.clock, 1200u);
  At(1239);
  EXPECT_EQ(Drawn(), 2 * 6);
  At(1240);
  EXPECT_EQ(Drawn(), 2 * 7);
}

TEST_F(Typewriter, SkipInputDrawsThePageAndPassesClickWaits) {
  Bind(640, 200);
  m.char_delay = 100;
  m.inputs[0] = 13;  // advance: Enter
  m.inputs[4] = 17;  // skip: Ctrl
  Queue("あいうえお");
  EndMessage();
  Hook(1000);
  EXPECT_EQ(Drawn(), 2);
  e.input.keys[17].counter = 1;  // skip held from this frame on
  Hook(1001);
  EXPECT_EQ(Drawn(), 10);
  // Everything up to the click wait was drawn; the skip input passes the wait on the same pass.
  EXPECT_EQ(thread.input_wait, 1);
  e.input.keys[17].counter = 2;
  Hook(1002);
  EXPECT_EQ(thread.input_wait, 0);  // released although the skip key is still held
  EXPECT_EQ(m.code_count, 0);       // and the queue was cleared
  EXPECT_EQ(m.x, 0);                // the page clear ran
}

TEST_F(Typewriter, AdvanceInputActsOnTheFrameItWentDown) {
  Bind(640, 200);
  m.inputs[0] = 1;  // left button
  Queue("あ");
  EndMessage();
  Hook(1000);
  EXPECT_TRUE(m.click_wait);
  e.input.keys[1].counter = 2;  // held since the last frame: no advance
  Hook(1016);
  EXPECT_TRUE(m.click_wait);
  e.input.keys[1].counter = 1;
  Hook(1032);
  EXPECT_FALSE(m.click_wait);
  e.input.keys[1].counter = 2;
  Hook(1048);
  EXPECT_EQ(thread.input_wait, 0);
}

// Japanese line breaking in a 640 pixel window with 24 pixel characters: the pen after the
// last character shows where it went.
TEST_F(Typewriter, LineBreakingRules) {
  struct Case {
    const char* name;
    int lead;            // "あ" before the tested text
    const char* tail;
    int x, y;            // the pen afterwards
  } cases[] = {
      {"closing mark in the last slot stays", 25, "。", 624, 0},
      {"other character in the last slot wraps", 25, "い", 24, 24},
      {"opening bracket with room for three moves", 23, "「", 24, 24},
      {"opening bracket with room for four stays", 22, "「", 552, 0},
      {"exclamation and question stay together", 23, "！？", 600, 0},
      {"box reaching the edge wraps", 25, "。い", 24, 24},
  };
  // Word wrap concerns single-byte text only: Japanese lines break the same with it on.
  for (int wrap = 0; wrap < 2; ++wrap)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(wrap ? " (word wrap on)" : ""));
    e.text.message = MessageState{};
    SetMessageWordWrap(m, wrap != 0);
    m.size = m.height = 24;
    if (layer) DestroyLayerNode(e, layer);
    Bind(640, 200);
    Queue((Repeat("あ", c.lead) + c.tail).c_str());
    At(0);
    EXPECT_EQ(m.code_index, m.code_count);
    EXPECT_EQ(m.x, c.x);
    EXPECT_EQ(m.y, c.y);
  }
}

// English in a 200-pixel window: off, the second word breaks where the edge falls; on, it moves
// whole to the next line. A word longer than the line still breaks at the edge.
TEST_F(Typewriter, WordWrapKeepsSingleByteWordsWhole) {
  struct Case {
    const char* name;
    bool wrap;
    const char* text;
    int y;
    int letters_on_last_line;  // the pen's x in single-byte advances
  } cases[] = {
      {"off: breaks inside the word", false, "aaaa bbbbbbbbbbbb", 24, 4},
      {"on: the word moves whole", true, "aaaa bbbbbbbbbbbb", 24, 12},
      {"on: a word that fits stays", true, "aaaa bbbbbbbb", 0, 13},
      {"on: a word longer than a line breaks", true, "bbbbbbbbbbbbbbbbbb", 24, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.text.message = MessageState{};
    m.size = m.height = 24;
    SetMessageWordWrap(m, c.wrap);
    if (layer) DestroyLayerNode(e, layer);
    Bind(200, 100);
    Queue("a");
    At(0);
    const int advance = m.x;
    ASSERT_GT(advance, 0);
    e.text.message = MessageState{};
    m.size = m.height = 24;
    SetMessageWordWrap(m, c.wrap);
    DestroyLayerNode(e, layer);
    Bind(200, 100);
    Queue(c.text);
    At(0);
    EXPECT_EQ(m.code_index, m.code_count);
    EXPECT_EQ(m.y, c.y);
    EXPECT_EQ(m.x, c.letters_on_last_line * advance);
  }
  SetMessageWordWrap(m, false);
}

// The gap below a line moves the next one down, whether the line wrapped at the edge or was
// broken by a code; the characters keep their size-by-height box.
TEST_F(Typewriter, LineGapSpacesWrappedAndBrokenLines) {
  m.size = m.height = 24;
  SetMessageLineGap(m, 6);
  Bind(200, 100);
  Queue("bbbbbbbbbbbbbbbbbb");
  At(0);
  EXPECT_EQ(m.y, 30);
  QueueMessageCode(m, kCodeNewLine);
  Queue("a");
  At(0);
  EXPECT_EQ(m.code_index, m.code_count);
  EXPECT_EQ(m.y, 60);
  SetMessageLineGap(m, 0);
}

// A window 60 pixels high holds two lines of 24: the rest of the text is not drawn, control
// codes still run, and the thread is released when the codes are exhausted.
TEST_F(Typewriter, FullWindowDropsTheRest) {
  Bind(640, 60);
  Queue(Repeat("あ", 80).c_str());
  EndMessage();
  // No click wait and no page clear for this one: the drawn lines stay to be looked at.
  m.codes[size_t(m.code_count) - 4] = kCodeEnd;
  m.codes[size_t(m.code_count) - 2] = kCodeEnd;
  Hook(0);
  EXPECT_EQ(thread.input_wait, 0);
  for (int y = 48; y < 60; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(Pixel(x, y), 0u) << x << "," << y;
  bool inked = false;
  for (int x = 0; x < 640 && !inked; ++x) inked = Pixel(x, 24 + 12) != 0;
  EXPECT_TRUE(inked);  // the second line was drawn
}

TEST_F(Typewriter, WindowOffDiscardsAndReleases) {
  Bind(640, 200);
  m.window_on = 0;
  Queue("あいう");
  m.finished = 1;  // what MESSAGE_END sets when the window is off
  QueueMessageCode(m, kCodeEnd);
  thread.input_wait = 1;
  Hook(0);
  EXPECT_EQ(thread.input_wait, 0);
  EXPECT_EQ(m.code_count, 0);
  EXPECT_EQ(Pixel(5, 10), 0u);
}

// No bound layer (never bound, or its node destroyed): the queue still runs, so the thread is
// not held forever by a window that cannot show anything.
TEST_F(Typewriter, UnboundOrDestroyedLayerNeverHoldsTheThread) {
  Bind(640, 200);
  DestroyLayerNode(e, layer);
  layer = nullptr;
  EXPECT_EQ(m.layer, nullptr);
  m.inputs[0] = 13;
  Queue("あい");
  EndMessage();
  Hook(0);
  EXPECT_TRUE(m.click_wait);
  e.input.keys[13].counter = 1;
  Hook(16);
  e.input.keys[13].counter = 2;
  Hook(32);
  EXPECT_EQ(thread.input_wait, 0);
}

TEST_F(Typewriter, QueueRefusesWhatDoesNotFitAndKeepsItsContents) {
  Queue("あ");
  EXPECT_FALSE(QueueMessageText(m, std::string(kMessageBufferSize, 'a')));
  EXPECT_EQ(m.text_length, 2);
  EXPECT_EQ(m.code_count, 1);
  EXPECT_TRUE(QueueMessageText(m, ""));
  EXPECT_TRUE(QueueMessageText(m, std::string(kMessageBufferSize - 1 - 2, 'a')));
  EXPECT_FALSE(QueueMessageText(m, "a"));
  EXPECT_EQ(m.text[size_t(kMessageBufferSize) - 1], 0);
}

TEST_F(Typewriter, UnknownCodeIsAFatalError) {
  Bind(64, 64);
  QueueMessageCode(m, 'Z');
  At(0);
  ASSERT_FALSE(e.errors.history.empty());
  EXPECT_EQ(e.errors.history.back().first, 900010);
  EXPECT_EQ(e.life.quit_flag, 1);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// The buffers as system texts: a written text (or codes) never moves the counters, and a bad
// code planted there stops the run with its error instead of being drawn.
TEST_F(Typewriter, BufferTextsReadAndWriteWithoutMovingCounters) {
  Queue("あい");
  EXPECT_EQ(MessageBufferText(m, false), Utf8ToSjisLossy("あい"));
  EXPECT_EQ(MessageBufferText(m, true), "22");
  SetMessageBufferText(m, false, std::string(20000, 'x'));
  EXPECT_EQ(MessageBufferText(m, false).size(), size_t(kMessageBufferSize - 1));
  EXPECT_EQ(m.text_length, 4);
  SetMessageBufferText(m, true, "2Q");
  Bind(64, 64);
  At(0);
  EXPECT_EQ(e.errors.history.back().first, 900010);
}

}  // namespace
}  // namespace vt
