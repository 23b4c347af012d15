// The drawn input dialog: the edit field's rules, the box drawn over a picture, and the modal
// loop fed by window events (typing, Backspace, the close button ignored, Enter, a Quit).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/engine.h"
#include "graphics/graphics.h"
#include "platform/headless/headless_host.h"
#include "text/fonts.h"
#include "window/input_dialog.h"

namespace vt {
namespace {

TEST(InputDialogField, TypingAndBackspaceKeepCharactersWhole) {
  struct Case { const char* field; const char* typed; size_t max; const char* want; };
  const Case cases[] = {
      {"ab", "cd", 10, "abcd"},
      {"ab", "cd", 3, "abc"},                                  // the limit ends the append
      {"a", "\x83\x5C" "b", 2, "a"},                           // a double-byte character is not split
      {"a", "\x83\x5C" "b", 4, "a\x83\x5C" "b"},
      {"", "x\ty\r\x7F" "z", 10, "xyz"},                       // control characters are dropped
      {"", "ab\x83", 10, "ab"},                                // a lone lead byte at the end
  };
  for (const Case& c : cases) {
    std::string f = c.field;
    AppendTypedText(f, c.typed, c.max);
    EXPECT_EQ(f, c.want) << c.field << " + " << c.typed;
  }
  // The buffer caps the field even when typing goes on.
  std::string big(kInputDialogMaxBytes - 1, 'x');
  AppendTypedText(big, "\x82\xA0", kInputDialogMaxBytes);
  EXPECT_EQ(big.size(), kInputDialogMaxBytes - 1);
  AppendTypedText(big, "yz", kInputDialogMaxBytes);
  EXPECT_EQ(big.size(), kInputDialogMaxBytes);

  struct Back { const char* field; const char* want; };
  const Back backs[] = {
      {"", ""},
      {"ab", "a"},
      {"a\x83\x5C", "a"},           // both bytes of a double-byte character
      {"\x83\x5C\x5C", "\x83\x5C"},  // a trail byte that looks like a single character before it
      {"\x83\x83\x83\x83", "\x83\x83"},  // trail bytes that look like lead bytes
  };
  for (const Back& b : backs) {
    std::string f = b.field;
    RemoveLastCharacter(f);
    EXPECT_EQ(f, b.want) << b.field;
  }
}

class InputDialogWindow : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 240;
  HeadlessHost host;
  Engine e{host};

