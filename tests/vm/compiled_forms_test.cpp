// CALL, RETURN and text assignments compiled per instruction against the general paths: each
// case runs twice (two frames) both ways and must leave the same parameters and results in
// every call level (values, given marks, entries left over from earlier calls), variables,
// evaluator traces, call depth, position and errors.
#include <sstream>

#include "vm_fixture.h"
#include "platform/host.h"

namespace vt::test {
namespace {

// Everything a call or return can change, printed so a difference shows where it lies.
std::string Snapshot(Engine& x) {
  std::ostringstream os;
  const ScriptThread* t = x.vm.current;
  if (!t) return "no thread";
  os << "depth " << int(t->call_depth) << " pc " << t->pc << "\n";
  for (int level = 0; level < 3; ++level)
    for (const PassedValues* v : {&t->calls[level].params, &t->calls[level].results}) {
      os << "level " << level << (v == &t->calls[level].params ? " params" : " results") << ":";
      for (int i = 1; i < kParamCount; ++i)
        os << " [" << v->ints[i] << " " << v->reals[i] << " '" << v->texts[i] << "' "
           << int(v->given[i]) << "]";
      os << "\n";
    }
  for (int n : {1000, 1002, 1005})
    os << "var " << n << " " << GetIntElement(x, n, 0) << " " << GetRealElement(x, n, 0) << "\n";
  for (int k = 0; k < 4; ++k) os << "1001[" << k << "] " << GetIntElement(x, 1001, k) << "\n";
  for (int k = 0; k < 2; ++k) {
    const char* text = GetTextElement(x, 1004, k);
    os << "1004[" << k << "] '" << (text ? text : "<null>") << "'\n";
  }
  const char* text = GetTextElement(x, 1003, 0);
  os << "1003 '" << (text ? text : "<null>") << "'\n";
  // The long text by its length and last bytes.
  const std::string long_text = GetTextElement(x, 1006, 0);
  os << "1006 " << long_text.size() << " bytes, ending";
  for (size_t k = long_text.size() < 4 ? 0 : long_text.size() - 4; k < long_text.size(); ++k)
    os << " " << int(uint8_t(long_text[k]));
  os << "\n";
  const EvaluatorState& s = x.vm.eval;
  os << "eval var " << s.last_variable << "[" << s.last_element << "] top " << s.top
     << " indices " << int(s.index_count) << "\n";
  os << "errors";
  for (const auto& err : x.errors.history) os << " " << err.first;
  os << " quit " << int(x.life.quit_flag) << "\n";
  return os.str();
}

// Runs main's `body` (twice, a frame each) with the subroutine `sub` at label "sub";
// `general` detaches the thread from its image's compiled forms first.
std::string RunCalls(const std::vector<Ins>& body, const std::vector<Ins>& sub, bool general) {
  HeadlessHost h;
  h.dialogs().SetQuiet(true);
  Engine x{h};
  Game g;
  g.Int(50, 0, {11});
  g.Int(53, 0, {11});
  g.Real(51, 0, {11});
  g.Str(52, "", {11});
  g.Int(54, 0, {11});
  g.Real(55, 0, {11});
  g.Str(56, "", {11});
  g.Int(57, 0, {11});
  g.Int(1000, 3);
  g.Int(1001, 0, {4});
  g.Real(1002, 1.5);
  g.Str(1003, "sub");
  g.Str(1004, "", {2});
  g.Int(1005, 0);
  g.Str(1006, "");
  g.main() = {Wait(1)};
  for (const Ins& in : body) g.main().push_back(in);
  g.main().push_back(Wait(1));
  g.main().push_back(Jump("again"));
  g.labels.push_back({kSystemStartLabel, 0});
  g.labels.push_back({"again", 1});
  g.labels.push_back({"sub", uint32_t(g.main().size())});
  for (const Ins& in : sub) g.main().push_back(in);
  g.Install(x);
  EXPECT_EQ(LoadScriptSystem(x), 0);
  RunScriptThreads(x);  // stops in the first wait, the thread current
  if (general) x.vm.current->expression_cache = nullptr;
  RunScriptThreads(x);
  RunScriptThreads(x);
  return Snapshot(x);
}

Ins Call(std::vector<Arg> args, const char* label = "sub") {
  args.insert(args.begin(), Text(kCallLabelArg, S(label)));
  return Ins{kCmdCall, args};
}
Ins Return(std::vector<Arg> args = {}) { return Ins{kCmdReturn, args}; }
Arg IntArg(int entry, Code code) { return A(uint8_t(kCallIntArg + entry - 1), std::move(code)); }
Arg RealArg(int entry, Code code) {
  return A(uint8_t(kCallRealArg + entry - 1), std::move(code), kExprReal);
}
Arg TextArg(int entry, Code code) { return Text(uint8_t(kCallTextArg + entry - 1), std::move(code)); }
Arg IntResult(int entry, Code code) { return A(uint8_t(kReturnIntArg + entry - 1), std::move(code)); }
Arg RealResult(int entry, Code code) {
  return A(uint8_t(kReturnRealArg + entry - 1), std::move(code), kExprReal);
}
Arg TextResult(int entry, Code code) {
  return Text(uint8_t(kReturnTextArg + entry - 1), std::move(code));
}
Code Param(int kind, int entry) { return At(kind, {I(entry)}); }

struct CallCase {
  const char* what;
  std::vector<Ins> body, sub;
};

TEST(CompiledCalls, MatchTheGeneralPath) {
  const Code el0 = At(1001, {I(0)}), el1 = At(1001, {I(1)}), el2 = At(1001, {I(2)});
  const std::vector<Ins> reads = {
      Let(el0, Param(50, 1) + Param(50, 2) + Op('+')),
      Let(el1, Param(53, 10)),
      Let(H(1002), Param(51, 3), kAssignSet, kExprReal),
      Let(At(1004, {I(0)}), Param(52, 4), kAssignSet, kExprTextInteger),
  };
  auto with = [](std::vector<Ins> a, const std::vector<Ins>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<CallCase> cases = {
      {"integers and a result",
       {Call({IntArg(1, H(1000)), IntArg(2, I(4))}), Let(H(1005), Param(54, 1), kAssignAdd)},
       with(reads, {Return({IntResult(1, Param(50, 1) + Param(50, 2) + Op('*'))})})},
      {"ten entries, then one: the other nine are emptied",
       {Call({IntArg(1, I(1)), IntArg(2, I(2)), IntArg(3, I(3)), RealArg(4, R(4.5)),
              TextArg(5, S("five")), IntArg(6, I(6)), IntArg(7, I(7)), IntArg(8, I(8)),
              IntArg(9, I(9)), IntArg(10, I(10))}),
        Call({IntArg(2, I(20))})},
       with(reads, {Return()})},
      {"an integer wins over a real and a text, a real over a text",
       {Call({TextArg(1, S("t1")), RealArg(1, R(1.5)), IntArg(1, I(11)), TextArg(3, S("t3")),
              RealArg(3, H(1002) + R(2.0) + Op('*')), TextArg(4, H(1003) + S("!") + Op('+'))})},
       with(reads, {Return()})},
      {"the later of two positions with one id wins",
       {Call({IntArg(1, I(5)), IntArg(1, H(1000) + I(1) + Op('+')), TextArg(4, S("a")),
              TextArg(4, S("b"))})},
       with(reads, {Return()})},
      {"arguments of other ids are evaluated and dropped",
       {Call({A(35, el2), IntArg(1, I(5)), A(45, At(1001, {I(3)})), Text(36, S("x"))})},
       with(reads, {Return()})},
      {"a failing argument: no call",
       {Call({IntArg(1, I(5)), IntArg(2, At(1001, {I(7)}))})}, with(reads, {Return()})},
      {"an argument of another id failing",
       {Call({IntArg(1, I(5)), A(35, At(1001, {I(9)}))})}, with(reads, {Return()})},
      {"a failing real: stored after the depth test",
       {Call({IntArg(1, I(5)), RealArg(2, At(1001, {I(9)})), TextArg(3, S("c"))})},
       with(reads, {Return()})},
      {"a text and a number mixed", {Call({TextArg(1, S("a") + I(1) + Op('+'))})},
       with(reads, {Return()})},
      {"calls too deep", {Call({IntArg(1, H(1000))})},
       {Let(H(1005), I(1), kAssignAdd), Call({IntArg(1, Param(50, 1) + I(1) + Op('+'))}), Return()}},
      {"a label by name", {Call({IntArg(1, I(2))}), Ins{kCmdCall, {Text(kCallLabelArg, H(1003)),
                                                                  IntArg(3, I(3))}}},
       with(reads, {Return()})},
      {"a label that does not exist", {Call({IntArg(1, I(2))}, "nowhere")}, with(reads, {Return()})},
      {"results of every kind, then fewer",
       {Call({IntArg(1, I(1))}), Let(H(1005), Param(57, 2), kAssignAdd), Call({IntArg(1, I(2))}),
        Let(At(1004, {I(1)}), Param(56, 3), kAssignSet, kExprTextInteger)},
       {Ins{kCmdIf, {A(0, Param(50, 1) + I(1) + Op('=')), Target(1, 0), Target(2, 0)}},
        Return({IntResult(1, I(7)), RealResult(2, R(0.25)), TextResult(3, S("r3")),
                RealResult(4, At(1001, {I(8)}))}),
        Ins{kCmdEnd, {}}, Return({TextResult(3, S("only"))})}},
      {"a return at the top level", {Return({IntResult(1, I(1))})}, {Return()}},
      {"a return whose result fails", {Call({IntArg(1, I(1))})},
       {Return({IntResult(1, At(1001, {I(9)}))})}},
  };
  for (const CallCase& c : cases) {
    std::vector<Ins> sub = c.sub;
    // The IF of the results case jumps to its own END (instruction numbers inside sub).
    for (Ins& in : sub)
      if (in.cmd == kCmdIf) {
        const uint32_t base = uint32_t(1 + c.body.size() + 2);
        in.args[1].target_index = 0;
        in.args[2].target_index = base + 2;
      }
    EXPECT_EQ(RunCalls(c.body, sub, false), RunCalls(c.body, sub, true)) << c.what;
  }
}

// The compiled form touches only the entries given and those an earlier call left set: a
// call by name (the general path) between two compiled ones leaves its entries to be emptied.
TEST(CompiledCalls, EntriesLeftByTheGeneralPathAreEmptied) {
  const std::vector<Ins> body = {
      Ins{kCmdCall, {Text(kCallLabelArg, H(1003)), IntArg(7, I(7)), TextArg(8, S("eight"))}},
      Call({IntArg(1, I(1))})};
  const std::vector<Ins> sub = {Let(At(1001, {I(0)}), Param(50, 7)), Return()};
  const std::string compiled = RunCalls(body, sub, false);
  EXPECT_EQ(compiled, RunCalls(body, sub, true));
  EXPECT_NE(compiled.find("level 1 params: [1 0 '' 1] [0 0 '' 0]"), std::string::npos) << compiled;
  EXPECT_EQ(compiled.find("eight"), std::string::npos) << compiled;
}

// Assignments to texts (plain targets and elements, = and +=) and text comparisons, compiled and
// general, up to the text limit: a double-byte character that does not fit whole is left out.
TEST(CompiledTexts, MatchTheGeneralPath) {
  const std::string a4000(4000, 'a'), a4094(4094, 'a'), a4093(4093, 'a');
  const std::string kana = "\x82\xa0";  // a double-byte character
  auto text = [](Code target, Code value, uint8_t op = kAssignSet, uint8_t kind = kExprTextInteger) {
    return Let(std::move(target), std::move(value), op, kind);
  };
  const Code el1 = At(1004, {I(1)});
  const std::vector<std::vector<Ins>> cases = {
      {text(H(1003), S("ab"))},
      {text(H(1003), H(1003) + S("cd") + Op('+'))},
      {text(H(1003), S("x"), kAssignAdd)},
      {text(el1, S("y"), kAssignAdd), text(At(1004, {H(1005)}), el1 + S("z") + Op('+'))},
      {text(At(1004, {I(2)}), S("y"))},                           // index out of range
      {text(At(1004, {I(2)}), S("y"), kAssignAdd)},
      {text(H(1003), I(5))},                                      // a number stores ""
      {text(H(1003), R(2.5) + Op('s'), kAssignAdd, kExprTextReal)},
      {text(H(1003), I(7) + Op('s'), kAssignSet, kExprInteger)},
      {text(H(1003), S("a") + I(1) + Op('+'))},                   // text and number mixed
      {text(H(1003), S("x"), kAssignSub)},                        // not an operator of texts
      {text(H(1003), S(std::string("a\0b", 3)))},                 // a zero byte inside
      {text(At(52, {I(1)}), S("p"))},                             // a system value
      {text(H(1006), S(a4000)), text(H(1006), S(a4000), kAssignAdd)},
      {text(H(1006), S(a4094)), text(H(1006), S(kana), kAssignAdd)},
      {text(H(1006), S(a4093)), text(H(1006), S(kana + kana), kAssignAdd)},
      {text(H(1006), S(a4094) + S(kana) + Op('+'))},
      {text(H(1006), S(a4094 + kana))},
      {text(H(1006), S(a4000)), text(H(1006), H(1006) + H(1006) + Op('+'))},
      {Let(H(1000), H(1003) + S("sub") + Op('='))},
      {Let(H(1000), H(1003) + S("sub") + Op('!'), kAssignAdd)},
      {Let(H(1002), H(1003) + S("sux") + Op('='), kAssignSet, kExprReal)},
      {Let(H(1000), H(1003) + S("sub") + Op('+') + S("subsub") + Op('='))},
      {text(H(1006), S(a4094)), Let(H(1000), H(1006) + S(a4094 + kana) + Op('='))},
      {Let(H(1000), H(1003) + I(1) + Op('='))},                   // text and number mixed
      {text(H(1006), S(a4094)), text(H(1006), H(1006) + S(kana) + Op('+'))},
  };
  for (size_t k = 0; k < cases.size(); ++k)
    EXPECT_EQ(RunCalls(cases[k], {}, false), RunCalls(cases[k], {}, true)) << "case " << k;
  // The character left out at the limit, whichever way the text was made.
  for (size_t k : {14, 16, 17, 25}) {
    const std::string got = RunCalls(cases[k], {}, false);
    EXPECT_NE(got.find("1006 4094 bytes, ending 97 97 97 97"), std::string::npos) << got;
  }
  EXPECT_NE(RunCalls(cases[15], {}, false).find("1006 4095 bytes, ending 97 97 130 160"),
            std::string::npos);
}

}  // namespace
}  // namespace vt::test
