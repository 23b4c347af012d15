// Wrong sources: each error is reported as file:line:column with a clear message, all errors
// of a run are reported, and nothing is written.
#include "toolchain_fixture.h"

namespace vt::vtcom::test {
namespace {

// One wrong source, with the place and a part of the message its error must show.
struct BadCase {
  const char* source;
  const char* where;    // "line:column"
  const char* message;  // a part of the message
};

TEST(Diagnostics, EachMistakeIsReportedAtItsPlace) {
  // Columns are 1-based. "n = n +" fails at 3:8, just past the '+', where the value is missing.
  // "(1 + 2" fails at 4:1 because the ')' is still expected when the next, empty, line starts.
  const BadCase cases[] = {
      {"x = 1", "2:1", "unknown variable 'x'"},
      {"global int n\nn = \"text\"", "3:5", "cannot assign a text"},
      {"global text t\nt = 1 + \"a\"", "3:7", "cannot mix a text and a number"},
      {"global text t\nt -= \"a\"", "3:3", "only '=' and '+='"},
      {"global int a[3]\na = 1", "3:1", "is an array"},
      {"global int a[3][2]\na[1] = 1", "3:1", "2 dimension(s) but 1 index"},
      {"global int n\nn = n +", "3:8", "expected a value"},
      {"global int n\nn = (1 + 2", "4:1", "expected ')'"},
      {"if 1 {\n", "2:6", "this '{' is not closed with '}'"},
      {"}", "2:1", "'}' without a matching '{'"},
      {"else {\n}", "2:1", "'else' without an 'if'"},
      {"break", "2:1", "outside a loop"},
      {"repeat 2 { break 2 }", "2:12", "more loops than are open"},
      {"goto nowhere", "2:6", "unknown label 'nowhere'"},
      {"label SYSTEM_START", "2:7", "already defined"},
      {"layer_set path: 1", "2:17", "needs a text"},
      {"layer_set colour: 1", "2:11", "has no argument 'colour'"},
      {"layer_set x: 1, x: 2", "2:17", "given twice"},
      {"layer_info result: 1 + 2", "2:20", "expected a variable"},
      {"frobnicate", "2:1", "unknown command 'frobnicate'"},
      {"let x: 1", "2:1", "language's own statement"},
      {"global int n\nn = $nothing", "3:5", "unknown system value '$nothing'"},
      {"global int z = y", "2:16", "unknown variable 'y'"},
      {"global int z[0]", "2:14", "dimension size"},
      {"global int z[2000][2001]", "2:12", "at most 4000000 elements"},
      {"global int q\nglobal int q", "3:12", "declared twice"},
      {"> value {1 + } here", "2:14", "expected a value"},
      {"> brace { open", "2:9", "is not closed"},
      {"global text t = \"abc", "2:17", "not closed on its line"},
      {"call f(1,2,3,4,5,6,7,8,9,10,11)\nlabel f", "2:29", "at most 10 values"},
      {"global int n\nn = 99999999999999999999", "3:5", "too large"},
      {"if \"a\" { }", "2:4", "condition must be a number"},
      {"global int n\nn = -\"a\"", "3:5", "needs a number"},
      {"/* never closed", "2:1", "comment is not closed"},
      {"global int n\nn = 1 @ 2", "3:7", "unexpected character '@'"},
  };
  for (const auto& c : cases) {
    // The label line comes first, so each case's own lines are numbered from 2.
    Compiled r = Compile(std::string("label SYSTEM_START\n") + c.source + "\n");
    EXPECT_FALSE(r.ok) << c.source;
    std::string all = r.diag.Format();
    // Place and message are searched for separately, so the message only needs to be a part of the
    // text.
    std::string expect_at = std::string("main.vts:") + c.where + ": error: ";
    EXPECT_NE(all.find(expect_at), std::string::npos) << c.source << "\n" << all;
    EXPECT_NE(all.find(c.message), std::string::npos) << c.source << "\n" << all;
  }
}

TEST(Diagnostics, EngineLimitsAreCheckedAtCompileTime) {
  // Builds n opening lines followed by n closing braces.
  auto nested = [](const char* open, int n) {
    std::string s = "label SYSTEM_START\n";
    for (int i = 0; i < n; ++i) s += std::string(open) + " {\n";
    for (int i = 0; i < n; ++i) s += "}\n";
    return s;
  };
  // 63 levels compile and 64 fail, with blocks and loops each checked against their own limit.
  EXPECT_TRUE(Compile(nested("if 1", 63)).ok);
  EXPECT_NE(Compile(nested("if 1", 64)).diag.Format().find("more than 63 nested blocks"), std::string::npos);
  EXPECT_TRUE(Compile(nested("repeat 2", 63)).ok);
  EXPECT_NE(Compile(nested("repeat 2", 64)).diag.Format().find("more than 63 nested loops"), std::string::npos);
  // Deeper than the compiler follows: refused with a message, no stack exhaustion.
  Compiled deep = Compile("global int n\nlabel SYSTEM_START\nn = " + std::string(5000, '(') + "1" + std::string(5000, ')') + "\n");
  EXPECT_NE(deep.diag.Format().find("nested too deeply"), std::string::npos);
  EXPECT_NE(Compile(nested("while 1", 3000)).diag.Format().find("nested too deeply"), std::string::npos);
  // 4096 bytes is one over the 4095 limit, which is checked both for message lines and for text
  // initialisers.
  std::string long_text(4096, 'a');
  EXPECT_NE(Compile("label SYSTEM_START\n> " + long_text + "\n").diag.Format().find("at most 4095 bytes"), std::string::npos);
  EXPECT_NE(Compile("global text t = \"" + long_text + "\"\nlabel SYSTEM_START\n").diag.Format().find("at most 4095 bytes"),
            std::string::npos);
}

TEST(Diagnostics, AllErrorsOfARunAreReported) {
  Compiled r = Compile("label SYSTEM_START\nx = 1\ny = 2\nlayer_set nope: 3\ngoto missing\n");
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.diag.list().size(), 4u) << r.diag.Format();
  EXPECT_EQ(r.diag.list()[0].pos.line, 2);
  EXPECT_EQ(r.diag.list()[1].pos.line, 3);
  EXPECT_EQ(r.diag.list()[2].pos.line, 4);
  EXPECT_EQ(r.diag.list()[3].pos.line, 5);
}

TEST(Diagnostics, MissingStartLabelAndUnrepresentableCharacters) {
  Compiled r = Compile("global int n\n");
  EXPECT_NE(r.diag.Format().find("SYSTEM_START"), std::string::npos);
  // U+00E9 and U+1F600 have no CP932 form; U+3042 does.
  Compiled u = Compile("label SYSTEM_START\n> caf\xC3\xA9 \xE3\x81\x82 \xF0\x9F\x98\x80\n");
  ASSERT_EQ(u.diag.list().size(), 2u) << u.diag.Format();
  EXPECT_EQ(u.diag.list()[0].pos.line, 2);
  EXPECT_EQ(u.diag.list()[0].pos.column, 6);
  EXPECT_EQ(u.diag.list()[1].pos.column, 10);
  EXPECT_NE(u.diag.Format().find("cannot be written in CP932"), std::string::npos);
}

TEST(Diagnostics, Cp932SourcesAreTakenAsTheyAre) {
  // "> あ" in CP932 bytes: not UTF-8, so read as CP932.
  Compiled r = Compile("label SYSTEM_START\n> \x82\xa0\n");
  ASSERT_TRUE(r.ok) << r.diag.Format();
  auto code = DecodeScript(r.File("vtbin\\vtt00000.vbn"));
  ASSERT_FALSE(code.empty());
  EXPECT_EQ(code[0].args[0].code, Tok('M', {'"', 0x82, 0xA0, '"'}));
}

TEST(Diagnostics, ProjectFileMistakes) {
  // Three project mistakes are reported in one run. The screen error points at column 10, where
  // the value after "screen = " begins.
  Compiled r = Compile("label SYSTEM_START\n", "screen = 100 x 50\ncolour = red\nscript_thread = maybe\n");
  EXPECT_FALSE(r.ok);
  std::string all = r.diag.Format();
  EXPECT_NE(all.find("project.vtp:1:10: error: screen must be"), std::string::npos) << all;
  EXPECT_NE(all.find("project.vtp:2:1: error: unknown key 'colour'"), std::string::npos) << all;
  EXPECT_NE(all.find("script_thread must be main or own"), std::string::npos) << all;
}

}  // namespace
}  // namespace vt::vtcom::test
