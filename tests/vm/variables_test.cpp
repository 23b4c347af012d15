// The variable store and the variable commands: element-count limits, assignment operators,
// definitions, text editing with double-byte characters, array resize/insert/delete, search.
#include "vm_fixture.h"
#include "platform/host.h"

namespace vt::test {
namespace {

// Builds one variable-edit command. A(n, ...) puts an argument in slot n, and which slots are
// present decides what the command does in the tests below.
Ins Edit(std::vector<Arg> args) { return Ins{kCmdVarEdit, std::move(args)}; }
// Builds a definition command. Slot 0 holds the variable, either a plain handle or an indexed At,
// and slot 1 holds the initial value, evaluated as kind (integer unless told otherwise).
Ins Dim(uint8_t cmd, Code target, Code init, uint8_t kind = kExprInteger) {
  return Ins{cmd, {A(0, std::move(target)), A(1, std::move(init), kind)}};
}

class VarTest : public VmTest {
 protected:
  // Runs the commands as the main thread for one frame. The long Wait appended at the end gives
  // the thread a place to stop right after the tested commands.
  void Run(std::vector<Ins> code) {
    code.push_back(Wait(1000000));
    g.main() = std::move(code);
    Start();
    Frame();
  }
};

TEST_F(VarTest, ElementCountLimits) {
  // 2000 x 2000 = 4,000,000 elements is accepted, but 2000 x 2001 = 4,002,000 logs 101100 and
  // leaves no elements. A zero or negative dimension logs 101110, and no dimensions at all defines
  // one element.
  struct Case { std::vector<int64_t> dims; ErrorCode want; int64_t count; } cases[] = {
      {{2000, 2000}, 0, 4000000}, {{2000, 2001}, 101100, 0}, {{0}, 101110, 0}, {{}, 0, 1},
      {{3, -1}, 101110, 0}};
  for (auto& c : cases) {
    // A fresh host and engine for each case, so the error history and variable 1000 start empty
    // every time.
    HeadlessHost h;
    h.dialogs().SetQuiet(true);
    Engine en(h);
    Game game;
    std::vector<Code> idx;
    for (int64_t d : c.dims) idx.push_back(I(d));
    Code target = c.dims.empty() ? H(1000) : At(1000, idx);
    game.main() = {Dim(kCmdDimInt, target, I(9)), Wait(100)};
    game.labels.push_back({kSystemStartLabel, 0});
    game.Install(en);
    ASSERT_EQ(LoadScriptSystem(en), 0);
    RunScriptThreads(en);
    ErrorCode got = en.errors.history.empty() ? 0 : en.errors.history.back().first;
    EXPECT_EQ(got, c.want) << c.dims.size();
    EXPECT_EQ(en.vm.variables.records[1000].element_count, c.count);
    if (c.count) {
      // The last element, index 3,999,999 for 2000 x 2000, must hold the initial value 9.
      EXPECT_EQ(GetIntElement(en, 1000, int32_t(c.count - 1)), 9);
    }
  }
}

TEST_F(VarTest, AssignmentOperatorsOnIntegersAndReals) {
  // Integer division truncates toward zero (-7 / 2 = -3), and the remainder keeps the dividend's
  // sign (-7 % 2 = -1). A zero divisor leaves the target unchanged. Real modulo and bitwise
  // operators act on truncated values: 7.9 mod 2.0 = 7 % 2 = 1, and 6.7 & 3.2 = 6 & 3 = 2.
  struct Case { uint8_t op; int64_t i0, iv, iwant; double r0, rv, rwant; } cases[] = {
      {kAssignSet, 5, 3, 3, 5.5, 3.25, 3.25},
      {kAssignAdd, 5, 3, 8, 5.5, 3.25, 8.75},
      {kAssignSub, 5, 3, 2, 5.5, 3.25, 2.25},
      {kAssignMul, 5, 3, 15, 5.5, 2.0, 11.0},
      {kAssignDiv, -7, 2, -3, 5.0, 2.0, 2.5},
      {kAssignDiv, 7, 0, 7, 5.5, 0.0, 5.5},
      {kAssignMod, -7, 2, -1, 7.9, 2.0, 1.0},
      {kAssignMod, 7, 0, 7, 7.5, 0.5, 7.5},  // a real operand below 1 would divide by zero
      {kAssignAnd, 6, 3, 2, 6.7, 3.2, 2.0},
      {kAssignOr, 6, 3, 7, 6.7, 3.2, 7.0},
      {kAssignXor, 6, 3, 5, 6.7, 3.2, 5.0},
  };
  g.Int(1000);
  g.Real(1001);
  Start();
  for (auto& c : cases) {
    // Both variables are reset before each case, so no case builds on the one before.
    SetNumberElement(e, 1000, 0, c.i0);
    SetRealElement(e, 1001, 0, c.r0);
    kIntAssignOps[c.op](e, 1000, 0, c.iv);
    kRealAssignOps[c.op](e, 1001, 0, c.rv);
    EXPECT_EQ(IntVar(1000), c.iwant) << int(c.op);
    EXPECT_EQ(RealVar(1001), c.rwant) << int(c.op);
  }
  kIntAssignOps[kAssignAdd](e, 1000, 1, 1);  // out of range: nothing happens
  EXPECT_EQ(e.errors.history.size(), 0u);
}

TEST_F(VarTest, LetOnEveryTypeAndItsErrors) {
  g.Int(1000, 10);
  g.Real(1001, 1.5);
  g.Str(1002, "ab");
  g.Str(1003, "x");
  // 10 / 4 = 2 as integers, the real target gets 1.5 + 3.5, and the text target appends "cd". The
  // last Let subtracts from a text; it is expected to log 101140 and leave 1002 as "abcd".
  Run({Let(H(1000), I(4), kAssignDiv), Let(H(1001), I(7) + I(2) + Op('/'), kAssignAdd),
       Let(H(1002), S("cd"), kAssignAdd, kExprTextInteger),
       Let(H(1003), I(5), kAssignSet, kExprTextInteger),  // a number leaves the empty text
       Let(H(1002), S("z"), kAssignSub, kExprTextInteger)});
  EXPECT_EQ(IntVar(1000), 2);
  EXPECT_EQ(RealVar(1001), 5.0);  // the value of a real target is always computed as a real
  EXPECT_EQ(TextVar(1002), "abcd");
  EXPECT_EQ(TextVar(1003), "");
  EXPECT_EQ(LastError(), 101140);
}

TEST_F(VarTest, LetToSystemValues) {
  g.Int(49);
  g.Str(106);
  g.Str(1000);
  // Writes text into variable 106 and copies it back into 1000. The final assignment, to 49, is
  // the one expected to leave 101150 as the last error.
  Run({Let(H(106), S("W1/sub"), kAssignSet, kExprTextInteger),
       Let(H(1000), H(106), kAssignSet, kExprTextInteger), Let(H(49), I(1))});
  EXPECT_EQ(TextVar(1000), "W1/sub");
  EXPECT_EQ(LastError(), 101150);
}

TEST_F(VarTest, DefinitionsOfEachType) {
  g.Str(1002, "old", {5});
  // 7 / 2 evaluated as a real gives 3.5. A 3 x 4 text array has 12 elements, with "init" checked
  // in the last (index 11). Redefining the 5-element 1002 with 2 elements leaves index 2 without
  // text.
  Run({Dim(kCmdDimReal, H(1000), I(7) + I(2) + Op('/'), kExprReal),
       Dim(kCmdDimStr, At(1001, {I(3), I(4)}), S("init"), kExprTextInteger),
       Dim(kCmdDimStr, At(1002, {I(2)}), S("new"), kExprTextInteger)});
  EXPECT_EQ(RealVar(1000), 3.5);
  EXPECT_EQ(e.vm.variables.records[1001].element_count, 12);
  EXPECT_EQ(TextVar(1001, 11), "init");
  EXPECT_EQ(e.vm.variables.records[1002].element_count, 2);
  EXPECT_EQ(TextVar(1002, 1), "new");
  EXPECT_EQ(TextVar(1002, 2), "<null>");
}

// Three double-byte katakana: ア イ ウ.
const std::string kAIU = "\x83\x41\x83\x43\x83\x45";

TEST_F(VarTest, TakeAndDeleteCharactersCountDoubleByteCharactersOnce) {
  g.Str(1000, kAIU);
  g.Str(1001);
  g.Str(1002, kAIU);
  g.Str(1003, kAIU);
  // The first edit copies the middle character, both its bytes, into 1001 and leaves 1000 whole.
  // The second leaves 1002 with only its last character, so four bytes are removed. The third is
  // expected to log 120020 and change nothing.
  Run({Edit({A(0, H(1000)), A(1, H(1001)), A(3, I(1)), A(4, I(2)), A(5, I(1))}),
       Edit({A(0, H(1002)), A(2, I(1)), A(4, I(1)), A(5, I(2))}),
       Edit({A(0, H(1003)), A(3, I(1)), A(4, I(3)), A(5, I(2))})});
  EXPECT_EQ(TextVar(1001), "\x83\x43");
  EXPECT_EQ(TextVar(1000), kAIU);
  EXPECT_EQ(TextVar(1002), "\x83\x45");
  EXPECT_EQ(LastError(), 120020);
  EXPECT_EQ(TextVar(1003), kAIU);
}

TEST_F(VarTest, WidthAndCaseConversions) {
  // The slot number picks the conversion. Case 7 leaves the double-byte letter alone, while case 8
  // changes it too. In the last case, 3000 letters would widen to 6000 bytes; 2047 two-byte
  // characters fill 4094 bytes, and a 2048th would pass 4095.
  struct Case { int arg; std::string in, want; } cases[] = {
      {11, "A1 ", "\x82\x60\x82\x50\x81\x40"},
      {11, "\xB1", "\x83\x41"},  // half-width katakana to full width
      {12, "\x82\x60\x82\x50" "b", "A1b"},
      {7, "ab\x82\x81", "AB\x82\x81"},
      {8, "ab\x82\x81", "AB\x82\x60"},
      {10, "AB\x82\x60\x83\x9F", "ab\x82\x81\x83\xBF"},
      {9, "Dir/File.PNG", "dir\\file.png"},
      // Widened past the 4095-byte limit: cut before the character that would be split.
      {11, std::string(3000, 'A'), [] { std::string s; for (int i = 0; i < 2047; ++i) s += "\x82\x60"; return s; }()},
  };
  for (auto& c : cases) {
    HeadlessHost h;
    h.dialogs().SetQuiet(true);
    Engine en(h);
    Game game;
    game.Str(1000);
    game.Str(1001);
    game.main() = {Let(H(1000), S(c.in), kAssignSet, kExprTextInteger),
                   Edit({A(0, H(1000)), A(1, H(1001)), A(uint8_t(c.arg), I(1))}), Wait(100)};
    game.labels.push_back({kSystemStartLabel, 0});
    game.Install(en);
    ASSERT_EQ(LoadScriptSystem(en), 0);
    RunScriptThreads(en);
    const char* got = GetTextElement(en, 1001, 0);
    EXPECT_TRUE(std::string(got ? got : "") == c.want) << c.arg << ": " << std::string(got ? got : "").size() << " bytes";
  }
}

TEST_F(VarTest, NumberTextConversion) {
  g.Int(1000, -12);
  g.Real(1001, 2.5);
  g.Str(1002);
  g.Str(1003);
  g.Str(1004, "0x10");
  g.Int(1005);
  g.Str(1006, "3.75");
  g.Real(1007);
  Run({Edit({A(0, H(1000)), A(1, H(1002)), A(6, I(1))}),
       Edit({A(0, H(1001)), A(1, H(1003)), A(6, I(1))}),
       Edit({A(0, H(1004)), A(1, H(1005)), A(6, I(1))}),
       Edit({A(0, H(1006)), A(1, H(1007)), A(6, I(1))}),
       Edit({A(0, H(1000)), A(1, H(1005)), A(6, I(1))})});
  EXPECT_EQ(TextVar(1002), "-12");
  EXPECT_EQ(TextVar(1003), "2.500000");
  EXPECT_EQ(IntVar(1005), 16);
  EXPECT_EQ(RealVar(1007), 3.75);
  EXPECT_EQ(LastError(), 108200);
}

TEST_F(VarTest, ArrayResizeInsertDelete) {
  g.Int(1000, 0, {4});
  g.Int(1001, 0, {2, 2});
  std::vector<Ins> code;
  for (int i = 0; i < 4; ++i) code.push_back(Let(At(1000, {I(i)}), I(i + 1)));  // 1 2 3 4
  code.push_back(Edit({A(0, H(1000)), A(14, I(1))}));                           // 1 0 2 3
  code.push_back(Edit({A(0, H(1000)), A(15, I(0))}));                           // 0 2 3 0
  // kValueAdd makes the size relative: 4 + 2 = 6 elements, and the new ones are 0.
  code.push_back(Edit({A(0, H(1000)), A(13, I(2), kExprInteger, kValueAdd)}));  // 6 elements
  code.push_back(Edit({A(0, H(1000)), A(15, I(9))}));                           // beyond: nothing
  Run(code);
  ASSERT_EQ(e.vm.variables.records[1000].element_count, 6);
  int64_t want[] = {0, 2, 3, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(IntVar(1000, i), want[i]) << i;
  EXPECT_EQ(e.life.quit_flag, 0);
}

TEST_F(VarTest, ResizingATwoDimensionalArrayShowsANoticeAndChangesNothing) {
  g.Int(1001, 0, {2, 2});
  // Message boxes are kept so the notice can be checked after the run.
  host.dialogs().KeepMessageBoxes(true);
  Run({Edit({A(0, H(1001)), A(13, I(5), kExprInteger, kValueAdd)})});
  EXPECT_EQ(e.vm.variables.records[1001].element_count, 4);
  ASSERT_FALSE(host.dialogs().shown_boxes().empty());
  EXPECT_EQ(e.life.quit_flag, 0);
}

TEST_F(VarTest, InfoAndSearch) {
  g.Str(1000, "", {3});
  g.Int(1001);
  g.Int(1002);
  g.Int(1003);
  g.Str(1004, "\x83\x41" "b");
  // Slot 14 with the search text in slot 17 is expected to give the matching index: -1 for
  // "absent" and 1 for "x". Slot 13 on 1004 gives 2, so its double-byte character counts once
  // among its 3 bytes.
  Run({Let(At(1000, {I(1)}), S("x"), kAssignSet, kExprTextInteger),
       Ins{kCmdVarInfo, {A(0, H(1000)), A(1, Out(1001)), A(14, I(1)), Text(17, S("absent"))}},
       Ins{kCmdVarInfo, {A(0, H(1000)), A(1, Out(1002)), A(14, I(1)), Text(17, S("x"))}},
       Ins{kCmdVarInfo, {A(0, H(1004)), A(1, Out(1003)), A(13, I(1))}}});
  EXPECT_EQ(IntVar(1001), -1);
  EXPECT_EQ(IntVar(1002), 1);
  EXPECT_EQ(IntVar(1003), 2);
}

TEST_F(VarTest, TextElementBufferReuseAndGrowth) {
  g.Str(1000, "abcdef");
  Start();
  // "xy" is shorter than the 6-byte "abcdef" and "0123456789" is longer, so the element's text is
  // both overwritten and grown. StoreTextElement takes the byte length explicitly.
  ASSERT_EQ(SetTextElement(e, 1000, 0, "xy"), 0);
  EXPECT_EQ(TextVar(1000), "xy");
  ASSERT_EQ(StoreTextElement(e, 1000, 0, "0123456789", 10), 0);
  EXPECT_EQ(TextVar(1000), "0123456789");
  EXPECT_EQ(SetTextElement(e, 1000, 1, "z"), -1);  // out of range: silent
  EXPECT_TRUE(e.errors.history.empty());
}

}  // namespace
}  // namespace vt::test