  void SetUp() override {
    host.dialogs().SetQuiet(true);
    CreateLayerTree(e);
    StartFonts(e);
  }
  static bool AnyPixelDiffers(const std::vector<uint32_t>& px, DialogRect r, uint32_t from) {
    for (int y = r.y; y < r.y + r.height; ++y)
      for (int x = r.x; x < r.x + r.width; ++x)
        if ((px[size_t(y) * kW + size_t(x)] & 0xFFFFFF) != from) return true;
    return false;
  }
  void OpenWindow() {
    WindowSpec spec;
    spec.width = kW;
    spec.height = kH;
    ASSERT_TRUE(host.windows().CreateMainWindow(spec));
    e.windows.windows[0].exists = 1;
    e.windows.windows[0].logical_width = kW;
    e.windows.windows[0].logical_height = kH;
  }
  void Push(HostEvent::Type t, int key = 0, bool pressed = true, std::string text = "") {
    HostEvent ev;
    ev.type = t;
    ev.key = key;
    ev.pressed = pressed;
    ev.text = std::move(text);
    host.windows().PushEvent(ev);
  }
};

TEST_F(InputDialogWindow, DrawsThePromptInsideTheBoxAndLeavesThePictureAround) {
  const uint32_t picture = 0xFF123456;
  auto draw = [&](const char* prompt, const char* text) {
    std::vector<uint32_t> px(size_t(kW) * kH, picture);
    InputDialogLayout l = DrawInputDialog(e, {reinterpret_cast<uint8_t*>(px.data()), kW, kH},
                                          {"\x91\xE8", prompt, text, true});
    return std::make_pair(px, l);
  };
  auto [with, l] = draw("\x96\xBC\x91\x4F\x82\xF0\x93\xFC\x97\xCD", "abc");  // 名前を入力
  auto [without, l2] = draw("", "abc");
  ASSERT_GT(l.box.width, 0);
  EXPECT_TRUE(AnyPixelDiffers(with, l.prompt, 0xF0F0F0)) << "the prompt's glyphs have ink";
  EXPECT_FALSE(AnyPixelDiffers(without, l.prompt, 0xF0F0F0)) << "no prompt, no ink";
  EXPECT_TRUE(AnyPixelDiffers(with, {l.field.x + 1, l.field.y + 1, l.field.width - 2, l.field.height - 2}, 0xFFFFFF))
      << "the answer and caret in the field";
  // Outside the box the picture stays.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (!l.box.Contains(x, y)) {
        ASSERT_EQ(with[size_t(y) * kW + size_t(x)], picture) << x << "," << y;
      }
  // A very long answer shows its end, with the caret inside the field.
  std::string long_text(3000, 'W');
  auto [tail, l3] = draw("p", long_text.c_str());
  EXPECT_TRUE(AnyPixelDiffers(tail, {l3.field.x + 1, l3.field.y + 1, l3.field.width - 2, l3.field.height - 2}, 0xFFFFFF));
  // Pictures too small for the box are drawn into without reaching outside them.
  for (int side : {1, 7, 30}) {
    std::vector<uint32_t> small(size_t(side) * side, picture);
    DrawInputDialog(e, {reinterpret_cast<uint8_t*>(small.data()), side, side}, {"c", "p", long_text, true});
  }
}

TEST_F(InputDialogWindow, OnlyOkEndsItWithTheTypedTextAndThePictureComesBack) {
  OpenWindow();
  using Type = HostEvent::Type;
  Push(Type::Key, 0x0D, false);                 // a release held over from the game
  Push(Type::TextInput, 0, true, "ab");
  Push(Type::TextInput, 0, true, "ソ");
  Push(Type::Key, 0x08);                        // Backspace takes the whole ソ
  Push(Type::CloseRequest);                     // the close button does not end the dialog
  Push(Type::TextInput, 0, true, "cdef");       // over the 6-byte limit
  Push(Type::Key, 0x0D);
  Push(Type::TextInput, 0, true, "after");      // left for the game
  std::string answer = "xy";
  ASSERT_TRUE(RunInputDialog(e, "c", "p", answer, 6));
  EXPECT_EQ(answer, "xyabcd");
  EXPECT_EQ(e.life.quit_flag, 0);
  EXPECT_EQ(e.windows.close_requested, 0);
  HostEvent rest;
  ASSERT_TRUE(host.windows().PollEvent(rest));
  EXPECT_EQ(rest.text, "after");
  std::vector<uint32_t> shown;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(host.presenter().ReadBackWindow(shown, w, h));
  for (uint32_t p : shown) ASSERT_EQ(p & 0xFFFFFF, 0u) << "the black picture is back";
}

TEST_F(InputDialogWindow, QuitEndsItWithTheCurrentTextAndThenTheEngine) {
  OpenWindow();
  Push(HostEvent::Type::TextInput, 0, true, "q");
  Push(HostEvent::Type::Quit);
  std::string answer;
  ASSERT_TRUE(RunInputDialog(e, "c", "p", answer, kInputDialogMaxBytes));
  EXPECT_EQ(answer, "q");
  EXPECT_EQ(e.life.quit_flag, 1) << "the Quit is handled after the dialog";
  // With no window left there is nothing to show a dialog in.
  std::string kept = "d";
  EXPECT_FALSE(RunInputDialog(e, "c", "p", kept, 10));
  EXPECT_EQ(kept, "d");
}

}  // namespace
}  // namespace vt
