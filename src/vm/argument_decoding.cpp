// DecodeArguments: evaluates each argument of the current instruction by the value kind its
// command definition gives it, applies the argument's range check, and fills CommandArgs.
#include <cstring>
#include <new>

#include "common/bytes.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "vm/command_args.h"
#include "vm/evaluator.h"

namespace vt {
namespace {

// Looks up the definition of argument `id` of `command` in the loaded command definitions, where
// an argument's id is its position in that command's list; returns null when the command number or
// the id is outside those lists.
const ArgumentDef* FindArgumentDef(const Engine& e, int command, uint32_t id) {
  const auto& cmds = e.vm.files.commands.commands;
  if (command < 0 || size_t(command) >= cmds.size()) return nullptr;
  const auto& args = cmds[size_t(command)].args;
  return id < args.size() ? &args[id] : nullptr;
}

struct Bounds {
  int64_t min, max;
};

// Minimum and maximum of the bounded codes 3..22, 25, 26 (low 32 bits compared unsigned).
bool BoundsOf(const Engine& e, uint8_t code, Bounds& b) {
  // Entries follow the enum order of codes kRange0To1..kRange128To8192, so a code indexes the
  // table after subtracting kRange0To1; for example kRange1To8 (8) gives index 5, {1, 8}.
  static constexpr Bounds kTable[] = {
      {0, 1},   {0, 2},    {0, 3},    {1, 3},      {0, 4},    {1, 8},     {0, 15},
      {0, 18},  {0, 256},  {1, 256},  {0, 512},    {0, 1024}, {1, 1024},  {128, 1024},
      {0, 2048}, {1, 2048}, {0, 8192}, {1, 8192},  {16, 8192}, {128, 8192}};
  if (code >= kRange0To1 && code <= kRange128To8192) {
    b = kTable[code - kRange0To1];
    return true;
  }
  if (code == kRangeScreenX) {
    // Both screen bounds come from window 0's logical size; a width of 640 gives 0..639.
    b = {0, int64_t(e.windows.windows[0].logical_width) - 1};
    return true;
  }
  if (code == kRangeScreenY) {
    b = {0, int64_t(e.windows.windows[0].logical_height) - 1};
    return true;
  }
  return false;
}

// Returns true when `v` passes `code`. Otherwise it reports a script error naming the command and
// argument, and returns false. Code 0 and codes at or above kRangeCodeCount always pass.
bool RangeCheck(Engine& e, int command, uint32_t id, uint8_t code, int64_t v) {
  if (code == kRangeAny || code >= kRangeCodeCount) return true;
  const char* cmd = CommandName(e, command);
  const char* arg = ArgumentName(e, command, int(id));
  uint32_t low = uint32_t(v);
  Bounds b;
  // Only these two codes compare the full signed 64-bit value.
  if (code == kRangeNonNegative || code == kRangePositive) {
    int64_t min = code == kRangeNonNegative ? 0 : 1;
    if (v >= min) return true;
    ReportScriptError(e, kErrArgumentBelowMinimum, true, {cmd, arg, v, min});
    return false;
  }
  if (BoundsOf(e, code, b)) {
    // A single unsigned comparison covers both ends. For 1..8: v = 0 gives 0 - 1 = 0xFFFFFFFF > 7
    // and fails, while v = 5 gives 4 <= 7 and passes.
    if (uint32_t(low - uint32_t(b.min)) <= uint32_t(b.max - b.min)) return true;
    ReportScriptError(e, kErrArgumentOutOfRange, true, {cmd, arg, v, b.min, b.max});
    return false;
  }
  if (code == kRangeColourOrMinus1) {
    // Adding 1 maps -1 (low 0xFFFFFFFF) to 0, so -1 and 0..0xFFFFFF pass, and 0x1000000 fails.
    if (uint32_t(low + 1) <= 0x1000000u) return true;
    ReportScriptError(e, kErrArgumentNotColourOrMinus1, true, {cmd, arg, v});
    return false;
  }
  if (code == kRangeColour) {
    if (low <= 0xFFFFFFu) return true;
    ReportScriptError(e, kErrArgumentNotColour, true, {cmd, arg, v});
    return false;
  }
  // kRange0To3Split
  if (v < 0) {
    ReportScriptError(e, kErrArgumentNegative, true, {cmd, arg, v});
    return false;
  }
  if (v > 3) {
    ReportScriptError(e, kErrArgumentAboveMaximum, true, {cmd, arg, v, 3});
    return false;
  }
  return true;
}

// Returns 0 on success. It returns -1 when the range check fails, when a text buffer cannot be
// allocated, or when the quit flag is set after an evaluation. A failure stops decoding, and later
// positions are left undecoded.
int Decode(Engine& e, int command, bool call_texts) {
  VmState& vm = e.vm;
  CommandArgs& a = vm.args;
  // Only the ids the previous decoding entered can be set: clearing those is cheaper than
  // clearing the whole map on every instruction.
  for (uint32_t p = 1; p <= a.count; ++p)
    if (a.pos[p].id < uint32_t(kMaxArgumentIds)) a.index_map[a.pos[p].id] = 0;
  a.count = 0;
  ScriptThread* t = vm.current;
  // With no current thread or no argument records, the instruction has zero arguments, which
  // counts as success.
  if (!t || !t->arg_records) return 0;
  uint32_t i = vm.current_instruction;
  uint32_t count = t->arg_counts[i];
  const uint8_t* rec = t->arg_records[i];
  // Records beyond kMaxArgPositions are never decoded.
  if (count > uint32_t(kMaxArgPositions)) count = kMaxArgPositions;
  a.count = uint8_t(count);
  for (uint32_t p = 1; p <= count; ++p, rec += kArgRecordSize) {
    ArgSlot& s = a.pos[p];
    s.id = rec[kArgId];
    s.kind = rec[kArgKind];
    s.extra = rec[kArgExtra];
    s.length = LoadU32(rec + kArgLength);
    s.offset = LoadU32(rec + kArgOffset);
    // When an id appears twice, the later position wins. Ids of kMaxArgumentIds or more are
    // decoded, but FindArg cannot reach them.
    if (s.id < uint32_t(kMaxArgumentIds)) a.index_map[s.id] = uint8_t(p);
    // Code outside the expression section is read as empty code.
    uint32_t len = s.length;
    // Comparing against `expression_size - offset` avoids the overflow that `offset + len` could
    // cause.
    if (s.offset > t->expression_size || len > t->expression_size - s.offset) len = 0;
    const uint8_t* code = t->expression_base ? t->expression_base + (len ? s.offset : 0) : nullptr;
    const ArgumentDef* def = FindArgumentDef(e, command, s.id);
    uint8_t kind = def ? def->value_kind : uint8_t(kArgNumeric);
    EvaluatorState& ev = vm.eval;
    s.value_kind = kind;
    s.raw = nullptr;
    // Target records skip evaluation, the range check and the update of the variable fields.
    if (command >= 0 && command < kDispatchSlots && IsTargetRecord(uint8_t(command), p - 1)) {
      s.value = s.length;  // an instruction index, not code
      continue;
    }
    if (kind == kArgRaw) {
      s.raw = code;
      continue;  // range codes only concern numeric arguments
    }
    if (kind == kArgText) {
      // Each slot allocates its text buffer once and reuses it for later instructions.
      if (!s.text) {
        s.text.reset(new (std::nothrow) char[kTextBufferSize]);
        if (!s.text) return ReportScriptError(e, kErrOutOfMemory, true), -1;
      }
      s.text[0] = 0;
      // A call's label resolved at load time is never read as a text.
      if (!(call_texts && s.id == kCallLabelArg && LoadU16(rec + kCallLabelSlot) != 0)) {
        TextEvaluator f = call_texts ? EvaluateText : TextEvaluatorFor(s.kind);
        f(e, s.text.get(), code, len);
      }
    } else {
      s.value = IntEvaluatorFor(s.kind)(e, code, len);
    }
    // These fields are copied from the evaluator state left by this argument's evaluation.
    s.variable = ev.last_variable;
    s.element = int32_t(ev.last_element);
    s.output_ref = ev.output_ref;
    // Quitting stops decoding without reporting an error.
    if (e.life.quit_flag) return -1;
    if (kind == kArgNumeric && def && def->range_check != kRangeAny && !RangeCheck(e, command, s.id, def->range_check, s.value))
      return -1;
  }
  return 0;
}

}  // namespace

int DecodeArguments(Engine& e, int command) { return Decode(e, command, false); }
int DecodeCallArguments(Engine& e, int command) { return Decode(e, command, true); }

// Position 0 in index_map means the id was not given, since positions count from 1.
const ArgSlot* FindArg(const Engine& e, int id) {
  if (id < 0 || id >= kMaxArgumentIds) return nullptr;
  uint8_t p = e.vm.args.index_map[id];
  return p ? &e.vm.args.pos[p] : nullptr;
}

int64_t ArgInt(const Engine& e, int id, int64_t fallback) {
  const ArgSlot* s = FindArg(e, id);
  return s ? s->value : fallback;
}

// A raw argument is evaluated again in real mode on every call, with the code length bounded as
// Decode bounds it.
double ArgReal(Engine& e, int id, double fallback) {
  const ArgSlot* s = FindArg(e, id);
  if (!s) return fallback;
  if (s->value_kind == kArgRaw) {
    const ScriptThread* t = e.vm.current;
    uint32_t len = s->length;
    if (!t || s->offset > t->expression_size || len > t->expression_size - s->offset) len = 0;
    return EvaluateReal(e, s->raw, len);
  }
  return double(s->value);
}

std::string_view ArgText(const Engine& e, int id, std::string_view fallback) {
  const ArgSlot* s = FindArg(e, id);
  // Returns the fallback for non-text arguments even when they were given.
  if (!s || s->value_kind != kArgText || !s->text) return fallback;
  return std::string_view(s->text.get());
}

bool ArgVarRef(const Engine& e, int id, VarRef& out) {
  const ArgSlot* s = FindArg(e, id);
  if (!s) return false;
  out.variable = s->variable;
  out.element = s->element;
  return true;
}

uint8_t ArgExtra(const Engine& e, int id, uint8_t fallback) {
  const ArgSlot* s = FindArg(e, id);
  return s ? uint8_t(s->extra) : fallback;
}

// Falls back from the loaded definitions to the built-in slot names, then to an empty string.
const char* CommandName(const Engine& e, int command) {
  const auto& cmds = e.vm.files.commands.commands;
  if (command >= 0 && size_t(command) < cmds.size()) return cmds[size_t(command)].name;
  if (command >= 0 && command < kDispatchSlots && kCommandSlotNames[command])
    return kCommandSlotNames[command];
  return "";
}

const char* ArgumentName(const Engine& e, int command, int id) {
  const ArgumentDef* d = id >= 0 ? FindArgumentDef(e, command, uint32_t(id)) : nullptr;
  return d ? d->name : "";
}

}  // namespace vt
