// Control-flow commands: jumps and calls to labels, conditional blocks, counted loops, waits
// and the label test. The block, loop and call stacks live in the thread record.
#include <cstring>

#include "commands/script_commands.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "vm/command_args.h"
#include "vm/compiled_call.h"
#include "vm/instruction_access.h"
#include "vm/thread_tree.h"
#include "vm/variables.h"
#include "platform/host.h"

namespace vt {
namespace {

// Depth checks compare against this limit so that a new level's index stays below kStackLevels;
// LoopCommand writes loop_counter[l + 1] with l below 63, so that index is at most 63.
constexpr int kMaxLevel = kStackLevels - 1;  // 63 usable levels

// Reports that the command nested too deep, with its name twice and the stack limit. It returns -1
// so that handlers can end with one return. JumpCommand passes IF or LOOP here, not its own
// number, so the message names the stack that overflowed.
int NestingError(Engine& e, int command) {
  const char* name = CommandName(e, command);
  ReportScriptError(e, kErrNestingTooDeep, true, {name, name, kStackLevels});
  return -1;
}

// Names the command and the opener it lacks, as when an ELSE has no IF. BREAK and CONTINUE name
// IF; LOOP_BREAK and LOOP_CONTINUE name LOOP.
int UnopenedError(Engine& e, int command, int opener) {
  const char* name = CommandName(e, command);
  ReportScriptError(e, kErrNoOpenBlock, true, {name, name, CommandName(e, opener)});
  return -1;
}

int LabelMissing(Engine& e, const char* text) {
  ReportScriptError(e, kErrLabelNotFound, true, {text});
  return -1;
}

// Moves the thread to the label's instruction, loading the label's script when it differs.
int GoToLabel(Engine& e, ScriptThread& t, const LabelEntry& l) {
  // pc is set first and left set if SwitchScript fails. The script is reloaded when the label
  // belongs to another script, or when the thread has no handler tables yet.
  t.pc = l.instruction;
  if (l.script != t.script || !t.handler_tables)
    if (!SwitchScript(e, t, l.script)) return -1;
  return 0;
}

// Copies a text into a thread-owned parameter or result buffer.
void SetText(std::string& dst, std::string_view src) { dst.assign(src); }

// n of BREAK / CONTINUE / LOOP_BREAK / LOOP_CONTINUE; 0 when nothing is to be done.
bool LevelCount(Engine& e, int command, int64_t& n) {
  // Returns false only when decoding fails. Argument 0 is read with 1 as the fallback, so a bare
  // BREAK counts one level. Callers treat any n of 0 or below as doing nothing.
  if (DecodeArguments(e, command) != 0) return false;
  n = ArgInt(e, 0, 1);
  return true;
}

// The positions of the ten integer, real and text values of a CALL or RETURN (0 = not given),
// gathered in one pass over the few decoded positions instead of thirty lookups by id; a later
// position with the same id wins, as in the id map.
struct ValuePositions {
  // Indexed 1 to 10 by value number, so slot 0 is never written. Each entry is a 1-based decoded
  // position, or 0 when that value is not given.
  uint8_t ints[kParamCount] = {}, reals[kParamCount] = {}, texts[kParamCount] = {};
};
inline ValuePositions GatherValues(const Engine& e, int int_id, int real_id, int text_id) {
  ValuePositions v;
  const CommandArgs& a = e.vm.args;
  for (uint32_t p = 1; p <= a.count; ++p) {
    const uint32_t id = a.pos[p].id;
    // The unsigned difference is below 10 only when id lies in [int_id, int_id + 9]; an id below
    // int_id wraps to a huge number. For example, with int_id 20, id 23 lands in ints[4]. If
    // ranges overlap, the int test runs first and wins.
    if (id - uint32_t(int_id) < 10) v.ints[id - uint32_t(int_id) + 1] = uint8_t(p);
    else if (id - uint32_t(real_id) < 10) v.reals[id - uint32_t(real_id) + 1] = uint8_t(p);
    else if (id - uint32_t(text_id) < 10) v.texts[id - uint32_t(text_id) + 1] = uint8_t(p);
  }
  return v;
}

// Stores the ten values of a CALL (the callee's parameters) or a RETURN (the caller's results):
// each given value by its kind, and an entry not given as 0, 0.0 and "", marked not given.
// Inlined so each command keeps its argument ids as constants.
[[gnu::always_inline]] inline void StorePassedValues(Engine& e, PassedValues& v, int int_id, int real_id,
                                                     int text_id) {
  // For each value number, an int wins over a real, and a real over a text. Only one kind is
  // stored and the others keep their old contents. Ints come straight from the decoded position;
  // reals and texts are read again through their argument ids.
  const ValuePositions given = GatherValues(e, int_id, real_id, text_id);
  for (int i = 1; i <= 10; ++i) {
    if (given.ints[i]) {
      v.ints[i] = e.vm.args.pos[given.ints[i]].value;
      v.given[i] = 1;
    } else if (given.reals[i]) {
      v.reals[i] = ArgReal(e, real_id + i - 1);
      v.given[i] = 1;
    } else if (given.texts[i]) {
      SetText(v.texts[i], ArgText(e, text_id + i - 1));
      v.given[i] = 1;
    } else {
      v.ints[i] = 0;
      v.reals[i] = 0.0;
      if (!v.texts[i].empty()) v.texts[i].clear();
      v.given[i] = 0;
    }
  }
}

}  // namespace

// The label comes from record 0 of the instruction in one of two ways. Its length field may carry
// a label index resolved at load time, flagged by kResolvedLabelBit. Otherwise it holds code that
// is evaluated here into a label name, which is then looked up by text.
int JumpCommand(Engine& e) {
  ScriptThread& t = *e.vm.current;
  const uint8_t* rec = InstructionRecord(e, 0);
  uint32_t field = RecordLength(rec);
  int64_t index;
  char text[kTextBufferSize];
  if (field & kResolvedLabelBit) {
    index = field & kResolvedLabelMask;
  } else {
    uint32_t len;
    const uint8_t* code = RecordCode(e, rec, len);
    text[0] = 0;
    EvaluateText(e, text, code, len);
    // Evaluation may request a quit; the jump stops then, before the label lookup.
    if (e.life.quit_flag) return -1;
    index = LookupLabel(e, text);
    if (index < 0) return LabelMissing(e, text);
  }
  const auto& labels = e.vm.files.labels;
  // This bounds check also covers a preresolved index that is past the label table.
  if (index < 0 || size_t(index) >= labels.size()) return LabelMissing(e, "");
  const LabelEntry& l = labels[size_t(index)];
  // A label's depths count from the routine's entry. Inside a CALL they are added to the depths
  // the caller saved. For example, a label at block depth 1 in a routine called from block depth 2
  // gives block depth 3.
  int block = l.block_depth, loop = l.loop_depth;
  if (t.call_depth > 0) {
    block += t.calls[t.call_depth - 1].saved_block_depth;
    loop += t.calls[t.call_depth - 1].saved_loop_depth;
  }
  if (block > kMaxLevel) return NestingError(e, kCmdIf);
  if (loop > kMaxLevel) return NestingError(e, kCmdLoop);
  // A jump replaces both depths outright. Blocks and loops open at the jump point are dropped, and
  // those enclosing the label are taken as open.
  t.block_depth = int8_t(block);
  t.loop_depth = int8_t(loop);
  return GoToLabel(e, t, l);
}

// The arguments are decoded in one of two ways: by a compiled pass when one exists, or by decoding
// the call arguments. Either way the callee's ten values go into frame call_depth + 1 before the
// depth is raised, so the callee finds them in its own frame.
int CallCommand(Engine& e) {
  ScriptThread& t = *e.vm.current;
  int64_t index = 0;
  if (const int64_t pass = CompiledPassFor(e, kCmdCall); pass >= 0) {
    // The same steps by the instruction's compiled form.
    if (EvaluatePass(e, pass, kCmdCall) != 0) return -1;
    // Frame call_depth + 1 must exist before its params are written.
    if (t.call_depth + 1 >= kStackLevels) return NestingError(e, kCmdCall);
    StorePass(e, pass, t.calls[t.call_depth + 1].params);
    if (e.life.quit_flag) return -1;
    index = PassLabel(e, pass);
  } else {
    if (DecodeCallArguments(e, kCmdCall) != 0) return -1;
    if (t.call_depth + 1 >= kStackLevels) return NestingError(e, kCmdCall);
    StorePassedValues(e, t.calls[t.call_depth + 1].params, kCallIntArg, kCallRealArg, kCallTextArg);
    if (e.life.quit_flag) return -1;
    // A label resolved at load time sits in bytes 2..3 of the label argument's record.
    if (uint8_t p = e.vm.args.index_map[kCallLabelArg])
      index = LoadU16(InstructionRecord(e, p - 1) + kCallLabelSlot);
  }
  // An index of 0 means nothing was resolved, so the label is found by its text.
  if (index == 0) {
    std::string_view name = ArgText(e, kCallLabelArg);
    index = LookupLabel(e, name);
    if (index < 0) return LabelMissing(e, std::string(name).c_str());
  }
  const auto& labels = e.vm.files.labels;
  // Only the upper bound is checked here. LookupLabel results below 0 have already returned.
  if (size_t(index) >= labels.size()) return LabelMissing(e, "");
  int d = t.call_depth;
  uint32_t cur = e.vm.current_instruction;
  CallFrame& caller = t.calls[d];
  // The caller's frame keeps the return point and both depths. RETURN restores pc and the script
  // from it, and JumpCommand adds the saved depths to a label's depths.
  caller.return_index = cur + 1;
  caller.return_script = t.script;
  caller.return_line = InstructionLine(t, cur);
  caller.saved_block_depth = uint8_t(t.block_depth);
  caller.saved_loop_depth = uint8_t(t.loop_depth);
  // The depth is raised only after every check has passed, so a failed call leaves the frame stack
  // as it was.
  t.call_depth = int8_t(d + 1);
  return GoToLabel(e, t, labels[size_t(index)]);
}

// The arguments are decoded before the depth check, so a RETURN with bad arguments fails even at
// the top level.
int ReturnCommand(Engine& e) {
  const int64_t pass = CompiledPassFor(e, kCmdReturn);
  if (pass >= 0 ? EvaluatePass(e, pass, kCmdReturn) != 0 : DecodeArguments(e, kCmdReturn) != 0)
    return -1;
  ScriptThread& t = *e.vm.current;
  // A RETURN with no open call is an error in a system thread. In any other thread it retires the
  // thread's node.
  if (t.call_depth <= 0) {
    if (t.is_system) return UnopenedError(e, kCmdReturn, kCmdCall);
    RetireThreadNode(e, e.vm.current_node);  // a thread's top-level RETURN ends it
    return -1;
  }
  // Frame f is the one CallCommand filled as caller. The results go there, where the caller reads
  // them after resuming.
  int f = t.call_depth - 1;
  CallFrame& caller = t.calls[f];
  if (pass >= 0) StorePass(e, pass, caller.results);
  else StorePassedValues(e, caller.results, kReturnIntArg, kReturnRealArg, kReturnTextArg);
  if (e.life.quit_flag) return -1;
  t.call_depth = int8_t(f);
  t.pc = caller.return_index;
  // Unlike GoToLabel, this reloads only when the script differs, not when handler tables are
  // missing.
  if (caller.return_script != t.script)
    if (!SwitchScript(e, t, caller.return_script)) return -1;
  return 0;
}

// Record 0 holds the condition, record 1 the ELSE target (0 for none) and record 2 the block end.
// The block is pushed before the condition is evaluated, so that ELSE, END, BREAK and CONTINUE
// find it whichever branch runs.
int IfCommand(Engine& e) {
  ScriptThread& t = *e.vm.current;
  int d = t.block_depth;
  if (d >= kMaxLevel) return NestingError(e, kCmdIf);
  const uint8_t* end_rec = InstructionRecord(e, 2);
  t.block_head[d] = e.vm.current_instruction;
  t.block_saved_loop_depth[d] = uint8_t(t.loop_depth);
  t.block_end[d] = RecordLength(end_rec);
  t.block_depth = int8_t(d + 1);
  if (RecordInt(e, InstructionRecord(e, 0)) != 0) return 0;
  if (e.life.quit_flag) return -1;
  uint32_t else_target = RecordLength(InstructionRecord(e, 1));
  // A false condition goes to the first ELSE target, or to the block end when there is no ELSE.
  t.pc = else_target != 0 ? else_target : RecordLength(end_rec);
  return 0;
}

// The block stays open; only END pops it.
int ElseCommand(Engine& e) {
  ScriptThread& t = *e.vm.current;
  int d = t.block_depth;
  if (d <= 0) return UnopenedError(e, kCmdElse, kCmdIf);
  // An ELSE with no arguments has no condition, so its body simply runs.
  if (t.arg_counts[e.vm.current_instruction] == 0) return 0;
  if (RecordInt(e, InstructionRecord(e, 0)) != 0) return 0;
  if (e.life.quit_flag) return -1;
  uint32_t next = RecordLength(InstructionRecord(e, 1));
  // A false ELSE condition goes on to the next ELSE target, or to the end recorded when the IF was
  // pushed.
  t.pc = next != 0 ? next : t.block_end[d - 1];
  return 0;
}

// Reached after a branch that ran, this skips every remaining branch by going to the end of the
// innermost open block.
int ElseJumpCommand(Engine& e) {
  ScriptThread& t = *e.vm.current;
  int d = t.block_depth;
  if (d <= 0) return UnopenedError(e, kCmdElse, kCmdIf);
  t.pc = t.block_end[d - 1];
  return 0;
}

int BreakCommand(Engine& e) {
  int64_t n;
  if (!LevelCount(e, kCmdBreak, n)) return -1;
  if (n <= 0) return 0;
  ScriptThread& t = *e.vm.current;
  // Counts n levels outward from the innermost block. For example, block_depth 3 and n 2 give d 2:
  // pc goes to block_end[1] with two blocks left open. The loop depth is restored to what it was
  // at that block's IF, dropping loops opened inside it.
  int64_t d = t.block_depth - n + 1;
  if (d <= 0) return UnopenedError(e, kCmdBreak, kCmdIf);
  t.block_depth = int8_t(d);
  t.pc = t.block_end[d - 1];
  t.loop_depth = int8_t(t.block_saved_loop_depth[d - 1]);
  return 0;
}

int ContinueCommand(Engine& e) {
  int64_t n;
  if (!LevelCount(e, kCmdContinue, n)) return -1;
  if (n <= 0) return 0;
  ScriptThread& t = *e.vm.current;
  int64_t d = t.block_depth - n + 1;
  if (d <= 0) return UnopenedError(e, kCmdContinue, kCmdIf);
  // pc returns to the IF instruction itself, with the depth set one below that block. When IF runs
  // again it reuses slot d - 1 and evaluates its condition afresh. For example, depth 2 and n 1
  // rerun block_head[1] at index 1.
  t.pc = t.block_head[d - 1];
  t.block_depth = int8_t(d - 1);
  return 0;
}

int EndCommand(Engine& e) {
  ScriptThread& t = *e.vm.current;
  int d = t.block_depth;
  if (d <= 0) return UnopenedError(e, kCmdEnd, kCmdIf);
  t.block_depth = int8_t(d - 1);
  // The popped slot's end target is cleared.
  t.block_end[d - 1] = 0;
  return 0;
}

int LoopCommand(Engine& e) {
  if (DecodeArguments(e, kCmdLoop) != 0) return -1;
  ScriptThread& t = *e.vm.current;
  int l = t.loop_depth;
  if (l >= kMaxLevel) return NestingError(e, kCmdLoop);
  // The head is the instruction after LOOP, so repeats do not rerun LOOP or re-evaluate the count.
  // Head, end and the saved block depth use index l; counter and limit use l + 1.
  t.loop_head[l] = e.vm.current_instruction + 1;
  t.loop_saved_block_depth[l] = uint8_t(t.block_depth);
  int64_t count = RecordInt(e, InstructionRecord(e, 0));
  if (e.life.quit_flag) return -1;
  t.loop_end[l] = RecordLength(InstructionRecord(e, 1));
  t.loop_counter[l + 1] = 1;
  t.loop_limit[l + 1] = count;
  t.loop_depth = int8_t(l + 1);
  // A count of 0 skips the body. With counter and limit both 0, LoopEndCommand finds 0 < 0 false
  // and closes the level.
  if (count == 0) {
    t.loop_counter[l + 1] = 0;
    t.loop_limit[l + 1] = 0;
    t.pc = t.loop_end[l];
  }
  return 0;
}

int LoopEndCommand(Engine& e) {
  ScriptThread& t = *e.vm.current;
  int l = t.loop_depth;
  if (l <= 0) {
    // This error goes through its own code, not UnopenedError.
    ReportScriptError(e, kErrNoOpenLoop, true);
    return -1;
  }
  // A limit of -1 repeats without end. Otherwise the body runs limit times: with a count of 3, the
  // counter goes 1, 2, 3 and the third LOOP_END exits. A limit below -1 gives one pass, since 1 <
  // limit is false.
  if (t.loop_limit[l] == -1 || t.loop_counter[l] < t.loop_limit[l]) {
    ++t.loop_counter[l];
    t.pc = t.loop_head[l - 1];
    // The block depth returns to what it was at LOOP, so blocks left open in the body are dropped
    // on each repeat.
    t.block_depth = int8_t(t.loop_saved_block_depth[l - 1]);
    return 0;
  }
  t.loop_depth = int8_t(l - 1);
  t.loop_counter[l] = 0;
  t.loop_limit[l] = 0;
  t.loop_head[l - 1] = 0;
  return 0;
}

int LoopBreakCommand(Engine& e) {
  int64_t n;
  if (!LevelCount(e, kCmdLoopBreak, n)) return -1;
  if (n <= 0) return 0;
  ScriptThread& t = *e.vm.current;
  // For example, loop_depth 2 and n 2 give l 1: pc goes to loop_end[0]. Level l's counter and
  // limit are cleared, so a LOOP_END reached there finds 0 < 0 false and closes the loop.
  int64_t l = t.loop_depth - n + 1;
  if (l <= 0) return UnopenedError(e, kCmdLoopBreak, kCmdLoop);
  t.loop_depth = int8_t(l);
  t.pc = t.loop_end[l - 1];
  t.block_depth = int8_t(t.loop_saved_block_depth[l - 1]);
  t.loop_counter[l] = 0;
  t.loop_limit[l] = 0;
  return 0;
}

int LoopContinueCommand(Engine& e) {
  int64_t n;
  if (!LevelCount(e, kCmdLoopContinue, n)) return -1;
  if (n <= 0) return 0;
  ScriptThread& t = *e.vm.current;
  // This does what LOOP_BREAK does but keeps the counter and limit. A LOOP_END reached at
  // loop_end[l - 1] then counts the pass and repeats or exits as usual.
  int64_t l = t.loop_depth - n + 1;
  if (l <= 0) return UnopenedError(e, kCmdLoopContinue, kCmdLoop);
  t.loop_depth = int8_t(l);
  t.pc = t.loop_end[l - 1];
  t.block_depth = int8_t(t.loop_saved_block_depth[l - 1]);
  return 0;
}

int WaitCommand(Engine& e) {
  if (DecodeArguments(e, kCmdWait) != 0) return -1;
  ScriptThread& t = *e.vm.current;
  int64_t frames = ArgInt(e, 0, 0);
  // A frame count takes precedence; the millisecond argument is read only when it is 0. Either
  // wait ends the step with -1 after storing it in the thread, and with both 0 the script goes on.
  if (frames != 0) {
    t.wait_frames = uint32_t(frames);
    return -1;
  }
  int64_t ms = ArgInt(e, 1, 0);
  if (ms != 0) {
    t.wake_time = e.host->clock().NowMs() + uint32_t(ms);
    return -1;
  }
  return 0;
}

int LabelExistsCommand(Engine& e) {
  if (DecodeArguments(e, kCmdLabelExists) != 0) return -1;
  std::string name(ArgText(e, 0));
  // Without argument 2 nothing is looked up or stored.
  if (!ArgGiven(e, 2)) return 0;
  bool found = LookupLabel(e, name) >= 0;
  VarRef out;
  // A missing variable reference or an element out of range ends the command quietly with 0.
  if (!ArgVarRef(e, 1, out) || !ElementInRange(e, out.variable, out.element)) return 0;
  uint8_t type = FindVariable(e, out.variable)->type;
  // Integer variables get 1 or 0 and real ones 1.0 or 0.0. The comma expression stores the value,
  // then returns 0.
  if (type == kTypeInt) return SetNumberElement(e, out.variable, out.element, found ? 1 : 0), 0;
  if (type == kTypeReal) return SetRealElement(e, out.variable, out.element, found ? 1.0 : 0.0), 0;
  ReportScriptError(e, kErrWrongVariableType, true);
  return -1;
}

}  // namespace vt
