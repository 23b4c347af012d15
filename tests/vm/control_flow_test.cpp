// Scheduling and control flow, run through the real loader and scheduler: blocks, loops,
// calls with parameters and results, jumps, waits on the virtual clock, fatal errors, and the
// order in which threads run when they create and delete siblings.
#include "vm_fixture.h"
#include "vm/script_paths.h"
#include "platform/host.h"

namespace vt::test {
namespace {

// Parks the thread for a million frames, far more than any test runs, so a script that reaches it
// never runs off its end, which is error 900050.
Ins Halt() { return Wait(1000000); }
// Targets are instruction indices. Argument 1 is where a false condition goes and argument 2 is
// the matching END. These tests pass 0 as the else target wherever the block has no ELSE.
Ins If(Code cond, uint32_t else_target, uint32_t end_target) {
  return Ins{kCmdIf, {A(0, std::move(cond)), Target(1, else_target), Target(2, end_target)}};
}
Ins Cmd(uint8_t cmd, std::vector<Arg> args = {}) { return Ins{cmd, std::move(args)}; }
// The add-assignment in text mode concatenates, so repeated calls build a log string such as
// "SBSAB", one letter per visit.
Ins Append(int var, const std::string& text) {
  return Let(H(var), S(text), kAssignAdd, kExprTextInteger);
}

class FlowTest : public VmTest {
 protected:
  // Finds the thread named kSystemThreadName among the leaves under the thread tree's root. The
  // result is dereferenced directly, so this is only called after Start() has created that thread.
  ScriptThread& Sys() {
    return *FindNode(e, e.vm.threads.root, kSystemThreadName, kSelectLeaf)->record;
  }
};

TEST_F(FlowTest, IfElseChainRunsExactlyOneBranch) {
  // c1 and c2 feed the two conditions, and want is the branch that must run. Trace {0, 1, 2}: the
  // IF at 0 fails and jumps to 3, the ELSE there tests 1001 (1) and runs 4, and ELSEJUMP at 5
  // skips to END at 8. In {1, 1, 1}, the ELSEJUMP at 2 leaves the chain before c2 is ever tested.
  struct Case { int c1, c2, want; } cases[] = {{1, 0, 1}, {1, 1, 1}, {0, 1, 2}, {0, 0, 3}};
  for (auto c : cases) {
    // A fresh host, engine and game per case keeps variables and error history from leaking
    // between cases.
    HeadlessHost h;
    h.dialogs().SetQuiet(true);
    Engine en(h);
    Game game;
    game.Int(1000, c.c1);
    game.Int(1001, c.c2);
    game.Int(1002);
    game.main() = {
        If(H(1000), 3, 8),                            // 0
        Let(H(1002), I(1)),                           // 1
        Cmd(kCmdElseJump),                            // 2
        Ins{kCmdElse, {A(0, H(1001)), Target(1, 6)}}, // 3
        Let(H(1002), I(2)),                           // 4
        Cmd(kCmdElseJump),                            // 5
        Cmd(kCmdElse),                                // 6
        Let(H(1002), I(3)),                           // 7
        Cmd(kCmdEnd),                                 // 8
        Halt()};
    // The start label at instruction 0 makes the system thread begin at the IF chain.
    game.labels.push_back({kSystemStartLabel, 0});
    game.Install(en);
    ASSERT_EQ(LoadScriptSystem(en), 0);
    RunScriptThreads(en);
    EXPECT_EQ(GetIntElement(en, 1002, 0), c.want) << c.c1 << c.c2;
    auto* sys = FindNode(en, en.vm.threads.root, kSystemThreadName, kSelectLeaf)->record;
    // Zero on every path shows that ELSEJUMP and END between them close the one block IF opened.
    EXPECT_EQ(sys->block_depth, 0);
    EXPECT_EQ(en.life.quit_flag, 0);
  }
}

TEST_F(FlowTest, LoopCountsThreeZeroAndEndless) {
  g.Int(48);  // the innermost loop's counter
  // Five elements, of which only 0 to 3 are checked. The first loop writes its counter into
  // 1000[1001] while 1001 counts 0, 1, 2, so elements 0 to 2 read 1, 2, 3: the counter starts at
  // 1.
  g.Int(1000, 0, {5});
  g.Int(1001);
  g.Int(1002);
  g.Int(1003);
  // A count of 0 skips the body at 5 entirely, and a count of -1 loops until LOOPBREAK. Since 1003
  // ends at 5, the IF at 9 first admits the break on the fifth pass.
  g.main() = {
      Cmd(kCmdLoop, {A(0, I(3)), Target(1, 3)}),   // 0
      Let(At(1000, {H(1001)}), H(48)),             // 1
      Let(H(1001), I(1), kAssignAdd),              // 2
      Cmd(kCmdLoopEnd),                            // 3
      Cmd(kCmdLoop, {A(0, I(0)), Target(1, 6)}),   // 4
      Let(H(1002), I(1), kAssignAdd),              // 5
      Cmd(kCmdLoopEnd),                            // 6
      Cmd(kCmdLoop, {A(0, I(-1)), Target(1, 12)}), // 7
      Let(H(1003), I(1), kAssignAdd),              // 8
      If(H(1003) + I(5) + Op('Z'), 0, 11),         // 9
      Cmd(kCmdLoopBreak),                          // 10
      Cmd(kCmdEnd),                                // 11
      Cmd(kCmdLoopEnd),                            // 12
      Halt()};
  Start();
  Frame();
  EXPECT_EQ(e.life.quit_flag, 0) << e.errors.last_text;
  EXPECT_EQ(IntVar(1000, 0), 1);
  EXPECT_EQ(IntVar(1000, 1), 2);
  EXPECT_EQ(IntVar(1000, 2), 3);
  EXPECT_EQ(IntVar(1000, 3), 0);
  EXPECT_EQ(IntVar(1002), 0);
  EXPECT_EQ(IntVar(1003), 5);
  // LOOPEND and LOOPBREAK must both pop their loop entries, or the depth would stay above zero.
  EXPECT_EQ(Sys().loop_depth, 0);
  EXPECT_EQ(Sys().block_depth, 0);
}

TEST_F(FlowTest, BreakTwoAndContinue) {
  g.Int(1000);
  g.Int(1001);
  // BREAK 2 leaves both IF blocks, so neither 99 nor 98 is stored. The IF at 7 acts as a loop:
  // CONTINUE at 9 returns to its test, so 10 never runs and 1001 stops at 3 once the test fails.
  g.main() = {
      If(I(1), 0, 6),                     // 0
      If(I(1), 0, 4),                     // 1
      Cmd(kCmdBreak, {A(0, I(2))}),       // 2
      Let(H(1000), I(99)),                // 3
      Cmd(kCmdEnd),                       // 4
      Let(H(1000), I(98)),                // 5
      Cmd(kCmdEnd),                       // 6: the outer END closes the block BREAK left open
      If(H(1001) + I(3) + Op('<'), 0, 11),  // 7: a condition-tested loop
      Let(H(1001), I(1), kAssignAdd),     // 8
      Cmd(kCmdContinue),                  // 9
      Let(H(1000), I(97)),                // 10
      Cmd(kCmdEnd),                       // 11
      Halt()};
  Start();
  Frame();
  EXPECT_EQ(e.life.quit_flag, 0) << e.errors.last_text;
  EXPECT_EQ(IntVar(1000), 0);
  EXPECT_EQ(IntVar(1001), 3);
  EXPECT_EQ(Sys().block_depth, 0);
}

// Subroutines S1..Sn, each calling the next: n nested calls.
void NestedCalls(Game& g, int n) {
  // Each label Sk is taken from g.Here() before its Let is added, so it points at that Let. 1000
  // therefore ends at the deepest k whose body actually ran.
  g.Int(1000);
  g.main() = {Ins{kCmdCall, {Text(0, S("S1"))}}, Halt()};
  for (int k = 1; k <= n; ++k) {
    g.labels.push_back({"S" + std::to_string(k), g.Here()});
    g.Add(Let(H(1000), I(k)));
    if (k < n) g.Add(Ins{kCmdCall, {Text(0, S("S" + std::to_string(k + 1)))}});
    g.Add(Cmd(kCmdReturn));
  }
}

TEST_F(FlowTest, SixtyThreeNestedCallsWork) {
  NestedCalls(g, 63);
  Start();
  Frame();
  EXPECT_EQ(e.life.quit_flag, 0) << e.errors.last_text;
  EXPECT_EQ(IntVar(1000), 63);
  // Every RETURN must unwind its call, leaving the depth at zero after 63 levels.
  EXPECT_EQ(Sys().call_depth, 0);
}

TEST_F(FlowTest, SixtyFourthNestedCallFails) {
  NestedCalls(g, 64);
  Start();
  Frame();
  EXPECT_EQ(LastError(), 101600);
  // S63 has already stored 63 when its call into S64 raises 101600, so 63 calls succeed and the
  // 64th fails.
  EXPECT_EQ(IntVar(1000), 63);
}

TEST_F(FlowTest, ParametersAndResults) {
  // Eleven elements each so that indices 1 to 10, the ones copied below, are in range.
  g.Int(50, 0, {11});
  g.Real(51, 0, {11});
  g.Str(52, "", {11});
  g.Int(53, 0, {11});
  g.Int(54, 0, {11});
  g.Str(56, "", {11});
  g.Int(57, 0, {11});
  g.Int(1000, 0, {11});
  g.Int(1001, 0, {11});
  g.Real(1002);
  g.Str(1003);
  g.Int(1004);
  g.Str(1005);
  g.Int(1006, 0, {11});
  g.main() = {
      Ins{kCmdCall, {Text(0, S("SUB")), A(3, I(7)), A(12, R(2.5), kExprReal), Text(21, S("hi"))}},
      Let(H(1004), At(54, {I(1)})),
      Let(H(1005), At(56, {I(2)}), kAssignSet, kExprTextInteger),
      Let(At(1006, {I(1)}), At(57, {I(1)})),
      Let(At(1006, {I(2)}), At(57, {I(2)})),
      Let(At(1006, {I(3)}), At(57, {I(3)})),
      Halt()};
  g.labels.push_back({"SUB", g.Here()});
  for (int i = 1; i <= 10; ++i) {
    g.Add(Let(At(1000, {I(i)}), At(50, {I(i)})));
    g.Add(Let(At(1001, {I(i)}), At(53, {I(i)})));
  }
  g.Add(Let(H(1002), At(51, {I(2)}), kAssignSet, kExprReal));
  g.Add(Let(H(1003), At(52, {I(1)}), kAssignSet, kExprTextInteger));
  g.Add(Ins{kCmdReturn, {A(0, I(42)), Text(21, S("r"))}});
  Start();
  Frame();
  EXPECT_EQ(e.life.quit_flag, 0) << e.errors.last_text;
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(IntVar(1000, i), i == 3 ? 7 : 0) << i;
    // 53 reads 1 in elements 1 to 3 and 0 elsewhere after this call with three parameters.
    EXPECT_EQ(IntVar(1001, i), i == 1 || i == 2 || i == 3 ? 1 : 0) << i;
  }
  EXPECT_EQ(RealVar(1002), 2.5);
  EXPECT_EQ(TextVar(1003), "hi");
  EXPECT_EQ(IntVar(1004), 42);
  EXPECT_EQ(TextVar(1005), "r");
  EXPECT_EQ(IntVar(1006, 1), 1);
  EXPECT_EQ(IntVar(1006, 2), 1);
  EXPECT_EQ(IntVar(1006, 3), 0);
}

TEST_F(FlowTest, JumpsByConstantAndComputedLabels) {
  g.Str(1000, "L");
  g.Int(1001);
  g.main() = {
      Jump("FIRST"),                                            // 0: resolved at load time
      Let(H(1001), I(99)),                                      // 1
      Ins{kCmdJump, {Text(0, H(1000) + S("2") + Op('+'))}},     // 2: FIRST
      Let(H(1001), I(98)),                                      // 3
      Let(H(1001), I(1), kAssignAdd),                           // 4: L2
      Halt()};
  g.labels.push_back({"FIRST", 2});
  g.labels.push_back({"L2", 4});
  Start();
  // Argument records are indexed by instruction. The resolved bit lives in each record's length
  // word, set only for the constant label.
  const uint8_t* const* recs = Sys().arg_records;
  EXPECT_TRUE(LoadU32(recs[0] + kArgLength) & kResolvedLabelBit);
  EXPECT_FALSE(LoadU32(recs[2] + kArgLength) & kResolvedLabelBit);
  Frame();
  EXPECT_EQ(IntVar(1001), 1);
  EXPECT_EQ(e.life.quit_flag, 0);
}

TEST_F(FlowTest, LabelsWithTheSameCrcAreTellApart) {
  g.Int(1001);
  uint32_t crc = Crc32(std::string_view("REAL"));
  // DECOY is given REAL's CRC and points at 1. The lookup must also compare names, so REAL still
  // resolves to 2 and 1001 ends at 2.
  g.labels.push_back({"DECOY", 1, 0, 0, 0, crc});
  g.labels.push_back({"REAL", 2});
  g.main() = {Jump("REAL"), Let(H(1001), I(1)), Let(H(1001), I(2)), Halt()};
  Start();
  EXPECT_EQ(e.vm.files.labels[size_t(LookupLabel(e, "REAL"))].instruction, 2u);
  EXPECT_EQ(LookupLabel(e, "MISSING"), -1);
  Frame();
  EXPECT_EQ(IntVar(1001), 2);
}

TEST_F(FlowTest, MissingLabelIsReported) {
  g.main() = {Jump("NOWHERE"), Halt()};
  Start();
  Frame();
  // The jump fails at run time, during Frame(), not at load.
  EXPECT_EQ(LastError(), 108180);
}

TEST_F(FlowTest, FrameAndMillisecondWaits) {
  g.Int(1000);
  g.main() = {
      Let(H(1000), I(1), kAssignAdd), Wait(3),       // runs again in the third pass after
      Let(H(1000), I(1), kAssignAdd), Wait(2, 500),  // frames win over milliseconds
      Let(H(1000), I(1), kAssignAdd), Wait(0, 100),
      Let(H(1000), I(1), kAssignAdd), Halt()};
  Start();
  Frame();
  EXPECT_EQ(IntVar(1000), 1);
  Frames(2);
  EXPECT_EQ(IntVar(1000), 1);
  Frame();
  EXPECT_EQ(IntVar(1000), 2);
  Frame();
  EXPECT_EQ(IntVar(1000), 2);
  Frame();
  EXPECT_EQ(IntVar(1000), 3);  // two passes later, whatever the clock says
  // The clock only moves through Advance. At 99 ms, five more frames do not wake the thread, and
  // the hundredth millisecond does.
  host.clock().Advance(99);
  Frames(5);
  EXPECT_EQ(IntVar(1000), 3);
  host.clock().Advance(1);
  Frame();
  EXPECT_EQ(IntVar(1000), 4);
}

TEST_F(FlowTest, FatalErrorStopsBeforeTheNextInstruction) {
  g.Int(1000, 0, {3});
  g.Int(1001);
  // 1000 has three elements, so index 3 is out of range. The Let at 1 must never run, even on the
  // following frame.
  g.main() = {Let(H(1001), At(1000, {I(3)})), Let(H(1001), I(5)), Halt()};
  Start();
  // Frame() returns 1 for this pass with its fatal error.
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(LastError(), 107010);
  EXPECT_EQ(IntVar(1001), 0);
  Frame();
  EXPECT_EQ(IntVar(1001), 0);
}

TEST_F(FlowTest, RunningOffTheEndIsAnError) {
  g.main() = {Cmd(kCmdNoOp9)};
  Start();
  Frame();
  EXPECT_EQ(LastError(), 900050);
}

TEST_F(FlowTest, ReturnAtTopLevel) {
  // A RETURN with no call to return from, in the system thread.
  g.main() = {Cmd(kCmdReturn)};
  Start();
  Frame();
  EXPECT_EQ(LastError(), 101300);  // "SYSTEM" has nowhere to return to
}

TEST_F(FlowTest, ThreadsRunInPriorityOrderWhenSiblingsComeAndGo) {
  const int kLog = 1000;
  g.Str(kLog);
  auto thread = [](const char* path, const char* label, int priority) {
    // The script path is text argument 0, the start label text argument 34 and the priority
    // integer argument 3.
    return Ins{kCmdThread, {Text(0, S(path)), Text(34, S(label)), A(3, I(priority))}};
  };
  // SYSTEM logs S on each of three passes, creating A and B on the first and deleting B on the
  // third.
  g.main() = {Append(kLog, "S"), thread("A", "LA", 50), thread("B", "LB", 40), Wait(1),
              Append(kLog, "S"), Wait(1),
              Append(kLog, "S"), Ins{kCmdThreadDelete, {Text(0, S("B"))}}, Wait(1),
              Halt()};
  // Each sibling logs its name, waits one frame and jumps back to its own label, so it logs once
  // per pass it gets.
  for (const char* name : {"A", "B"}) {
    g.labels.push_back({std::string("L") + name, g.Here()});
    g.Add(Append(kLog, name));
    g.Add(Wait(1));
    g.Add(Jump(std::string("L") + name));
  }
  Start();
  // Pass 1 visits two positions: SYSTEM, then whatever is first now (B, created below it).
  Frame();
  EXPECT_EQ(TextVar(kLog), "SB");
  Frame();
  EXPECT_EQ(TextVar(kLog), "SBSAB");
  // Deleting B does not make A miss its turn.
  Frame();
  EXPECT_EQ(TextVar(kLog), "SBSABSA");
  EXPECT_EQ(e.life.quit_flag, 0) << e.errors.last_text;
}

TEST_F(FlowTest, ExtraPassRunsNewThreadInTheSameFrame) {
  g.Str(1000);
  // Priority 200 with argument 37 set. The log reads ST after a single frame, and T's node is
  // gone, so T ran and ended within that frame.
  g.main() = {Ins{kCmdThread, {Text(0, S("T")), Text(34, S("LT")), A(3, I(200)), A(37, I(1))}},
              Append(1000, "S"), Halt()};
  g.labels.push_back({"LT", g.Here()});
  g.Add(Append(1000, "T"));
  // If T did not end, the node check below would find it still in the tree.
  g.Add(Cmd(kCmdReturn));  // a started thread's top-level RETURN ends it
  Start();
  Frame();
  EXPECT_EQ(TextVar(1000), "ST");
  EXPECT_EQ(FindNode(e, e.vm.threads.root, "T", kSelectLeaf), nullptr);
  EXPECT_EQ(e.life.quit_flag, 0) << e.errors.last_text;
}

TEST_F(FlowTest, DisabledGroupSuspendsItsThreads) {
  g.Int(1000);
  g.main() = {Ins{kCmdThread, {Text(0, S("G/T")), Text(34, S("LT"))}}, Halt()};
  g.labels.push_back({"LT", g.Here()});
  g.Add(Let(H(1000), I(1), kAssignAdd));
  g.Add(Wait(1));
  g.Add(Jump("LT"));
  Start();
  // The group is created after loading but before the first frame, so G/T is placed under it. The
  // group needs its own record, because run_enable_a is read from there.
  ThreadNode* group = CreateNode(e, e.vm.threads.root, "G", NodeKind::Group, 50);
  group->record = new ScriptThread;
  Frames(3);
  EXPECT_EQ(IntVar(1000), 3);  // created below SYSTEM, so it ran in the first pass already
  // Clearing the group's flag halts its thread for three frames. Setting it again resumes counting
  // on the very next frame.
  group->record->run_enable_a = 0;
  Frames(3);
  EXPECT_EQ(IntVar(1000), 3);
  group->record->run_enable_a = 1;
  Frame();
  EXPECT_EQ(IntVar(1000), 4);
}

TEST_F(FlowTest, RangeChecksReportTheirCodes) {
  // Each case pairs a range code with a value and the expected error, where 0 means none.
  // kRange0To3Split reports 101220 below its range and 101210 above it.
  struct Case { uint8_t code; int64_t value; ErrorCode want; } cases[] = {
      {kRangeColourOrMinus1, -1, 0},        {kRangeColourOrMinus1, 0xFFFFFF, 0},
      {kRangeColourOrMinus1, 0x1000000, 101020},
      {kRange0To3Split, -1, 101220},        {kRange0To3Split, 4, 101210},
      {kRange0To3Split, 3, 0},              {kRangePositive, 0, 101010},
      {kRange128To1024, 127, 101000},       {kRange128To1024, 1024, 0},
      {kRangeColour, 0x1000000, 101030},    {kRangeScreenX, 640, 101000},
  };
  for (auto c : cases) {
    HeadlessHost h;
    h.dialogs().SetQuiet(true);
    Engine en(h);
    Game game;
    // Attaches range code c.code to argument 1 of kCmdCheckOnly14 when the game is installed.
    game.range_codes[{kCmdCheckOnly14, 1}] = c.code;
    game.main() = {Cmd(kCmdCheckOnly14, {A(1, I(c.value))}), Halt()};
    game.labels.push_back({kSystemStartLabel, 0});
    game.Install(en);
    ASSERT_EQ(LoadScriptSystem(en), 0);
    RunScriptThreads(en);
    // The case's error is the last entry of the history, or 0 when nothing was recorded.
    ErrorCode got = en.errors.history.empty() ? 0 : en.errors.history.back().first;
    EXPECT_EQ(got, c.want) << int(c.code) << " " << c.value;
  }
}

TEST_F(FlowTest, UndefinedSlotAndSetOptions) {
  // Arguments 2 and 5 write options[1] and options[4], and options[2] keeps its 1. Command 24 is
  // followed by no HALT, and the run ends with error 900050.
  g.main() = {Cmd(kCmdSetOptions, {A(2, I(0)), A(5, I(7))}), Cmd(24)};
  Start();
  Frame();
  EXPECT_EQ(e.vm.options[1], 0);
  EXPECT_EQ(e.vm.options[4], 7);
  EXPECT_EQ(e.vm.options[2], 1);
  EXPECT_EQ(LastError(), 900050);
}

}  // namespace
}  // namespace vt::test
