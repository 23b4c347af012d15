// What the engine tells an author without running a game: --help and --version, the named
// placeholders of the message file and the English section labels.
#include <gtest/gtest.h>

#include "common/bytes.h"
#include "support/message_file.h"
#include "app/build_info.h"
#include "core/error_report.h"

namespace vt {
namespace {

TEST(InformationRequest, HelpAndVersionAnswerWithoutStartingAGame) {
  struct Case { std::vector<std::string> args; const char* expected_start; };
  const Case cases[] = {
      {{"veltan", "--help"}, "usage: veltan"},
      {{"veltan", "-h"}, "usage: veltan"},
      {{"veltan", "-H"}, "usage: veltan"},
      {{"veltan", "--headless", "--help"}, "usage: veltan"},
      {{"veltan", "--version"}, "veltan "},
      {{"veltan", "--game", "g", "--VERSION"}, "veltan "},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(InformationRequest(c.args, out)) << c.args.back();
    EXPECT_EQ(out.rfind(c.expected_start, 0), 0u) << out;
  }
  std::string out;
  EXPECT_TRUE(InformationRequest({"veltan", "--version"}, out));
  EXPECT_EQ(out, std::string("veltan ") + EngineVersion() + "\n");
  EXPECT_NE(std::string(EngineVersion()), "");
  // The help names every option the command line takes.
  for (const char* option : {"--game", "--headless", "--max-frames", "--screenshot", "--watchdog", "--input-script",
                             "--record-input", "--audio-capture", "--watch", "--report", "/info", "/vtcfg", "--version"})
    EXPECT_NE(EngineUsageText().find(option), std::string::npos) << option;
  // Not a request: a game run, and a folder that happens to be called "-h".
  EXPECT_FALSE(InformationRequest({"veltan", "--game", "-h"}, out));
  EXPECT_FALSE(InformationRequest({"veltan", "--headless", "--max-frames", "5"}, out));
}

TEST(FormatMessage, NamedPlaceholdersTakeTheirValuesAsPlainText) {
  struct Case { const char* format; NamedErrorArgs named; ErrorArgs args; const char* expected; };
  const Case cases[] = {
      {"index %INDEX% of %ARRAY% (size %SIZE%)", {{"ARRAY", "var1000"}, {"INDEX", 7}, {"SIZE", 4}}, {},
       "index 7 of var1000 (size 4)"},
      // A name the report does not pass, and text that only looks like a placeholder.
      {"%MISSING% %ARRAY 100%%", {}, {}, "? %ARRAY 100%"},
      // A value is never read as a format, and named and positional arguments mix.
      {"%ARRAY% %d %s", {{"ARRAY", "%s%n%d"}}, {5}, "%s%n%d 5 "},
      {"%ARRAY%%INDEX%", {{"ARRAY", "a"}, {"INDEX", -1}}, {}, "a-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMessage(c.format, c.args, c.named), c.expected) << c.format;
}

TEST(FormatMessage, OutsideFormatsCannotAskForHugeOrBrokenOutput) {
  // Widths and precisions from a message file are capped at 255.
  EXPECT_EQ(FormatMessage("%999999999d", {1}).size(), 255u);
  EXPECT_EQ(FormatMessage("%.99999999s|", {"abc"}), "abc|");
  // A zero character would cut every later copy of the text short.
  EXPECT_EQ(FormatMessage("a%cb", {}), "ab");
}

TEST(MessageFile, EnglishFilesGetEnglishLabels) {
  ErrorState state;
  auto english = MessageFile({{107010, "Error 107010: index %INDEX%."}, {100010, "out of memory"}});
  ASSERT_TRUE(ParseErrorMessages(english.data(), english.size(), state));
  EXPECT_TRUE(state.english_labels);
  auto japanese = MessageFile({{107010, "Error"}, {100010, "\x83\x81\x83\x82\x83\x8a"}});
  ASSERT_TRUE(ParseErrorMessages(japanese.data(), japanese.size(), state));
  EXPECT_FALSE(state.english_labels);
  auto empty = MessageFile({});
  ASSERT_TRUE(ParseErrorMessages(empty.data(), empty.size(), state));
  EXPECT_FALSE(state.english_labels);
}

}  // namespace
}  // namespace vt
