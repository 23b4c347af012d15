// Thread and timer commands: create or change a thread (THREAD), delete one, read a thread's
// properties (including its ThreadStateText), and the pause mode and play clocks.
#include <string>

#include "commands/script_commands.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "vm/arithmetic.h"
#include "vm/command_args.h"
#include "vm/instruction_access.h"
#include "vm/script_paths.h"
#include "vm/thread_state_text.h"
#include "vm/thread_tree.h"
#include "vm/variables.h"
#include "platform/host.h"

namespace vt {
namespace {

// Normalises a thread path against the thread base path: 0 Leaf, 1 Group, -1 error reported.
int ThreadPath(Engine& e, std::string_view path, std::string& out) {
  // The path is resolved against the thread base path, not the layer directory.
  return NormalizeLayerPath(e, out, path, e.vm.thread_base_path, false);
}

// The node itself counts as within. The walk goes up through the parents, and a null node gives
// false.
bool IsWithin(const ThreadNode* node, const ThreadNode* ancestor) {
  for (; node; node = node->parent)
    if (node == ancestor) return true;
  return false;
}

// An out-of-range script index gives an empty static string, so the reference stays valid after
// return.
const std::string& ScriptName(const Engine& e, uint32_t script) {
  static const std::string kNone;
  const auto& names = e.vm.files.script_names;
  return script < names.size() ? names[script] : kNone;
}

}  // namespace

// The target is the thread at the path in argument 0, or the current thread. A Group path is
// refused.
int ThreadCommand(Engine& e) {
  if (DecodeArguments(e, kCmdThread) != 0) return -1;
  VmState& vm = e.vm;
  std::string path;
  ThreadNode* node = vm.current_node;
  if (ArgGiven(e, 0)) {
    int kind = ThreadPath(e, ArgText(e, 0), path);
    if (kind < 0) return -1;
    if (kind == 1) {
      ReportScriptError(e, kErrThreadPathIsGroup, true, {CommandName(e, kCmdThread), path});
      return -1;
    }
    node = FindNode(e, vm.threads.root, path, kSelectLeaf);
    if (e.life.quit_flag) return -1;
  } else if (node) {
    path = node->name;
  }
  int64_t priority = -1;
  // The new priority starts from the node's priority, or from 1 when no thread exists yet; that
  // value also becomes the priority of a thread created below.
  if (const ArgSlot* a = FindArg(e, 3)) {
    // = and += store what they compute; -=, *= and /= never go below 1.
    priority = ApplyOperator(uint8_t(a->extra), node ? node->priority : 1, a->value, kPriorityBounds);
    ChangePriority(node, priority);
  }
  // A missing thread is an error unless a label (argument 34) is given, in which case the thread
  // is created there.
  if (!node && !ArgGiven(e, 34)) {
    ReportScriptError(e, kErrThreadNotFound, true, {CommandName(e, kCmdThread), path});
    return -1;
  }
  // A label restarts the thread: its pc and script move to the label, and parameters 1 and up are
  // reloaded while parameter 0 is left as it was.
  if (ArgGiven(e, 34)) {
    std::string label_name(ArgText(e, 34));
    int32_t label = LookupLabel(e, label_name);
    if (label < 0) {
      ReportScriptError(e, kErrLabelNotFound, true, {label_name});
      return -1;
    }
    if (!node) {
      node = CreateThreadNode(e, path, priority == -1 ? 1 : priority);
      if (!node) return -1;
    }
    ScriptThread& t = *node->record;
    const LabelEntry& l = vm.files.labels[size_t(label)];
    t.pc = l.instruction;
    if (!SwitchScript(e, t, l.script)) return -1;
    // For i = 1 the integer comes from argument 4 and the real from argument 14. Reals are filled
    // from integer argument values, and text parameters are emptied.
    for (int i = 1; i < kParamCount; ++i) {
      t.thread_arg_int[i] = ArgInt(e, 4 + i - 1, 0);
      t.thread_arg_real[i] = double(ArgInt(e, 14 + i - 1, 0));
      t.thread_arg_text[i].clear();
    }
  }
  // `node` is non-null here: it was found, or created above.
  ScriptThread& t = *node->record;
  if (const ArgSlot* a = FindArg(e, 1)) t.run_enable_a = uint8_t(a->value);
  if (const ArgSlot* a = FindArg(e, 2)) t.run_enable_b = uint8_t(a->value);
  if (ArgGiven(e, 35)) {
    uint16_t old_script = t.script;
    std::string bad_name;
    int err = DecodeThreadState(e, ArgText(e, 35), t, bad_name);
    if (err == kErrUnknownScriptName) {
      ReportScriptError(e, err, true, {CommandName(e, kCmdThread), bad_name});
      return -1;
    }
    if (err != 0) {
      ReportScriptError(e, err, true);
      return -1;
    }
    // The script is switched again only when the decoded state changed it or the thread has no
    // handler tables.
    if (t.script != old_script || !t.handler_tables)
      if (!SwitchScript(e, t, t.script)) return -1;
  }
  if (ArgGiven(e, 37)) vm.rerun_pass = 1;
  return 0;
}

int ThreadDeleteCommand(Engine& e) {
  if (DecodeArguments(e, kCmdThreadDelete) != 0) return -1;
  VmState& vm = e.vm;
  const char* name = CommandName(e, kCmdThreadDelete);
  // With no path the current thread deletes itself, unless it is the system thread or none is
  // running. The command then returns -1, the value an error returns.
  if (!ArgGiven(e, 0)) {
    if (!vm.current || vm.current->is_system) {
      ReportScriptError(e, kErrDeleteSystemThread, true, {name});
      return -1;
    }
    RetireThreadNode(e, vm.current_node);
    return -1;
  }
  std::string path;
  if (ThreadPath(e, ArgText(e, 0), path) < 0) return -1;
  // The check compares the normalised path, so any spelling that normalises to the system thread's
  // name is refused.
  if (path == kSystemThreadName) {
    ReportScriptError(e, kErrDeleteSystemThread, true, {name});
    return -1;
  }
  ThreadNode* node = FindNode(e, vm.threads.root, path, kSelectAny);
  if (e.life.quit_flag) return -1;
  if (!node) {
    ReportScriptError(e, kErrThreadNotFound, true, {name, path});
    return -1;
  }
  // A deleted Group takes its threads with it; the current thread may be one of them.
  bool ends_current = IsWithin(vm.current_node, node);
  RetireThreadNode(e, node);
  // Returns -1 when the current thread was removed, as the self-delete branch does.
  return ends_current ? -1 : 0;
}

// The output is argument 1. A named thread that is missing clears the output according to its
// type. With no path and no current thread, nothing is written.
int ThreadInfoCommand(Engine& e) {
  if (DecodeArguments(e, kCmdThreadInfo) != 0) return -1;
  VmState& vm = e.vm;
  VarRef out;
  ArgVarRef(e, 1, out);
  VariableRecord* r = FindVariable(e, out.variable);
  uint8_t out_type = r ? r->type : uint8_t(kTypeNone);
  ThreadNode* node = vm.current_node;
  if (ArgGiven(e, 0)) {
    std::string path;
    if (ThreadPath(e, ArgText(e, 0), path) < 0) return -1;
    node = FindNode(e, vm.threads.root, path, kSelectAny);
    if (e.life.quit_flag) return -1;
    if (!node || !node->record) {
      if (out_type == kTypeText) SetTextElement(e, out.variable, out.element, "");
      else if (out_type == kTypeReal) SetRealElement(e, out.variable, out.element, 0.0);
      else SetNumberElement(e, out.variable, out.element, 0);
      return 0;
    }
  }
  if (!node || !node->record) return 0;
  const ScriptThread& t = *node->record;
  // The current thread reports the instruction that is running now. Another thread reports the one
  // before its pc: pc 10 gives 9, and pc 0 gives 0.
  uint32_t before = (node == vm.current_node) ? vm.current_instruction : (t.pc ? t.pc - 1 : 0);
  int64_t line = InstructionLine(t, before);
  // At call depth 0 the outer values equal the current ones; otherwise they are the return point
  // of the outermost call frame.
  int64_t outer_line = t.call_depth < 1 ? line : t.calls[0].return_line;
  uint32_t outer_script = t.call_depth < 1 ? t.script : t.calls[0].return_script;
  auto number = [&](int64_t v) { return SetNumberElement(e, out.variable, out.element, v) == 0 ? 0 : -1; };
  auto text = [&](const std::string& s) {
    if (out_type == kTypeText) StoreTextElement(e, out.variable, out.element, s.data(), s.size());
    return 0;
  };
  // The first given argument in this order picks the answer. Text answers are stored only into
  // text variables, while number answers are stored whatever the type.
  static constexpr int kOrder[] = {2, 3, 4, 5, 6, 9, 8, 11, 12, 13, 16, 17, 18, 7, 10, 19};
  for (int id : kOrder) {
    if (!ArgGiven(e, id)) continue;
    switch (id) {
      // Argument 2 answers 1, since reaching this line means the thread exists.
      case 2: return number(1);
      case 3: return number(t.run_enable_a);
      case 4: return number(t.run_enable_b);
      case 5: return number(node->priority);
      case 6: return text(ScriptName(e, t.script));
      case 9: return text(ScriptName(e, outer_script));
      case 8: return number(line);
      case 11: return number(outer_line);
      case 12: return number(t.message_mark[0]);
      case 13: return number(t.message_mark[1]);
      case 16: return number(t.block_depth);
      case 17: return number(t.call_depth);
      case 18: return number(t.loop_depth);
      case 7: return number(t.script);
      case 10: return number(outer_script);
      default: return text(EncodeThreadState(t, ScriptName(e, t.script)));
    }
  }
  return 0;
}

int TimerControlCommand(Engine& e) {
  if (DecodeArguments(e, kCmdTimerControl) != 0) return -1;
  LifecycleState& l = e.life;
  if (const ArgSlot* a = FindArg(e, 0)) e.vm.window_option = uint8_t(a->value);
  if (const ArgSlot* a = FindArg(e, 1))
    if (e.windows.windows[0].active) l.keep_running_when_inactive = uint8_t(a->value);
  // Arguments 2 to 5 start or stop four play clocks, and a request that matches a clock's current
  // state does nothing. Stopping at 5000 and starting again at 8000 adds 3000 to that clock's
  // base; the unsigned subtraction stays right across a wrap of the millisecond timer.
  for (int k = 0; k < 4; ++k) {
    const ArgSlot* a = FindArg(e, 2 + k);
    if (!a) continue;
    uint8_t want = uint8_t(a->value);
    uint32_t now = e.host->clock().NowMs();
    if (l.play_clock_running[k] == 1 && want == 0) {
      l.play_clock_running[k] = 0;
      e.vm.play_clock_stop[k] = now;
    } else if (l.play_clock_running[k] == 0 && want == 1) {
      l.play_clock_base[k] += now - e.vm.play_clock_stop[k];
      l.play_clock_running[k] = 1;
      e.vm.play_clock_stop[k] = 0;
    }
  }
  return 0;
}

}  // namespace vt
