// The cache of pre-decoded expressions: expressions evaluated from a loaded script stream (first
// run decodes, later runs reuse the program) give exactly what the token walk gives for the same
// bytes outside any stream, errors included; a variable redefined by DIM, a variable table that
// shrinks and a reloaded stream are seen by the cached programs.
#include "vm/script_location.h"
#include "vm_fixture.h"

namespace vt::test {
namespace {

// Everything an evaluation leaves for its caller.
struct Outcome {
  int64_t i = 0;
  double d = 0.0;
  std::string text;
  int32_t last_variable = 0;
  int64_t last_element = 0;
  std::vector<int64_t> indices;
  uint8_t output_ref = 0;
  ErrorCode error = 0;
  bool operator==(const Outcome& o) const {
    return i == o.i && (d == o.d || (d != d && o.d != o.d)) && text == o.text &&
           last_variable == o.last_variable && last_element == o.last_element &&
           indices == o.indices && output_ref == o.output_ref && error == o.error;
  }
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "{i " << o.i << ", d " << o.d << ", text \"" << o.text << "\", var "
            << o.last_variable << "[" << o.last_element << "], output " << int(o.output_ref)
            << ", error " << o.error << "}";
}

class ExpressionCacheTest : public VmTest {
 protected:
  // The expressions become arguments of instructions that never run; the thread "SYSTEM" is
  // made current so that evaluations of those bytes go through the cache.
  void Load(const std::vector<Code>& exprs) {
    g = Game{};
    g.Int(1000, 7);
    g.Int(1001, 0, {10});
    g.Real(1002, 2.5);
    g.Str(1003, "abc");
    g.Int(1004, 0, {3, 4});
    g.Real(1005, 0, {4});
    g.Str(1006, "12.9");
    std::vector<Arg> args;
    for (size_t k = 0; k < exprs.size(); ++k) args.push_back(A(uint8_t(k), exprs[k]));
    g.main() = {Wait(1), Ins{kCmdCheckOnly0, args}};
    Start();
    for (int i = 0; i < 10; ++i) SetNumberElement(e, 1001, i, i * 10 - 20);
    for (int i = 0; i < 12; ++i) SetNumberElement(e, 1004, i, 100 + i);
    for (int i = 0; i < 4; ++i) SetRealElement(e, 1005, i, i * 1.5);
    Frame();  // the thread runs its first instruction and waits
    thread = e.vm.current;
    ASSERT_NE(thread, nullptr);
  }
  const uint8_t* StreamCode(size_t k, uint32_t& len) {
    const uint8_t* rec = thread->arg_records[1] + k * kArgRecordSize;
    len = LoadU32(rec + kArgLength);
    return thread->expression_base + LoadU32(rec + kArgOffset);
  }
  Outcome Eval(const uint8_t* code, uint32_t len, int mode) {
    e.life.quit_flag = 0;
    e.errors.history.clear();
    e.vm.current = thread;
    Outcome o;
    char buf[kTextBufferSize] = "<untouched>";
    switch (mode) {
      case 1: o.i = EvaluateInteger(e, code, len); break;
      case 2: o.d = EvaluateReal(e, code, len); break;
      case 3: o.i = EvaluateText(e, buf, code, len); break;
      default: o.i = EvaluateTextReal(e, buf, code, len); break;
    }
    const EvaluatorState& s = e.vm.eval;
    if (mode >= 3) o.text = buf;
    o.last_variable = s.last_variable;
    o.last_element = s.last_element;
    o.indices.assign(s.indices, s.indices + s.index_count);
    o.output_ref = s.output_ref;
    o.error = LastError();
    return o;
  }
  // Each expression in each mode: the walk over a copy, then the stream twice (decode, reuse).
  void ExpectSameAsWalk(const std::vector<Code>& exprs) {
    for (size_t k = 0; k < exprs.size(); ++k)
      for (int mode = 1; mode <= 4; ++mode) {
        uint32_t len;
        const uint8_t* code = StreamCode(k, len);
        Code copy(code, code + len);
        Outcome walk = Eval(copy.data(), len, mode);
        EXPECT_EQ(Eval(code, len, mode), walk) << "expression " << k << ", mode " << mode;
        EXPECT_EQ(Eval(code, len, mode), walk) << "expression " << k << ", mode " << mode;
      }
    // The stream's evaluations did go through its cache.
    ASSERT_NE(thread->expression_cache, nullptr);
    EXPECT_FALSE(thread->expression_cache->programs.empty());
  }
  ScriptThread* thread = nullptr;
};

std::vector<Code> Expressions() {
  return {
      I(7) + I(0) + Op('/'),
      I(-7) + I(2) + Op('%') + I(-7) + I(2) + Op('/') + Op('*'),
      R(7.5) + I(0) + Op('/') + R(2.5) + Op('*'),
      I(7) + I(2) + Op('%'),
      H(1000) + I(3) + Op('%') + H(1000) + I(3) + Op('/') + I(10) + Op('*') + Op('+'),
      I(INT64_MAX) + I(1000) + Op('/') + I(-20) + I(7) + Op('/') + Op('+') + I(-20) + I(7) + Op('%') + Op('+'),
      H(1000) + I(3) + Op('*') + H(1000) + Op('-') + I(1) + Op('<'),
      H(1000) + H(1002) + Op('+') + H(1002) + Op('/'),
      I(5) + I(3) + Op('A') + I(6) + Op('O') + I(2) + Op('^') + I(1) + Op('&') + I(0) + Op('|'),
      I(3) + Op('R') + I(2) + Op('S') + I(3) + I(3) + Op('Z') + Op('=') + I(1) + Op('>'),
      At(1001, {I(5) + I(2) + Op('/')}) + At(1001, {H(1000)}) + Op('+'),
      At(1004, {I(2), Tok(','), I(3)}) + R(0.5) + Op('+'),
      At(1005, {I(3)}) + I(2) + Op('!'),
      At(1001, {I(10)}),                       // index out of range
      At(1004, {I(1), Tok(','), I(4)}),        // second index out of range
      At(1001, {S("x")}),                      // a text as an index
      H(1003) + S("d") + Op('+') + S("abcd") + Op('='),
      H(1003) + S("abd") + Op('!'),
      H(1003) + I(1) + Op('+'),                // text and number mixed
      S("a\\tb\\\\c") + H(1003) + Op('+'),
      H(1000) + Op('s') + H(1002) + Op('s') + Op('+'),
      H(1006) + Op('i') + I(1) + Op('+'),
      S("0x1F") + Op('i'),
      S("1e3") + Op('i'),                      // not a number
      S("0x") + Op('i'),                       // bad hexadecimal, no message
      Out(1001) + H(1000) + Op('+'),
      H(1199),                                 // a variable of no type
      H(1500),                                 // no record
      At(50, {I(1)}) + H(86) + Op('+'),        // system values
      Tok('?'),                                // unknown opcode: the walk reports it
      I(1) + Op('+'),                          // stack underflow
  };
}

// A plain variable joined with or compared to a text literal is one operation of the program.
TEST_F(ExpressionCacheTest, VariablesWithTextLiteralsGiveWhatTheWalkGives) {
  const std::vector<Code> exprs = {
      H(1003) + S("de") + Op('+') + S("abcde") + Op('='),
      H(1003) + S(std::string("d\0e", 3)) + Op('+'),
      H(1000) + S("x") + Op('+'),  // a number joined with a text
      H(1003) + S("abc") + Op('=') + H(1006) + S("12.9") + Op('!') + Op('+'),
      H(1003) + S(std::string("abc\0d", 5)) + Op('='),  // the literal ends at its zero byte
      H(1003) + S("") + Op('!'),
      H(1000) + S("7") + Op('='),  // a number compared with a text
      H(1199) + S("") + Op('!'),   // a variable of no type
      I(1) + H(1003) + S("abc") + Op('=') + Op('+'),
  };
  Load(exprs);
  ExpectSameAsWalk(exprs);
}

TEST_F(ExpressionCacheTest, CachedProgramsGiveWhatTheWalkGives) {
  Load(Expressions());
  ExpectSameAsWalk(Expressions());
}

TEST_F(ExpressionCacheTest, ProgramsSeeVariablesRedefinedAndRecordsRemoved) {
  std::vector<Code> exprs = {At(1001, {I(3)}) + I(1) + Op('+'), H(1000) + I(2) + Op('*'),
                             At(1004, {I(1), Tok(','), I(2)})};
  Load(exprs);
  ExpectSameAsWalk(exprs);
  // DIM: 1001 becomes a real vector of 2, 1000 a text, 1004 a 2 x 2 integer array.
  VariableRecord* r = FindVariable(e, 1001);
  r->dim_count = 1;
  r->dims[0] = 2;
  ASSERT_EQ(DefineVariable(e, 1001, kTypeReal, {0, 4.5, ""}), 0);
  r = FindVariable(e, 1000);
  r->dim_count = 0;
  ASSERT_EQ(DefineVariable(e, 1000, kTypeText, {0, 0.0, "7"}), 0);
  r = FindVariable(e, 1004);
  r->dims[0] = 2;
  r->dims[1] = 2;
  ASSERT_EQ(DefineVariable(e, 1004, kTypeInt, {9, 0.0, ""}), 0);
  ExpectSameAsWalk(exprs);
  uint32_t len;
  const uint8_t* code = StreamCode(0, len);
  EXPECT_EQ(Eval(code, len, 1).error, 107010);  // index 3 of a vector of 2
  // A smaller variable table (as another game's loaded data would make) leaves no record.
  e.vm.variables.records.resize(1001);
  ExpectSameAsWalk(exprs);
  code = StreamCode(0, len);
  EXPECT_EQ(Eval(code, len, 1).error, 108010);
}

TEST_F(ExpressionCacheTest, AReloadedStreamIsDecodedAnew) {
  // Same offsets and lengths, other constants and operators.
  Load({I(40) + I(2) + Op('+'), H(1000) + I(1) + Op('-')});
  uint32_t len;
  const uint8_t* code = StreamCode(0, len);
  EXPECT_EQ(Eval(code, len, 1).i, 42);
  code = StreamCode(1, len);
  EXPECT_EQ(Eval(code, len, 1).i, 6);
  Load({I(40) + I(2) + Op('*'), H(1000) + I(1) + Op('+')});
  code = StreamCode(0, len);
  EXPECT_EQ(Eval(code, len, 1).i, 80);
  code = StreamCode(1, len);
  EXPECT_EQ(Eval(code, len, 1).i, 8);
}

TEST_F(ExpressionCacheTest, ErrorsInCachedProgramsNameTheirInstruction) {
  g.Int(1000, 0, {4});
  g.Int(1001, 0);
  // The third pass round the loop reads element 6 of a vector of 4.
  g.main() = {Ins{kCmdLoop, {A(0, I(10)), Target(1, 3)}, 1},
              Let(H(1001), At(1000, {H(1001) + I(3) + Op('*')}) + I(1) + Op('+'), kAssignAdd),
              Ins{kCmdLoopEnd, {}, 3},
              Wait(1)};
  g.main()[1].line = 2;
  Start();
  Frame();
  EXPECT_EQ(LastError(), 107010);
  EXPECT_EQ(IntVar(1001), 2);
  std::string file;
  int line = 0;
  ASSERT_TRUE(CurrentScriptLocation(e, file, line));
  EXPECT_EQ(line, 2);
}

}  // namespace
}  // namespace vt::test
