// Thread and timer commands: the ThreadStateText round trip and its errors, thread creation and
// priorities, deletion rules, thread properties, and the play clocks.
#include "vm/system_values.h"
#include "vm/thread_state_text.h"
#include "vm_fixture.h"
#include "vm/script_paths.h"
#include "platform/host.h"

namespace vt::test {
namespace {

Ins Thread(std::vector<Arg> args) { return Ins{kCmdThread, std::move(args)}; }

class ThreadTest : public VmTest {
 protected:
  // Looks up the leaf named kSystemThreadName under the thread root and dereferences it without a
  // null check, so it is only called after Start.
  ScriptThread& Sys() {
    return *FindNode(e, e.vm.threads.root, kSystemThreadName, kSelectLeaf)->record;
  }
};

TEST_F(ThreadTest, StateTextRoundTrip) {
  g.names = {"main.vts", "Other.vts"};
  g.scripts.resize(2);
  Start();
  ScriptThread a;
  a.block_depth = 2;
  a.block_saved_loop_depth[1] = 1;
  a.block_head[0] = 7;
  a.block_end[1] = 0xDEADBEEF;
  a.call_depth = 1;
  a.calls[0].saved_block_depth = 1;
  a.calls[0].return_index = 12;
  a.calls[0].return_script = 1;
  a.loop_depth = 1;
  a.loop_head[0] = 3;
  a.loop_end[0] = 9;
  a.loop_counter[1] = 5;
  a.loop_limit[1] = -1;
  a.spare_a = 0xAB;
  a.spare_b = 0x12;
  a.message_mark[0] = 99;
  a.pc = 41;
  a.script = 1;
  std::string text = EncodeThreadState(a, "Other.vts");
  // Between an 8-character head and a 9-character tail the text uses only the sixteen letters a to
  // p.
  for (size_t k = 8; k < text.size() - 9; ++k) ASSERT_TRUE(text[k] >= 'a' && text[k] <= 'p');
  // b starts with values the text does not carry, to show that decoding leaves them alone.
  ScriptThread b;
  b.calls[1].params.ints[1] = 77;  // parameters are not part of the text
  b.wait_frames = 4;
  std::string bad;
  // Decoding finds Other.vts among the loaded script names, which is why Start ran with two
  // scripts.
  ASSERT_EQ(DecodeThreadState(e, text, b, bad), 0);
  EXPECT_EQ(b.block_depth, 2);
  EXPECT_EQ(b.block_saved_loop_depth[1], 1);
  EXPECT_EQ(b.block_head[0], 7u);
  EXPECT_EQ(b.block_end[1], 0xDEADBEEFu);
  EXPECT_EQ(b.call_depth, 1);
  EXPECT_EQ(b.calls[0].return_index, 12u);
  EXPECT_EQ(b.calls[0].return_script, 1);
  EXPECT_EQ(b.loop_counter[1], 5);
  EXPECT_EQ(b.loop_limit[1], -1);  // sign-extended from 32 bits
  EXPECT_EQ(b.spare_a, 0xAB);
  EXPECT_EQ(b.spare_b, 0x12);
  EXPECT_EQ(b.message_mark[0], 99u);
  EXPECT_EQ(b.pc, 41u);
  EXPECT_EQ(b.script, 1);
  EXPECT_EQ(b.calls[1].params.ints[1], 77);
  EXPECT_EQ(b.wait_frames, 4u);
  // The script name matches ignoring ASCII case.
  std::string lower = EncodeThreadState(a, "other.VTS");
  EXPECT_EQ(DecodeThreadState(e, lower, b, bad), 0);
}

TEST_F(ThreadTest, StateTextErrorsChangeNothing) {
  Start();
  ScriptThread a;
  a.pc = 5;
  a.block_depth = 1;
  std::string good = EncodeThreadState(a, "main.vts");
  ScriptThread b;
  std::string bad;
  // Text that is too short or not in the encoding is rejected with 900000.
  EXPECT_EQ(DecodeThreadState(e, "xxxxxxxxxx", b, bad), 900000);
  EXPECT_EQ(DecodeThreadState(e, good.substr(0, 20), b, bad), 900000);
  EXPECT_EQ(b.block_depth, 0);
  // A script name not among the loaded scripts gives 102130 and is handed back in bad.
  EXPECT_EQ(DecodeThreadState(e, EncodeThreadState(a, "gone.vts"), b, bad), 102130);
  EXPECT_EQ(bad, "gone.vts");
  EXPECT_EQ(b.pc, 0u);
}

TEST_F(ThreadTest, InfoStateTextRestoresThroughThread) {
  g.Str(1000);
  g.Int(1001);
  // A loop of 5 around an if that takes its body; instruction 2 stores the thread's state text in
  // 1000 and instruction 5 restores it, sending the thread back to 3 with the same block and loop.
  g.main() = {
      Ins{kCmdLoop, {A(0, I(5)), Target(1, 8)}},                             // 0
      Ins{kCmdIf, {A(0, I(1)), Target(1, 0), Target(2, 7)}},               // 1
      Ins{kCmdThreadInfo, {A(1, Out(1000)), A(19, I(1))}},                  // 2
      Let(H(1001), I(1), kAssignAdd),                                       // 3
      Wait(1),                                                              // 4
      Thread({Text(35, H(1000))}),                                          // 5: back to 3
      Wait(1),                                                              // 6
      Ins{kCmdEnd, {}},                                                     // 7
      Ins{kCmdLoopEnd, {}},                                                 // 8
      Wait(100000)};
  Start();
  // The first frame runs 0 to 4 and stops in the wait.
  Frame();
  EXPECT_EQ(IntVar(1001), 1);
  // Each later pass restores the state taken at 2 (pc 3, one block, one loop) and runs on.
  Frame();
  EXPECT_EQ(IntVar(1001), 2);
  Frame();
  EXPECT_EQ(IntVar(1001), 3);
  // Restoring rather than re-entering keeps the block and loop depths at one instead of growing
  // with each pass.
  EXPECT_EQ(Sys().block_depth, 1);
  EXPECT_EQ(Sys().loop_depth, 1);
  EXPECT_EQ(e.life.quit_flag, 0) << e.errors.last_text;
}

TEST_F(ThreadTest, CreationPrioritiesAndDeletionRules) {
  g.Int(1000);
  g.Int(1001);
  // T is created at label LT with priority 10 and argument values 3 and 4, then the second command
  // subtracts 50 from its priority; the last command tries to delete the system thread.
  g.main() = {
      Thread({Text(0, S("T")), Text(34, S("LT")), A(3, I(10)), A(4, I(3)), A(14, I(4))}),
      Thread({Text(0, S("T")), A(3, I(50), kExprInteger, kValueSub)}),
      Ins{kCmdThreadInfo, {Text(0, S("T")), A(1, Out(1000)), A(5, I(1))}},
      Ins{kCmdThreadInfo, {Text(0, S("NONE")), A(1, Out(1001)), A(2, I(1))}},
      Ins{kCmdThreadDelete, {Text(0, S("SYSTEM"))}}};
  // LT is where the long wait is added, so T parks there.
  g.labels.push_back({"LT", g.Here()});
  g.Add(Wait(100000));
  Start();
  Frame();
  ThreadNode* t = FindNode(e, e.vm.threads.root, "T", kSelectLeaf);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->priority, 1);  // 10 - 50 would be below 1
  EXPECT_EQ(t->record->thread_arg_int[1], 3);
  EXPECT_EQ(t->record->thread_arg_real[1], 4.0);
  // The query on the existing T writes 1; the one on the missing NONE writes 0.
  EXPECT_EQ(IntVar(1000), 1);
  EXPECT_EQ(IntVar(1001), 0);
  // Deleting the system thread is refused with 101420.
  EXPECT_EQ(LastError(), 101420);
}

TEST_F(ThreadTest, ThreadWithoutLabelOrNodeIsAnError) {
  g.main() = {Thread({Text(0, S("NOBODY")), A(1, I(1))}), Wait(100)};
  Start();
  Frame();
  // There is no thread named NOBODY and no label of that name, so the command fails with 101400.
  EXPECT_EQ(LastError(), 101400);
}

TEST_F(ThreadTest, PlayClocksStopAndRestart) {
  g.main() = {Ins{kCmdTimerControl, {A(3, I(0))}}, Wait(1),
              Ins{kCmdTimerControl, {A(3, I(1))}}, Wait(100000)};
  Start();
  // Resetting the bases to now makes the readings count from 0 here.
  for (auto& base : e.life.play_clock_base) base = host.clock().NowMs();  // the end of start-up
  host.clock().Advance(1000);
  Frame();
  uint32_t stopped = PlayClockReading(e, 1);
  // The clock was stopped after 1000 ms had passed.
  EXPECT_EQ(stopped, 1000u);
  host.clock().Advance(5000);
  EXPECT_EQ(PlayClockReading(e, 1), stopped);
  Frame();  // restarts clock 2
  host.clock().Advance(250);
  // 1000 before the stop plus 250 since the restart; the 5000 ms in between are not counted.
  EXPECT_EQ(PlayClockReading(e, 1), stopped + 250);
  // Clock 0 counted all of 1000 + 5000 + 250.
  EXPECT_EQ(PlayClockReading(e, 0), 6250u);  // clock 1 never stopped
}

}  // namespace
}  // namespace vt::test
