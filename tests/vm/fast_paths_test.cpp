// The script machine's shortcuts around the general evaluation: an argument of one constant or
// one plain variable is evaluated without a program, an assignment to a plain variable skips
// evaluating its target, assignments to numeric variables run as one compiled program, and
// call parameters and results are read inline. Each must leave exactly what the general path
// leaves: values, the evaluator's traces and errors.
#include <functional>

#include "vm_fixture.h"
#include "platform/host.h"

namespace vt::test {
namespace {

struct Trace {
  int64_t i = 0;
  double d = 0.0;
  std::string text;
  int32_t last_variable = 0;
  int64_t last_element = 0;
  uint16_t top = 0;
  uint8_t index_count = 0;
  ErrorCode error = 0;
  bool operator==(const Trace& o) const {
    return i == o.i && d == o.d && text == o.text && last_variable == o.last_variable &&
           last_element == o.last_element && top == o.top && index_count == o.index_count &&
           error == o.error;
  }
};

std::ostream& operator<<(std::ostream& os, const Trace& t) {
  return os << "{i " << t.i << ", d " << t.d << ", text \"" << t.text << "\", var "
            << t.last_variable << "[" << t.last_element << "], top " << t.top << ", indices "
            << int(t.index_count) << ", error " << t.error << "}";
}

class FastPathTest : public VmTest {
 protected:
  void SetUpGame() {
    g.Int(1000, -9);
    g.Real(1002, 2.75);
    g.Str(1003, "abc");
    g.Int(1004, 0, {3});
  }
  // Evaluates the bytes in one mode after leaving traces of an element reference behind.
  Trace Eval(const Code& code, int mode) {
    e.life.quit_flag = 0;
    e.errors.history.clear();
    Code before = At(1004, {I(2)});
    EvaluateInteger(e, before.data(), uint32_t(before.size()));
    Trace t;
    char buf[kTextBufferSize] = "<untouched>";
    const uint32_t len = uint32_t(code.size());
    switch (mode) {
      case 1: t.i = EvaluateInteger(e, code.data(), len); break;
      case 2: t.d = EvaluateReal(e, code.data(), len); break;
      case 3: t.i = EvaluateText(e, buf, code.data(), len); break;
      default: t.i = EvaluateTextReal(e, buf, code.data(), len); break;
    }
    const EvaluatorState& s = e.vm.eval;
    t.text = buf;
    t.d = t.d != 0.0 ? t.d : s.stack[0].d;
    t.last_variable = s.last_variable;
    t.last_element = s.last_element;
    t.top = s.top;
    t.index_count = s.index_count;
    t.error = LastError();
    return t;
  }
};

// A separator token does nothing, so the token followed by one takes the general path.
TEST_F(FastPathTest, LoneTokensLeaveWhatTheGeneralPathLeaves) {
  SetUpGame();
  Start();
  const std::vector<Code> tokens = {
      Tok('B', {0xF9}),              // -7
      Tok('B', {5, 9}),              // a payload longer than the value
      Tok('W', {0x34, 0x82}),
      Tok('I', {1, 2, 3, 0x84}),
      I(int64_t(1) << 40),
      R(-2.75),
      Tok('I', {1, 2}),              // too short: the walk reports it
      H(1000), H(1002), H(1003),
      H(1199),                       // a variable of no type
      H(1500),                       // no record
      H(86),                         // a system value
      H(1004),                       // an array named without an index
  };
  for (size_t k = 0; k < tokens.size(); ++k)
    for (int mode = 1; mode <= 4; ++mode) {
      Trace general = Eval(tokens[k] + Tok(','), mode);
      EXPECT_EQ(Eval(tokens[k], mode), general) << "token " << k << ", mode " << mode;
    }
  // Definitions evaluate their target for its reference only, and loading for the variable
  // numbers only: both keep to the general path.
  SetReferenceOnly(e, true);
  Trace general = Eval(H(1000) + Tok(','), 1);
  EXPECT_EQ(Eval(H(1000), 1), general);
  SetReferenceOnly(e, false);
  SetNoVariableMode(e, true);
  EvaluateInteger(e, H(1000).data(), 6);
  EXPECT_EQ(e.vm.eval.variable_seen, 1);
  SetNoVariableMode(e, false);
}

// The same assignments with the target written as one token and with a separator after it
// (which the general path evaluates): the same variables, evaluator traces and errors.
TEST_F(FastPathTest, AssignmentsToPlainTargetsMatchEvaluatedTargets) {
  struct Case {
    int var;
    Code value;
    uint8_t op, kind;
  };
  const std::vector<Case> cases = {
      {1000, I(5), kAssignAdd, kExprInteger},
      {1000, I(7), kAssignSet, kExprInteger},
      {1000, I(3), kAssignMul, kExprInteger},
      {1000, I(1) + I(0) + Op('/'), kAssignSet, kExprInteger},
      {1002, R(0.5), kAssignAdd, kExprReal},
      {1003, S("de"), kAssignAdd, kExprTextInteger},
      {1003, H(1003) + S("!") + Op('+'), kAssignSet, kExprTextInteger},
      {1003, S("x"), kAssignSub, kExprTextInteger},  // wrong type for the operator
      {1004, I(4), kAssignSet, kExprInteger},        // first element of an array
      {49, I(1), kAssignSet, kExprInteger},          // a read-only system value
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    Trace got[2];
    for (int general = 0; general < 2; ++general) {
      HeadlessHost h;
      h.dialogs().SetQuiet(true);
      Engine x{h};
      g = Game{};
      SetUpGame();
      g.Int(49);
      const Case& c = cases[k];
      Code target = general ? H(c.var) + Tok(',') : H(c.var);
      g.main() = {Let(At(1004, {I(1)}), I(2)), Let(target, c.value, c.op, c.kind), Wait(1)};
      g.labels.push_back({kSystemStartLabel, 0});
      g.Install(x);
      ASSERT_EQ(LoadScriptSystem(x), 0);
      RunScriptThreads(x);
      const EvaluatorState& s = x.vm.eval;
      Trace& t = got[general];
      t.i = GetIntElement(x, 1000, 0) * 1000 + GetIntElement(x, 1004, 0);
      t.d = GetRealElement(x, 1002, 0);
      const char* text = GetTextElement(x, 1003, 0);
      t.text = text ? text : "<null>";
      t.last_variable = s.last_variable;
      t.last_element = s.last_element;
      t.top = s.top;
      t.index_count = s.index_count;
      t.error = x.errors.history.empty() ? 0 : x.errors.history.back().first;
    }
    EXPECT_EQ(got[0], got[1]) << "case " << k;
  }
}

// Every variable the assignment cases touch, then the texts, the evaluator's traces and the
// last error in a Trace (whose value fields stay 0).
struct Assigned {
  std::vector<int64_t> ints;
  std::vector<double> reals;
  Trace trace;
  bool operator==(const Assigned& o) const {
    return ints == o.ints && reals == o.reals && trace == o.trace;
  }
};

std::ostream& operator<<(std::ostream& os, const Assigned& a) {
  os << "{ints";
  for (int64_t v : a.ints) os << " " << v;
  os << ", reals";
  for (double v : a.reals) os << " " << v;
  return os << ", " << a.trace << "}";
}

// Runs `body` after a first frame; `general` detaches the thread from its script image's
// compiled forms first, so every instruction takes the general path and the token walk.
// `between` runs between the second and third frames.
Assigned RunAssignments(const std::vector<Ins>& body, bool general,
                        const std::function<void(Engine&)>& between = {}) {
  HeadlessHost h;
  h.dialogs().SetQuiet(true);
  Engine x{h};
  Game g;
  g.Int(1000, -9);
  g.Real(1002, 2.75);
  g.Str(1003, "abc");
  g.Int(1004, 0, {3});
  g.Real(1005, 0, {2});
  g.Int(1006, 0, {2, 3});
  g.main() = {Wait(1), Let(At(1004, {I(0)}), I(2))};
  for (const Ins& in : body) g.main().push_back(in);
  g.main().push_back(Wait(1));
  g.main().push_back(Jump("again"));
  g.labels.push_back({kSystemStartLabel, 0});
  g.labels.push_back({"again", 1});
  g.Install(x);
  EXPECT_EQ(LoadScriptSystem(x), 0);
  RunScriptThreads(x);  // stops in the first wait, the thread current
  if (general) x.vm.current->expression_cache = nullptr;
  RunScriptThreads(x);
  if (between) between(x);
  RunScriptThreads(x);
  Assigned a;
  for (int k = 0; k < 3; ++k) a.ints.push_back(GetIntElement(x, 1004, k));
  for (int k = 0; k < 6; ++k) a.ints.push_back(GetIntElement(x, 1006, k));
  a.ints.push_back(GetIntElement(x, 1000, 0));
  for (int k = 0; k < 2; ++k) a.reals.push_back(GetRealElement(x, 1005, k));
  a.reals.push_back(GetRealElement(x, 1002, 0));
  a.reals.push_back(GetRealElement(x, 1000, 0));
  Trace& t = a.trace;
  for (auto [n, el] : {std::pair{1003, 0}, std::pair{1004, 1}}) {
    const char* text = GetTextElement(x, n, el);
    t.text += std::string(text ? text : "<null>") + "|";
  }
  const EvaluatorState& s = x.vm.eval;
  t.last_variable = s.last_variable;
  t.last_element = s.last_element;
  t.top = s.top;
  t.index_count = s.index_count;
  t.error = x.errors.history.empty() ? 0 : x.errors.history.back().first;
  return a;
}

// Each assignment runs twice (two frames), compiled and by the general path.
TEST_F(FastPathTest, CompiledAssignmentsMatchTheGeneralPath) {
  const Code el1 = At(1004, {I(1)});
  const std::vector<Ins> cases = {
      Let(At(1004, {I(2)}), I(5)),
      Let(At(1004, {H(1000) + I(10) + Op('+')}), I(3), kAssignAdd),
      Let(el1, R(2.5), kAssignMul, kExprReal),
      Let(el1, I(7), kAssignSub),
      Let(el1, I(0), kAssignDiv),
      Let(el1, I(-4), kAssignMod),
      Let(el1, I(6), kAssignAnd),
      Let(el1, I(6), kAssignOr),
      Let(el1, I(6), kAssignXor),
      Let(el1, I(6), 12),                                  // an operator beyond the table
      Let(el1, H(1000) + I(2) + Op('*') + el1 + Op('-'), kAssignAdd),
      Let(At(1004, {I(3)}), I(1)),                         // index out of range
      Let(At(1004, {I(-1)}), I(1)),
      Let(At(1004, {S("x")}), I(1)),                       // a text as an index
      Let(At(1004, {I(1)}) + Tok(','), I(4)),
      Let(At(1004, {H(86)}), I(1)),                        // the index reads a system value
      Let(At(1006, {I(1), Tok(','), I(2)}), I(9), kAssignAdd),
      Let(At(1005, {I(1)}), R(1.25), kAssignAdd, kExprReal),
      Let(At(1005, {I(1)}), I(3), kAssignSet),
      Let(H(1002), I(3), kAssignAdd),
      Let(H(1002), R(0.25), kAssignSet, kExprReal),
      Let(H(1002), I(2), kAssignMod),
      Let(H(1000), At(1004, {I(9)})),                      // the value's index out of range
      Let(H(1000), H(1003) + I(1) + Op('+')),              // text and number mixed
      Let(H(1000), I(1) + I(0) + Op('/')),
      Let(H(1000), Code{}),                                // no value at all
      Let(H(1003), S("x"), kAssignAdd, kExprTextInteger),  // texts take the general path
      Let(H(1000), I(1) + Op('+')),                        // a malformed value
  };
  for (size_t k = 0; k < cases.size(); ++k)
    EXPECT_EQ(RunAssignments({cases[k]}, false), RunAssignments({cases[k]}, true)) << "case " << k;
}

// int() and real() of odd texts into integer and real variables, elements and an index: a bad
// hexadecimal text stops the value silently and what it left (0) is stored, compiled or not.
TEST_F(FastPathTest, TextConversionsInAssignmentsMatchTheGeneralPath) {
  const char* texts[] = {"0x",  "0xg", "0x11111111111111111", "0x1F", "0X1F", "",     "-",
                         ".",   "1-2", "1.2.3",               "12.9", "1e3",  "\x82\x50"};
  for (const char* text : texts) {
    const Code value = S(text) + Op('i');
    const std::vector<Ins> cases = {
        Let(H(1000), value),
        Let(H(1000), value + I(1) + Op('+'), kAssignAdd),
        Let(At(1004, {I(1)}), value, kAssignAdd),
        Let(H(1002), value, kAssignSet, kExprReal),
        Let(At(1005, {I(1)}), value + R(0.5) + Op('+'), kAssignSet, kExprReal),
        Let(At(1004, {value}), I(7)),
    };
    for (size_t k = 0; k < cases.size(); ++k)
      EXPECT_EQ(RunAssignments({cases[k]}, false), RunAssignments({cases[k]}, true))
          << "text \"" << text << "\", case " << k;
  }
  // x = int("0x") replaces the old value (-9) with 0 and the script goes on.
  Assigned a = RunAssignments({Let(H(1000), S("0x") + Op('i')), Let(At(1004, {I(2)}), I(4))}, false);
  EXPECT_EQ(a.ints[9], 0);
  EXPECT_EQ(a.ints[2], 4);
  EXPECT_EQ(a.trace.error, 0);
}

// A compiled assignment whose target changes type (DIM) between two runs takes the general
// path, for a plain target and an element.
TEST_F(FastPathTest, CompiledAssignmentsFollowRedefinedTargets) {
  const std::vector<Ins> body = {Let(H(1000), I(3), kAssignAdd),
                                 Let(At(1004, {I(1)}), R(1.5), kAssignAdd, kExprReal)};
  auto redefine = [](Engine& x) {
    ASSERT_EQ(DefineVariable(x, 1000, kTypeReal, {0, 0.5, ""}), 0);
    VariableRecord* r = FindVariable(x, 1004);
    r->dim_count = 1;
    r->dims[0] = 2;
    ASSERT_EQ(DefineVariable(x, 1004, kTypeText, {0, 0.0, "t"}), 0);
  };
  Assigned compiled = RunAssignments(body, false, redefine);
  EXPECT_EQ(compiled, RunAssignments(body, true, redefine));
  EXPECT_EQ(compiled.reals.back(), 3.5);  // 0.5 + 3 once 1000 holds reals
}

// Parameters and results read in both contexts, at indices outside 1..10 and outside a call.
TEST_F(FastPathTest, CallValuesReadAsSystemValues) {
  g.Int(50, 0, {11});
  g.Int(54, 0, {11});
  g.Int(1000, 0, {8});
  g.Real(1001);
  auto param = [](int k) { return At(50, {I(k)}); };
  g.main() = {
      Let(At(1000, {I(0)}), param(1)),  // outside a call: the first frame's entry
      Ins{kCmdCall, {Text(kCallLabelArg, S("sub")), A(kCallIntArg, I(5)), A(kCallIntArg + 9, I(7))}},
      Let(At(1000, {I(5)}), At(54, {I(1)})),
      Let(At(1000, {I(6)}), At(54, {I(2)})),  // not returned: 0
      Wait(1),
      // sub:
      Let(At(1000, {I(1)}), param(1)),
      Let(At(1000, {I(2)}), param(10)),
      Let(At(1000, {I(3)}), param(0)),  // index 0 reads 0
      Let(At(1000, {I(4)}), param(2)),  // not given: 0
      Let(H(1001), param(10) + R(0.5) + Op('+'), kAssignSet, kExprReal),
      Ins{kCmdReturn, {A(kReturnIntArg, param(1) + param(10) + Op('*'))}}};
  g.labels.push_back({"sub", 5});
  Start();
  Frame();
  EXPECT_EQ(LastError(), 0);
  const int64_t want[] = {0, 5, 7, 0, 0, 35, 0};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(IntVar(1000, k), want[k]) << "element " << k;
  EXPECT_EQ(RealVar(1001), 7.5);
}

}  // namespace
}  // namespace vt::test
