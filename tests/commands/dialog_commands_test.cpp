// DIALOG and the clipboard commands on the headless host: message-box buttons and answers,
// the input dialog's answer and length limit, and the clipboard's round trip and filtering.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "commands/dialog_commands.h"
#include "core/engine.h"
#include "support/compiled_game.h"
#include "vm/variables.h"
#include "platform/host.h"

namespace vt {
namespace {

struct DialogCommands : CompiledGame {
  int64_t Int(int element = 0) { return GetIntElement(*engine, 1000, element); }
  std::string Text(int element = 0) {
    const char* t = GetTextElement(*engine, 1001, element);
    return t ? t : "<null>";
  }
  int Run(const std::string& body) {
    return RunProgram("global int v[4] = -9\nglobal text s[4] = \"old\"\n", body);
  }
};

TEST_F(DialogCommands, MessageBoxAnswersAsTheButtonsOfItsKind) {
  struct Case { const char* flags; int answer; int64_t want; };
  const Case cases[] = {
      {"", -1, 1},                                // OK alone: the default
      {", ok_cancel", 2, 2},                      // CANCEL beside OK
      {", yes_no", 2, 2},                         // NO
      {", yes_no_cancel", 3, 3},                  // CANCEL beside YES and NO
      {", yes_no_cancel, default_button: 3", -1, 3},  // the default button answers headless
      {", yes_no, ok_cancel, default_button: 2", -1, 2},  // YES/NO wins over OK/CANCEL
      {", ok_cancel, default_button: 3", -1, 1},  // no third button: the first is the default
  };
  host.dialogs().KeepMessageBoxes(true);
  for (const Case& c : cases) {
    if (c.answer > 0) host.dialogs().AnswerNextMessageBox(c.answer);
    ASSERT_EQ(Run(std::string("dialog caption: \"題\", text: \"本文\", icon: 2, result: v[0]") + c.flags + "\n"), 3)
        << c.flags;
    EXPECT_EQ(Int(0), c.want) << c.flags;
  }
  ASSERT_FALSE(host.dialogs().shown_boxes().empty());
  EXPECT_EQ(host.dialogs().shown_boxes().back().caption, "題") << "CP932 shown as UTF-8";
  EXPECT_EQ(host.dialogs().shown_boxes().back().text, "本文");
}

TEST_F(DialogCommands, InputDialogStoresItsAnswerWithinTheLengthLimit) {
  ASSERT_EQ(Run("dialog input, caption: \"名前\", text: \"入力\", default: \"ゆき\", result: v[0], answer: s[0]\n"), 3);
  EXPECT_EQ(Int(0), 1);
  EXPECT_EQ(Text(0), "\x82\xE4\x82\xAB") << "the default answer";
  // A scripted answer longer than the limit is cut without splitting a double-byte character.
  host.dialogs().AnswerNextInputDialog("ソソソ");
  ASSERT_EQ(Run("dialog input, default: \"x\", max_length: 5, result: v[0], answer: s[0]\n"), 3);
  EXPECT_EQ(Text(0), "\x83\x5C\x83\x5C");
}

TEST_F(DialogCommands, InputScriptAnswersDialogsFromItsFrameOnAndTheRecordingReplays) {
  // Frame 1's dialog comes before the script's answers; both frame-2 dialogs take one each, in
  // order, the first cut to its limit; the third has none left and keeps its default.
  const std::string body =
      "dialog input, default: \"x\", answer: s[0]\n"
      "wait frames: 1\n"
      "dialog input, default: \"x\", max_length: 4, answer: s[1]\n"
      "dialog input, default: \"x\", result: v[0], answer: s[2]\n"
      "dialog input, default: \"d\", answer: s[3]\n";
  dir.Write("in.txt", "2 dialog \"ゆきのはな\"\n2 dialog \"\"\n");
  extra_args = {"--input-script", dir.path() + "in.txt", "--record-input", dir.path() + "rec.txt"};
  ASSERT_EQ(Run(body), 3);
  const std::string want[4] = {"x", "\x82\xE4\x82\xAB", "", "d"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(i), want[i]) << i;
  EXPECT_EQ(Int(0), 1);

  std::ifstream in(dir.path() + "rec.txt");
  std::stringstream rec;
  rec << in.rdbuf();
  EXPECT_NE(rec.str().find("1 dialog \"x\"\n2 dialog \"ゆき\"\n2 dialog \"\"\n2 dialog \"d\"\n"), std::string::npos)
      << rec.str();

  // The recording alone reproduces the answers, even where the defaults differ.
  extra_args = {"--input-script", dir.path() + "rec.txt"};
  ASSERT_EQ(Run("dialog input, default: \"y\", answer: s[0]\nwait frames: 1\n"
                "dialog input, answer: s[1]\ndialog input, answer: s[2]\ndialog input, answer: s[3]\n"),
            3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(i), want[i]) << i;
}

TEST_F(DialogCommands, ClipboardRoundTripDropsControlBytes) {
  ASSERT_EQ(Run("clipboard_paste go, result: s[0]\n"  // nothing on the clipboard yet
                "clipboard_copy go, text: \"A\" + $byte_text[13] + $byte_text[10] + \"B\"\n"
                "clipboard_paste go, result: s[1]\n"
                "clipboard_copy go, text: \"ソフト\\t表\"\n"
                "clipboard_paste go, result: s[2]\n"
                "clipboard_copy text: \"ignored\"\n"
                "clipboard_paste result: s[3]\n"),
            3);
  EXPECT_EQ(Text(0), "old") << "an empty clipboard leaves the variable";
  EXPECT_EQ(Text(1), "AB");
  EXPECT_EQ(Text(2), "\x83\x5C\x83\x74\x83\x67\x95\x5C");
  EXPECT_EQ(Text(3), "old") << "without the flag nothing happens";
}

TEST(FilterPastedText, KeepsDoubleByteCharactersWholeWithinTheLimit) {
  EXPECT_EQ(FilterPastedText("a\x01\x1f b\x7f"), "a b\x7f");
  // A lead byte at the 1024th byte: its pair would cross the limit, so it is left out.
  std::string s(1023, 'x');
  s += "\x83\x5C";
  EXPECT_EQ(FilterPastedText(s), std::string(1023, 'x'));
  s = std::string(1022, 'x') + "\x83\x5C" + "yy";
  EXPECT_EQ(FilterPastedText(s), std::string(1022, 'x') + "\x83\x5C");
  EXPECT_EQ(FilterPastedText("ab\x83"), "ab") << "a lead byte without its trail byte";
}

}  // namespace
}  // namespace vt
