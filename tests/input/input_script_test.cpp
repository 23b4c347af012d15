// The input-script format: what a good script turns into, every kind of malformed line with
// the line it names, and events written as lines reading back as the same events.
#include <gtest/gtest.h>

#include "input/input_script.h"

namespace vt {
namespace {

using Type = HostEvent::Type;

// Builds an event with only its type set and every other field at its default; the last check of
// the round-trip test relies on a Key event left this way formatting as nothing.
HostEvent Ev(Type t) {
  HostEvent e;
  e.type = t;
  return e;
}

// Takes one line of each kind and checks the fields each one fills. It also shows that CRLF and LF
// endings, leading spaces and tabs between words are all accepted, and that the last line may lack
// a newline.
TEST(InputScript, ReadsEveryKindOfLine) {
  const char* text =
      "# a comment, then a blank line\r\n"
      "\n"
      "1 key down enter\r\n"
      "1 key down vk7\n"
      "1 key down 0x7B\n"
      "1 key down 7\n"
      "  1\tkey up RSHIFT\n"
      "2 button down middle\n"
      "3 move -5 700\n"
      "3 wheel -240\n"
      "4 joy 15 axis y 65535\n"
      "4 joy 2 button 32 up\n"
      "5 joy 0 attach\n"
      "6 focus out\n"
      "7 text \"say \\\"hi\\\"\\n\\x01\\\\\"\n"
      "8 leave\n"
      "9 close\n"
      "10 quit";
  std::vector<ScriptedInput> out;
  std::string error;
  ASSERT_TRUE(ParseInputScript(text, out, error)) << error;
  // The text has eighteen lines, but the comment line and the blank line give no event, so sixteen
  // remain.
  ASSERT_EQ(out.size(), 16u);
  EXPECT_EQ(out[0].event.type, Type::Key);
  EXPECT_EQ(out[0].event.key, 13);
  EXPECT_TRUE(out[0].event.pressed);
  // "vk7" gives the decimal code 7 and "0x7B" a hex code. A bare "7", checked next, is the
  // character '7', not code 7.
  EXPECT_EQ(out[1].event.key, 7);
  EXPECT_EQ(out[2].event.key, 0x7B);
  EXPECT_EQ(out[3].event.key, '7');
  // Dropping the four key-by-code entries checked so far would shift every later index. Erasing
  // three leaves "key down 7" at index 0, so the right shift line is index 1.
  out.erase(out.begin(), out.begin() + 3);
  // Key names are read regardless of case. A sided name such as RSHIFT gives the plain key (0x10)
  // and keeps the side in side_key.
  EXPECT_EQ(out[1].event.key, 0x10);
  EXPECT_EQ(out[1].event.side_key, 0xA1);
  EXPECT_FALSE(out[1].event.pressed);
  // The middle button is number 3.
  EXPECT_EQ(out[2].event.button, 3);
  EXPECT_EQ(out[3].event.x, -5);
  EXPECT_EQ(out[3].event.y, 700);
  EXPECT_EQ(out[4].event.wheel, -240);
  EXPECT_EQ(out[5].event.joystick, 15);
  // Axis y is 1.
  EXPECT_EQ(out[5].event.axis, 1);
  EXPECT_EQ(out[5].event.value, 65535);
  // Joystick buttons count from 1 in a script but from 0 in the event, so "button 32" reads as 31.
  EXPECT_EQ(out[6].event.button, 31);
  EXPECT_EQ(out[7].event.type, Type::JoystickAdded);
  // "focus out" becomes Deactivated.
  EXPECT_EQ(out[8].event.type, Type::Deactivated);
  EXPECT_EQ(out[9].event.text, "say \"hi\"\n\x01\\");
  EXPECT_EQ(out[10].event.type, Type::MouseLeave);
  EXPECT_EQ(out[11].event.type, Type::CloseRequest);
  EXPECT_EQ(out[12].event.type, Type::Quit);
  // Equal frames on consecutive lines are allowed; only a smaller frame than the line before is an
  // error.
  EXPECT_EQ(out[12].frame, 10);
}

TEST(InputScript, MalformedLinesAreErrorsNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"0 key down a", "line 1: a line starts with its frame number (1 or more), not '0'"},
      {"key down a", "line 1: a line starts with its frame number (1 or more), not 'key'"},
      {"99999999999999999999 close", "line 1: a line starts with its frame number"},
      {"1x close", "line 1: a line starts with its frame number"},
      {"5 close\n# fine\n3 close", "line 3: frame 3 comes before the previous line's frame 5"},
      {"1 key down", "line 1: expected: key down|up KEY"},
      {"1 key press a", "line 1: expected: key down|up KEY"},
      {"1 key down hyper", "line 1: unknown key 'hyper'"},
      {"1 key down 256", "line 1: unknown key '256'"},
      {"1 key down vk256", "line 1: unknown key 'vk256'"},
      {"1 key down 0x100", "line 1: unknown key '0x100'"},
      {"1 key down vk", "line 1: unknown key 'vk'"},
      {"1 button down fourth", "line 1: unknown button 'fourth'"},
      {"1 move 3", "line 1: expected: move X Y"},
      {"1 move 3 y", "line 1: expected: move X Y"},
      {"1 wheel", "line 1: expected: wheel DELTA"},
      {"1 close now", "line 1: close takes nothing after it"},
      {"1 focus sideways", "line 1: expected: focus in|out"},
      {"1 joy 16 attach", "line 1: expected: joy J (0-15)"},
      {"1 joy 0 axis z 5", "line 1: expected: joy J axis x|y VALUE"},
      {"1 joy 0 axis x 65536", "line 1: expected: joy J axis x|y VALUE"},
      {"1 joy 0 button 0 down", "line 1: expected: joy J button B (1-32) down|up"},
      {"1 joy 0 button 33 down", "line 1: expected: joy J button B (1-32) down|up"},
      {"1 joy 0 shake", "line 1: expected: joy J attach|detach|axis|button"},
      {"1 text hello", "line 1: text needs a quoted text"},
      {"1 text \"open", "line 1: the text has no closing quote"},
      {"1 text \"a\\", "line 1: the text has no closing quote"},
      {"1 text \"\\q\"", "line 1: unknown escape \\q"},
      {"1 text \"\\x4\"", "line 1: \\x needs two hex digits"},
      {"1 text \"a\" b", "line 1: words after the text"},
      {"1 dialog yuki", "line 1: dialog needs a quoted text"},
      {"1 dialog \"a\" b", "line 1: words after the text"},
      {"1 dance", "line 1: unknown event 'dance'"},
      {"1\n", "line 1: unknown event ''"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptedInput> out;
    std::string error;
    EXPECT_FALSE(ParseInputScript(c.text, out, error)) << c.text;
    // A start position of 0 makes rfind a prefix test, so the error may carry more text after the
    // expected words.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "\n  gave: " << error;
  }
}

TEST(InputScript, EventsWrittenAsLinesReadBackTheSame) {
  std::vector<HostEvent> events;
  auto add = [&](Type t) -> HostEvent& { return events.emplace_back(Ev(t)); };
  // The codes cover both ends of the range (7 and 255). Parity alternates pressed so both states
  // are written.
  for (int code : {8, 13, 0x10, 0x41, 0x5A, 0x60, 0x69, 0x70, 0x87, 0xBA, 0xE2, 7, 255}) {
    HostEvent& k = add(Type::Key);
    k.key = code;
    k.pressed = code % 2 == 0;
  }
  HostEvent& side = add(Type::Key);
  side.key = 0x12;
  side.side_key = 0xA5;
  for (int b = 1; b <= 3; ++b) add(Type::MouseButton).button = b;
  HostEvent& move = add(Type::MouseMove);
  move.x = -3;
  move.y = 1234;
  add(Type::MouseWheel).wheel = 360;
  add(Type::MouseLeave);
  add(Type::Activated);
  add(Type::Deactivated);
  add(Type::CloseRequest);
  add(Type::Quit);
  // Quotes, a backslash, control characters and non-ASCII bytes must all be escaped by the
  // formatter and restored by the parser.
  add(Type::TextInput).text = "\"quoted\" back\\slash\ttab\nline\x7F\x1B \xE3\x81\x82";
  HostEvent& axis = add(Type::JoystickAxis);
  axis.joystick = 15;
  axis.axis = 1;
  // Zero is the lowest axis value the parser accepts.
  axis.value = 0;
  HostEvent& jb = add(Type::JoystickButton);
  jb.joystick = 4;
  // The highest zero-based button, which has to be written as 32.
  jb.button = 31;
  jb.pressed = true;
  add(Type::JoystickAdded).joystick = 9;
  add(Type::JoystickRemoved).joystick = 9;

  std::string script;
  for (const HostEvent& ev : events) {
    std::string line = FormatInputEvent(ev);
    ASSERT_FALSE(line.empty()) << int(ev.type);
    // FormatInputEvent writes a line without its frame, so the frame is added here.
    script += "7 " + line + "\n";
  }
  std::vector<ScriptedInput> back;
  std::string error;
  ASSERT_TRUE(ParseInputScript(script, back, error)) << error << "\n" << script;
  ASSERT_EQ(back.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    // Every field is compared, not just the ones the type uses, so fields a line leaves unwritten
    // must read back at their defaults.
    const HostEvent &a = events[i], &b = back[i].event;
    SCOPED_TRACE(FormatInputEvent(a));
    EXPECT_EQ(back[i].frame, 7);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.side_key, b.side_key);
    EXPECT_EQ(a.pressed, b.pressed);
    EXPECT_EQ(a.button, b.button);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.wheel, b.wheel);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.joystick, b.joystick);
    EXPECT_EQ(a.axis, b.axis);
    EXPECT_EQ(a.value, b.value);
  }
  // Events a script cannot express are left out of a recording.
  EXPECT_EQ(FormatInputEvent(Ev(Type::Resized)), "");
  // A Key event whose fields are still at their defaults cannot be written either.
  EXPECT_EQ(FormatInputEvent(Ev(Type::Key)), "");
}

// A dialog line is kept as a ScriptedInput with dialog_answer set and its text in event.text, not
// as a host event. It may share a frame with another line, and an empty quoted text is a valid
// answer.
TEST(InputScript, DialogAnswersAreNotEventsAndReadBackTheSame) {
  const std::string answer = "\"名\" \\ \n";
  std::vector<ScriptedInput> out;
  std::string error;
  ASSERT_TRUE(ParseInputScript("2 key down a\n3 " + FormatDialogAnswer(answer) + "\n3 dialog \"\"\n", out, error))
      << error;
  ASSERT_EQ(out.size(), 3u);
  EXPECT_FALSE(out[0].dialog_answer);
  EXPECT_TRUE(out[1].dialog_answer);
  EXPECT_EQ(out[1].frame, 3);
  EXPECT_EQ(out[1].event.text, answer);
  EXPECT_TRUE(out[2].dialog_answer);
  EXPECT_EQ(out[2].event.text, "");
}

}  // namespace
}  // namespace vt
