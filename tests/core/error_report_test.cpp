// The error reporter: text look-up order, the once-per-run dialog, the halt flag, the safe
// formatter, the message file parser and the editor command lines.
#include <gtest/gtest.h>

#include "common/bytes.h"
#include "support/message_file.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "platform/text_encoding.h"

namespace vt {
namespace {

// LookupErrorText hands back Shift JIS bytes, so each expected built-in text is written here in
// UTF-8 and converted before it is compared.
std::string Sjis(const char* utf8) { return Utf8ToSjisLossy(utf8); }

// Every report in these tests goes through a real Engine on the headless host, so dialogs are
// recorded rather than shown.
struct ErrorReportTest : ::testing::Test {
  HeadlessHost host;
  Engine engine{host};
  void SetUp() override {
    // Quiet keeps a dialog from waiting for a click; keeping message boxes fills shown_boxes(),
    // which the tests read back.
    host.dialogs().SetQuiet(true);
    host.dialogs().KeepMessageBoxes(true);
  }
};

TEST_F(ErrorReportTest, BuiltInTextWinsOverTheFileAndUnknownCodesFallBack) {
  // 104060 has a built-in text and 500000 has none, so the two entries test both branches of the
  // look-up.
  auto file = MessageFile({{104060, "file text"}, {500000, "custom %d"}});
  ASSERT_TRUE(ParseErrorMessages(file.data(), file.size(), engine.errors));
  // Although the file carries 104060, the built-in text is returned.
  EXPECT_EQ(LookupErrorText(engine.errors, 104060), Sjis("[%s]ファイルが\n存在しません。"));
  EXPECT_EQ(LookupErrorText(engine.errors, 500000), "custom %d");
  // 777777 is neither in the file nor built in, so it gets the internal-error text rather than an
  // empty string.
  EXPECT_EQ(LookupErrorText(engine.errors, 777777),
            Sjis("[内部エラー]\n\nエラー文字列の指定ミスです。\nシステム開発者までお問い合わせください。"));
}

TEST_F(ErrorReportTest, OnlyTheFirstReportIsShownButEveryHaltCounts) {
  // The first report does not halt, so quit_flag stays 0; the halting second report sets it to 1
  // but opens no second box, while history holds both.
  ReportError(engine, 104060, false, {"a.png"});
  EXPECT_EQ(engine.life.quit_flag, 0);
  ReportError(engine, 104010, true, {"b.png"});
  EXPECT_EQ(engine.life.quit_flag, 1);
  ASSERT_EQ(host.dialogs().shown_boxes().size(), 1u);
  EXPECT_EQ(host.dialogs().shown_boxes()[0].caption, "VEL-TAN Debug Info.");
  EXPECT_EQ(host.dialogs().shown_boxes()[0].text, "[a.png]ファイルが\n存在しません。");
  EXPECT_EQ(engine.errors.history.size(), 2u);
}

TEST_F(ErrorReportTest, LicenceNoticeHasItsOwnCaption) {
  ReportErrorPlain(engine, 100000, false);
  ASSERT_EQ(host.dialogs().shown_boxes().size(), 1u);
  EXPECT_EQ(host.dialogs().shown_boxes()[0].caption, "License Information");
  EXPECT_NE(host.dialogs().shown_boxes()[0].text.find("■ライセンスについて"), std::string::npos);
  EXPECT_NE(host.dialogs().shown_boxes()[0].text.find("zlib"), std::string::npos);
}

// Each missing argument comes out as an empty string for %s and 0 for %d, so "%s and %s and %d"
// with only "only" gives "only and  and 0". %s of an int prints the number, a lone trailing % is
// kept, and %n and %p are copied through literally.
TEST(FormatMessage, NeverReadsArgumentsThatWereNotPassed) {
  struct Case { const char* format; ErrorArgs args; const char* expected; };
  const Case cases[] = {
      {"[%s] (%d, %d)", {"x", 3, -4}, "[x] (3, -4)"},
      {"%s and %s and %d", {"only"}, "only and  and 0"},
      {"100%% %5d|%-3s|", {42, "a"}, "100%    42|a  |"},
      {"%x %X %c", {255, 255, 65}, "ff FF A"},
      {"%ld %lld %hd", {1, 2, 3}, "1 2 3"},
      {"%s", {7}, "7"},
      {"trailing %", {}, "trailing %"},
      {"%n%p", {1}, "%n%p"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMessage(c.format, c.args), c.expected) << c.format;
}

// 0x81 is a Shift JIS lead byte, so the formatter must step over its trail byte 0x25 ('%') as part
// of the character; only the later %d takes the 5.
TEST(FormatMessage, KeepsDoubleByteCharactersWhoseTrailByteLooksLikePercent) {
  // 0x81 0x25 is not a conversion: the trail byte belongs to the character.
  std::string fmt = "\x81\x25" "d%d";
  EXPECT_EQ(FormatMessage(fmt, {5}), "\x81\x25" "d5");
}

TEST(MessageFile, MalformedFilesAreRejected) {
  ErrorState state;
  auto good = MessageFile({{1, "a"}, {2, "b"}});
  ASSERT_TRUE(ParseErrorMessages(good.data(), good.size(), state));
  EXPECT_EQ(state.file_messages.size(), 2u);
  for (size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_FALSE(ParseErrorMessages(good.data(), cut, state)) << cut;
  auto too_many = good;
  // The 32-bit word at byte 8 is set to 257 while the rest of the file stays valid, and the parse
  // still fails.
  StoreU32(too_many.data() + 8, 257);
  EXPECT_FALSE(ParseErrorMessages(too_many.data(), too_many.size(), state));
}

TEST(EditorJump, ParametersFollowEachEditorsSyntax) {
  struct Case { const char* editor; const char* expected; };
  const Case cases[] = {
      {"sakura.exe", " \"/g/a.txt\" -Y=12"},
      {"SAKURA.EXE", " \"/g/a.txt\" -Y=12"},
      {"hidemaru.exe", " /j12 \"/g/a.txt\""},
      {"MIW.exe", " \"/g/a.txt+12\""},
      {"TeraPad.exe", " /jl=12 /g/a.txt"},
      {"vim", " +12 \"/g/a.txt\""},
      {"kate", " --line 12 \"/g/a.txt\""},
      {"code", " --goto \"/g/a.txt:12\""},
      {"notepad.exe", " /g/a.txt"},
  };
  // The editor is recognised by its executable name whatever the case (SAKURA.EXE as sakura.exe).
  // notepad.exe gets only the path, with no line number.
  for (const Case& c : cases) EXPECT_EQ(EditorParameters(c.editor, "/g/a.txt", 12), c.expected) << c.editor;
}

}  // namespace
}  // namespace vt
