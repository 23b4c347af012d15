// Every command of the dispatch table is reachable from a script: a statement that names each
// statement command with all its arguments compiles to that command number with every argument
// id, in the value kinds of the command definitions; the other commands come from the language's
// own statements (covered by the code-generation tests).
#include "command_table.h"
#include "toolchain_fixture.h"

namespace vt::vtcom::test {
namespace {

TEST(EveryCommand, EachStatementCommandCompilesWithAllItsArguments) {
  std::string src = "global int out\nlabel SYSTEM_START\n";
  std::vector<const CommandSpec*> used;
  for (const auto& c : CommandTable()) {
    if (c.use != CommandUse::kStatement) continue;
    used.push_back(&c);
    src += c.name;
    bool first = true;
    for (const auto& a : c.args) {
      src += first ? " " : ", ";
      first = false;
      src += a.name + ": ";
      if (a.role == ArgRole::kOutput || a.role == ArgRole::kVariable) src += "out";
      else if (a.kind == kArgText) src += "\"t\"";
      else src += "1";
    }
    src += "\n";
  }
  src += "label t\n";  // where `thread label: "t"` starts: a thread's literal label must exist
  Compiled c = Compile(src);
  ASSERT_TRUE(c.ok) << c.diag.Format();
  auto code = DecodeScript(c.File("vtbin\\vtt00000.vbn"));
  ASSERT_EQ(code.size(), used.size() + 1);  // and the closing END_ENGINE
  for (size_t i = 0; i < used.size(); ++i) {
    const CommandSpec& spec = *used[i];
    EXPECT_EQ(code[i].command, spec.number) << spec.name;
    ASSERT_EQ(code[i].args.size(), spec.args.size()) << spec.name;
    for (size_t k = 0; k < spec.args.size(); ++k) {
      EXPECT_EQ(code[i].args[k].id, spec.args[k].id) << spec.name;
      uint8_t want = spec.args[k].kind == kArgText ? kExprTextInteger : kExprInteger;
      EXPECT_EQ(code[i].args[k].kind, want) << spec.name << " " << spec.args[k].name;
    }
  }
}

}  // namespace
}  // namespace vt::vtcom::test
