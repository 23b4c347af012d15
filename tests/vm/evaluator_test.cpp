// The evaluator: integer and double contexts, division edge cases, text conversion both ways,
// string literals, text operators, array references and the errors of each.
#include "vm_fixture.h"

namespace vt::test {
namespace {

class EvalTest : public VmTest {
 protected:
  void SetUp() override {
    VmTest::SetUp();
    g.Int(1000, 5);
    g.Int(1001, 0, {10});
    g.Real(1002, 2.5);
    g.Str(1003, "abc");
    g.Int(1004, 0, {3, 4});
    Start();
    for (int i = 0; i < 10; ++i) SetNumberElement(e, 1001, i, i * 10);
    for (int i = 0; i < 12; ++i) SetNumberElement(e, 1004, i, 100 + i);
  }
  int64_t Int(const Code& c) { return EvaluateInteger(e, c.data(), uint32_t(c.size())); }
  double Real(const Code& c) { return EvaluateReal(e, c.data(), uint32_t(c.size())); }
  std::string Text(const Code& c, int mode = 3) {
    char buf[kTextBufferSize] = "<untouched>";
    if (mode == 3) EvaluateText(e, buf, c.data(), uint32_t(c.size()));
    else EvaluateTextReal(e, buf, c.data(), uint32_t(c.size()));
    return buf;
  }
};

TEST_F(EvalTest, IntegerArithmeticEdgeCases) {
  struct Case { Code code; int64_t want; } cases[] = {
      {I(7) + I(0) + Op('/'), 0},
      {I(7) + I(0) + Op('%'), 0},
      {I(-7) + I(2) + Op('/'), -3},
      {I(-7) + I(2) + Op('%'), -1},
      {I(INT64_MIN) + I(-1) + Op('/'), INT64_MIN},  // wraps instead of trapping
      {I(INT64_MIN) + I(-1) + Op('%'), 0},
      {I(INT64_MAX) + I(1) + Op('+'), INT64_MIN},
      {I(6) + I(3) + Op('A'), 2},
      {I(6) + I(3) + Op('O'), 7},
      {I(6) + I(3) + Op('^'), 5},
      {I(2) + I(0) + Op('&'), 0},
      {I(2) + I(0) + Op('|'), 1},
      {I(3) + I(3) + Op('S'), 1},
      {I(3) + I(4) + Op('Z'), 0},
      {I(5) + Op('R'), -5},
      {R(7.9) + R(2.0) + Op('+'), 9},  // reals are truncated as they are pushed
      {H(1002) + I(2) + Op('*'), 4},
  };
  for (auto& c : cases) EXPECT_EQ(Int(c.code), c.want);
  EXPECT_EQ(e.life.quit_flag, 0);
}

TEST_F(EvalTest, DoubleContextEdgeCases) {
  EXPECT_EQ(Real(R(7.5) + R(0) + Op('/')), 0.0);
  EXPECT_EQ(Real(I(7) + I(2) + Op('%')), 7.0);  // mode 2: remainder leaves the left operand
  EXPECT_EQ(Real(I(7) + I(2) + Op('/')), 3.5);
  EXPECT_EQ(Real(H(1002) + I(2) + Op('*')), 5.0);
  EXPECT_EQ(Real(R(0.5) + R(0) + Op('|')), 1.0);
  EXPECT_EQ(Real(R(1.0) + R(1.0) + Op('=')), 1.0);
  Code half = I(7) + I(2) + Op('/');
  EXPECT_EQ(EvaluateRealAsInteger(e, half.data(), uint32_t(half.size())), 3);
  // Indices are integers even inside a real expression: 5 / 2 selects element 2.
  EXPECT_EQ(Real(At(1001, {I(5) + I(2) + Op('/')})), 20.0);
}

TEST_F(EvalTest, NumberToTextUsesDecimalOrPercentF) {
  Code c = I(7) + I(2) + Op('/') + Op('s');
  EXPECT_EQ(Text(c, 3), "3");
  EXPECT_EQ(Text(c, 4), "3.500000");
  EXPECT_EQ(Text(I(-42) + Op('s'), 3), "-42");
  // A number result leaves the caller's buffer untouched.
  EXPECT_EQ(Text(I(5), 3), "<untouched>");
}

TEST_F(EvalTest, TextToNumber) {
  EXPECT_EQ(Int(S("12.9") + Op('i')), 12);
  EXPECT_EQ(Real(S("12.9") + Op('i')), 12.9);
  EXPECT_EQ(Int(S("0x1F") + Op('i')), 31);
  EXPECT_EQ(Int(S("0xFFFFFFFFFFFFFFFF") + Op('i')), -1);
  EXPECT_EQ(Int(S("-25") + Op('i')), -25);
  EXPECT_EQ(Int(S("") + Op('i')), 0);
  EXPECT_EQ(e.life.quit_flag, 0);
  // Bad hexadecimal texts fail without a message.
  Int(S("0x") + Op('i'));
  Int(S("0x11111111111111111") + Op('i'));
  EXPECT_TRUE(e.errors.history.empty());
  EXPECT_EQ(e.life.quit_flag, 0);
  Int(S("1e3") + Op('i'));
  EXPECT_EQ(LastError(), 108210);
  EXPECT_EQ(e.life.quit_flag, 1);
}

TEST_F(EvalTest, StringLiteralsKeepDoubleByteCharactersWhole) {
  // 0x95 0x5C is one character whose trail byte is a backslash; \n and \\ are escapes, and a
  // backslash before another byte is dropped.
  std::string raw = "\x95\x5C" "a\\nb\\\\c\\qd";
  EXPECT_EQ(Text(S(raw)), "\x95\x5C" "a\nb\\cqd");
  // A quote byte as a trail byte does not end the literal.
  EXPECT_EQ(Text(S("\x83\x27x", '\'')), "\x83\x27x");
}

TEST_F(EvalTest, TextOperators) {
  EXPECT_EQ(Text(S("ab") + S("cd") + Op('+') + S("e") + Op('+')), "abcde");
  EXPECT_EQ(Int(S("abc") + S("abd") + Op('=')), 0);
  EXPECT_EQ(Int(S("abc") + S("abd") + Op('!')), 1);
  EXPECT_EQ(Int(S("abc") + H(1003) + Op('=')), 1);
  EXPECT_EQ(Real(S("\x81") + S("a") + Op('!')), 1.0);  // compared as unsigned bytes
  EXPECT_EQ(Text(H(1003) + I(1) + Op('s') + Op('+')), "abc1");
  EXPECT_EQ(e.life.quit_flag, 0);
  Text(S("abc") + I(1) + Op('+'));
  EXPECT_EQ(LastError(), 160010);
}

TEST_F(EvalTest, ArrayReferencesAndBounds) {
  EXPECT_EQ(Int(At(1004, {I(2), I(3)})), 111);  // row-major: 2 * 4 + 3
  EXPECT_EQ(e.vm.eval.last_variable, 1004);
  EXPECT_EQ(e.vm.eval.last_element, 11);
  EXPECT_EQ(Int(At(1001, {At(1001, {I(1)}) + I(7) + Op('/')}) + I(1) + Op('+')), 11);
  EXPECT_EQ(e.life.quit_flag, 0);
  Int(At(1004, {I(3), I(0)}));
  EXPECT_EQ(LastError(), 107010);
}

TEST_F(EvalTest, IndexGivenAsTextFails) {
  Int(At(1001, {S("1")}));
  EXPECT_EQ(LastError(), 160010);
}

TEST_F(EvalTest, ReferenceOnlyAndOutputReferences) {
  SetReferenceOnly(e, true);
  Int(At(1001, {I(50), I(60)}));  // sizes, not bounds-checked
  SetReferenceOnly(e, false);
  EXPECT_EQ(e.life.quit_flag, 0);
  EXPECT_EQ(e.vm.eval.last_variable, 1001);
  ASSERT_EQ(e.vm.eval.index_count, 2);
  EXPECT_EQ(e.vm.eval.indices[1], 60);
  Int(Out(1000));
  EXPECT_EQ(e.vm.eval.output_ref, 1);
  EXPECT_EQ(e.vm.eval.last_variable, 1000);
}

TEST_F(EvalTest, NoVariableModeStopsSilently) {
  SetNoVariableMode(e, true);
  Text(S("x") + H(1003) + Op('+'));
  EXPECT_EQ(e.vm.eval.variable_seen, 1);
  SetNoVariableMode(e, false);
  EXPECT_TRUE(e.errors.history.empty());
}

TEST_F(EvalTest, MalformedCodeIsAnErrorNotACrash) {
  struct Case { Code code; ErrorCode want; } cases[] = {
      {Tok('?'), 900030},
      {Op('+'), 900030},                        // stack underflow
      {Code{'L', 8, 0, 1, 2}, 900030},          // payload cut short
      {Tok(')'), 900030},                       // closing an array never opened
      {H(1199) + H(1300), 108010},              // beyond the variable table
  };
  for (auto& c : cases) {
    e.errors.history.clear();
    Int(c.code);
    EXPECT_EQ(LastError(), c.want);
  }
}

}  // namespace
}  // namespace vt::test
