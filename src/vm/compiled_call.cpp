// Compiling and running CALL and RETURN per instruction (vm/compiled_call.h). The steps follow
// DecodeArguments position by position and the general store entry by entry, so values, the
// evaluator's traces and errors come out the same; only the decoding's bookkeeping (the id map,
// the argument slots, the ten-entry scan by id) is left out.
#include "vm/compiled_call.h"

#include <bit>
#include <cstring>
#include <string>

#include "common/bytes.h"
#include "core/engine.h"
#include "vm/command_args.h"
#include "vm/command_numbers.h"
#include "vm/compiled_ops.h"
#include "vm/expression_cache.h"

namespace vt {
namespace {

// The operations of a compiled pass. The header: i the label, left_var the entries given as
// integers, slot those given as texts, text those given as reals (bit i for entry i), var the
// number of steps that follow, one per argument position in order.
// A step: op its action, token the record's kind (which picks the evaluator), count the entry
// it passes (0: evaluated and dropped), spare the real entry of a raw argument, text and i the
// code's offset and length (0 and 0 for code outside the expression section).
enum PassAction : uint8_t {
  kPassSkip,    // not evaluated: a raw argument, a label resolved at load time
  kPassNumber,  // evaluated as the integer its kind selects
  kPassText,    // evaluated as a text
};

// Values between their evaluation and their store. Evaluations never nest, and an engine runs
// its scripts on one thread.
struct PassScratch {
  int64_t ints[kParamCount] = {};
  std::string texts[kParamCount];
};
PassScratch scratch;

struct PassIds {
  int ints, reals, texts;
};
PassIds IdsOf(int command) {
  return command == kCmdCall ? PassIds{kCallIntArg, kCallRealArg, kCallTextArg}
                             : PassIds{kReturnIntArg, kReturnRealArg, kReturnTextArg};
}

// The kind the command definitions give argument `id` (numeric when none is defined); false
// when the definition asks for a range check, which the general path applies.
bool DefinedKind(const Engine& e, int command, uint32_t id, uint8_t& kind) {
  kind = kArgNumeric;
  const auto& cmds = e.vm.files.commands.commands;
  if (command < 0 || size_t(command) >= cmds.size()) return true;
  const auto& args = cmds[size_t(command)].args;
  if (id >= args.size()) return true;
  kind = args[id].value_kind;
  return args[id].value_kind != kArgNumeric || args[id].range_check == kRangeAny;
}

bool Compile(Engine& e, ExpressionCache& c, int command, uint32_t& first) {
  const ScriptThread* t = e.vm.current;
  const uint32_t i = e.vm.current_instruction;
  const uint32_t count = t->arg_counts[i];
  if (count > uint32_t(kMaxArgPositions) || !t->expression_base) return false;
  const PassIds ids = IdsOf(command);
  const bool call = command == kCmdCall;
  const uint8_t* rec = t->arg_records[i];
  first = uint32_t(c.ops.size());
  CompiledOp header{};
  header.var = int32_t(count);
  c.ops.push_back(header);
  auto refuse = [&] {
    c.ops.resize(first);
    return false;
  };
  bool label_seen = false;
  for (uint32_t p = 0; p < count; ++p, rec += kArgRecordSize) {
    const uint32_t id = rec[kArgId];
    CompiledOp s{};
    s.token = rec[kArgKind];
    uint32_t offset = LoadU32(rec + kArgOffset), length = LoadU32(rec + kArgLength);
    // Code outside the expression section is read as empty code.
    if (offset > t->expression_size || length > t->expression_size - offset) length = 0;
    s.text = length ? offset : 0;
    s.i = length;
    uint8_t kind;
    if (!DefinedKind(e, command, id, kind)) return refuse();
    // The entries' arguments must have the kinds the machine's own definitions give them.
    const uint32_t as_int = id - uint32_t(ids.ints), as_real = id - uint32_t(ids.reals),
                   as_text = id - uint32_t(ids.texts);
    const bool label = call && id == uint32_t(kCallLabelArg);
    uint8_t want = kind;
    if (as_int < 10) want = kArgNumeric;
    else if (as_real < 10) want = kArgRaw;
    else if (as_text < 10 || label) want = kArgText;
    if (kind != want) return refuse();
    CompiledOp& h = c.ops[first];
    if (label) {
      // The last label argument names the label, as in the id map; only one resolved at load
      // time is taken here.
      h.i = LoadU16(rec + kCallLabelSlot);
      label_seen = true;
      s.op = h.i != 0 ? kPassSkip : kPassText;
    } else if (kind == kArgRaw) {
      s.op = kPassSkip;
      if (as_real < 10) {
        s.spare = uint8_t(as_real + 1);
        h.text |= 1u << s.spare;
      }
    } else if (kind == kArgText) {
      s.op = kPassText;
      if (as_text < 10) {
        s.count = uint8_t(as_text + 1);
        h.slot = uint16_t(h.slot | 1u << s.count);
      }
    } else {
      s.op = kPassNumber;
      if (as_int < 10) {
        s.count = uint8_t(as_int + 1);
        h.left_var = uint16_t(h.left_var | 1u << s.count);
      }
    }
    c.ops.push_back(s);
  }
  if (call && (!label_seen || c.ops[first].i == 0)) return refuse();
  return true;
}

// Bit i set for every entry i marked given, read eight flags at a time: the high bit of each
// byte marks a non-zero flag, and the multiplication gathers the eight high bits into one byte.
inline uint32_t NonZeroBytes(uint64_t x) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
  const uint64_t high = (((x & kLow7) + kLow7) | x) & kHigh;
  return uint32_t((high >> 7) * 0x0102040810204080ull >> 56);
}
inline uint32_t GivenMask(const PassedValues& v) {
  static_assert(kParamCount == 11 && std::endian::native == std::endian::little);
  uint64_t lo;
  std::memcpy(&lo, v.given, 8);
  // The last three one by one: copying them into a wider word costs a stalled load.
  const uint32_t hi = uint32_t(v.given[8] != 0) << 8 | uint32_t(v.given[9] != 0) << 9 |
                      uint32_t(v.given[10] != 0) << 10;
  return (NonZeroBytes(lo) | hi) & ~1u;  // entry 0 is not used
}

}  // namespace

int64_t CompiledPassFor(Engine& e, int command) {
  const ScriptThread* t = e.vm.current;
  const EvaluatorState& s = e.vm.eval;
  if (!t || !t->expression_cache || !t->arg_records || (s.no_variable | s.reference_only))
    return -1;
  ExpressionCache& c = *t->expression_cache;
  const uint32_t i = e.vm.current_instruction;
  // Made at the image's first compiled instruction, one entry per instruction of the image.
  if (c.assignments.empty()) c.assignments.assign(t->instruction_count, {});
  if (i >= c.assignments.size()) return -1;
  ExpressionCache::Assignment& a = c.assignments[i];
  if (a.state == a.kUnknown) {
    uint32_t first = 0;
    a.state = Compile(e, c, command, first) ? a.kCompiled : a.kRefused;
    a.program.first = first;
  }
  return a.state == a.kCompiled ? int64_t(a.program.first) : -1;
}

uint32_t PassLabel(const Engine& e, int64_t pass) {
  return uint32_t(e.vm.current->expression_cache->ops[size_t(pass)].i);
}

int EvaluatePass(Engine& e, int64_t pass, int command) {
  const ScriptThread& t = *e.vm.current;
  const std::vector<CompiledOp>& ops = t.expression_cache->ops;
  const uint32_t steps = uint32_t(ops[size_t(pass)].var);
  for (uint32_t k = 1; k <= steps; ++k) {
    // Found again each time: an evaluation may grow the pool.
    const CompiledOp& step = ops[size_t(pass) + k];
    if (step.op == kPassSkip) continue;
    const uint8_t entry = step.count;
    const uint8_t* code = t.expression_base + step.text;
    const uint32_t length = uint32_t(step.i);
    if (step.op == kPassNumber) {
      const int64_t v = IntEvaluatorFor(step.token)(e, code, length);
      if (entry) scratch.ints[entry] = v;
    } else {
      char buf[kTextBufferSize];
      buf[0] = 0;
      // CALL reads its texts with the integer text evaluator, RETURN by each record's kind.
      TextEvaluator f = command == kCmdCall ? EvaluateText : TextEvaluatorFor(step.token);
      f(e, buf, code, length);
      // The text as the handler reads it: up to its first zero byte.
      if (entry) scratch.texts[entry].assign(buf, std::strlen(buf));
    }
    if (e.life.quit_flag) return -1;
  }
  return 0;
}

void StorePass(Engine& e, int64_t pass, PassedValues& v) {
  const ScriptThread& t = *e.vm.current;
  const std::vector<CompiledOp>& ops = t.expression_cache->ops;
  const CompiledOp& h = ops[size_t(pass)];
  const uint32_t ints = h.left_var, reals = h.text, texts = h.slot, steps = uint32_t(h.var);
  // An entry not given holds 0, 0.0 and "" already unless it is marked given: every store
  // empties those it does not give.
  uint32_t touch = ints | reals | texts | GivenMask(v);
  for (; touch != 0; touch &= touch - 1) {
    const int i = __builtin_ctz(touch);
    const uint32_t bit = 1u << i;
    if (ints & bit) {
      v.ints[i] = scratch.ints[i];
      v.given[i] = 1;
    } else if (reals & bit) {
      // The last raw argument of this entry, evaluated as a real.
      uint32_t k = steps;
      while (ops[size_t(pass) + k].spare != i) --k;
      const CompiledOp& step = ops[size_t(pass) + k];
      v.reals[i] = EvaluateReal(e, t.expression_base + step.text, uint32_t(step.i));
      v.given[i] = 1;
    } else if (texts & bit) {
      v.texts[i].assign(scratch.texts[i]);
      v.given[i] = 1;
    } else {
      v.ints[i] = 0;
      v.reals[i] = 0.0;
      if (!v.texts[i].empty()) v.texts[i].clear();
      v.given[i] = 0;
    }
  }
}

}  // namespace vt
