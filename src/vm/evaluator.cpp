// The expression evaluator: a token walk over a postfix stream with one switch per token, a
// fixed value stack whose integer and double fields are used by integer and double context
// respectively, and string slots whose buffers are made once and reused.
#include "vm/evaluator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/bytes.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "vm/arithmetic.h"
#include "vm/evaluator_walk.h"
#include "vm/compiled_ops.h"
#include "vm/expression_cache.h"
#include "vm/instruction_access.h"

namespace vt {
namespace {

using eval_detail::Walk;

// The cached program for this code when it lies in the running thread's expression section
// and the program can run here; null sends the evaluation through the token walk.
const CompiledProgram* CachedProgram(Engine& e, uint8_t mode, const uint8_t* code,
                                     uint32_t length) {
  const ScriptThread* t = e.vm.current;
  if (!t || !t->expression_cache || !code) return nullptr;
  const EvaluatorState& s = e.vm.eval;
  // Loading (no-variable mode) and reference-only evaluations are rare and take the walk.
  if (s.no_variable | s.reference_only) return nullptr;
  const uintptr_t base = uintptr_t(t->expression_base), at = uintptr_t(code);
  if (at < base || at - base > t->expression_size || length > t->expression_size - (at - base))
    return nullptr;
  const CompiledProgram* p = FindOrCompile(*t->expression_cache, t->expression_base,
                                           uint32_t(at - base), length, (mode & 1) != 0);
  // A variable without a record is reported by the walk.
  if (p && p->max_variable >= 0 &&
      size_t(p->max_variable) >= e.vm.variables.records.size())
    return nullptr;
  return p;
}

// A lone constant or plain numeric user variable, the commonest argument, is evaluated here
// with the walk's own steps for that one token, without looking up a program; false leaves the
// state untouched for the general paths.
inline bool LoneToken(Engine& e, EvaluatorState& s, const uint8_t* code, uint32_t length) {
  if (length < kTokenHeaderSize) return false;
  const uint32_t size = LoadU16(code + 1);
  if (length != kTokenHeaderSize + size) return false;
  const uint8_t* p = code + kTokenHeaderSize;
  ValueSlot& v = s.stack[0];
  const bool ic = (s.mode & 1) != 0;
  int64_t i;
  switch (code[0]) {
    case kOpPush8:
      if (size < 1) return false;
      i = int8_t(p[0]);
      break;
    case kOpPush16:
      if (size < 2) return false;
      i = int16_t(LoadU16(p));
      break;
    case kOpPush32:
      if (size < 4) return false;
      i = LoadI32(p);
      break;
    case kOpPush64:
      if (size < 8) return false;
      i = LoadI64(p);
      break;
    case kOpPushReal: {
      if (size < 8) return false;
      const double d = LoadF64(p);
      v.i = ic ? TruncateToInt(d) : 0;
      v.d = d;
      s.top = 1;
      return true;
    }
    case kOpVariable: {
      if (size < kVarRefPayload || (s.no_variable | s.reference_only)) return false;
      const int32_t n = LoadU16(p + 1);
      const VariableRecord* r = FindVariableIn(e.vm.variables, n);
      if (!r || n < kFirstUserVariable || r->element_count <= 0) return false;
      if (r->type == kTypeInt) {
        const int64_t x = r->ints[0];
        if (ic) v.i = x; else v.d = double(x);
      } else if (r->type == kTypeReal) {
        const double x = r->reals[0];
        if (ic) v.i = TruncateToInt(x); else v.d = x;
      } else {
        return false;
      }
      s.last_variable = n;
      s.last_element = 0;
      s.top = 1;
      return true;
    }
    default:
      return false;
  }
  v.i = i;
  v.d = double(i);
  s.top = 1;
  return true;
}

void Run(Engine& e, uint8_t mode, const uint8_t* code, uint32_t length) {
  EvaluatorState& s = e.vm.eval;
  eval_detail::StartEvaluation(s, mode);
  if (code && LoneToken(e, s, code, length)) return;
  if (const CompiledProgram* p = CachedProgram(e, mode, code, length)) {
    RunProgram(e, *e.vm.current->expression_cache, *p);
    return;
  }
  Walk w{e, s};
  uint32_t o = 0;
  while (o < length) {
    if (length - o < kTokenHeaderSize) {
      w.Fail(kErrBadOpcode);
      return;
    }
    uint8_t op = code[o];
    uint32_t size = LoadU16(code + o + 1);
    if (length - o - kTokenHeaderSize < size) {
      w.Fail(kErrBadOpcode);
      return;
    }
    if (!w.Token(op, code + o + kTokenHeaderSize, size)) return;
    o += kTokenHeaderSize + size;
  }
}

int32_t CopyText(Engine& e, char* buffer) {
  EvaluatorState& s = e.vm.eval;
  uint16_t n = s.stack[0].str;
  if (!n) return 0;
  uint16_t len = s.string_length[n];
  std::memcpy(buffer, s.strings[n].get(), size_t(len) + 1);
  return len;
}

}  // namespace

int64_t EvaluateInteger(Engine& e, const uint8_t* code, uint32_t length) {
  Run(e, kModeInteger, code, length);
  return e.vm.eval.stack[0].i;
}
int64_t EvaluateRealAsInteger(Engine& e, const uint8_t* code, uint32_t length) {
  Run(e, kModeReal, code, length);
  return TruncateToInt(e.vm.eval.stack[0].d);
}
double EvaluateIntegerAsReal(Engine& e, const uint8_t* code, uint32_t length) {
  Run(e, kModeInteger, code, length);
  return double(e.vm.eval.stack[0].i);
}
double EvaluateReal(Engine& e, const uint8_t* code, uint32_t length) {
  Run(e, kModeReal, code, length);
  return e.vm.eval.stack[0].d;
}
int32_t EvaluateText(Engine& e, char* buffer, const uint8_t* code, uint32_t length) {
  Run(e, kModeTextInteger, code, length);
  return CopyText(e, buffer);
}
int32_t EvaluateTextReal(Engine& e, char* buffer, const uint8_t* code, uint32_t length) {
  Run(e, kModeTextReal, code, length);
  return CopyText(e, buffer);
}

int RunAssignment(Engine& e, int (*general)(Engine&)) {
  const ScriptThread* t = e.vm.current;
  EvaluatorState& s = e.vm.eval;
  if (!t || !t->expression_cache || !t->expression_base || (s.no_variable | s.reference_only))
    return general(e);
  ExpressionCache& c = *t->expression_cache;
  const uint32_t i = e.vm.current_instruction;
  // Made at the image's first assignment, one entry per instruction of the image.
  if (c.assignments.empty()) c.assignments.assign(t->instruction_count, {});
  if (i >= c.assignments.size()) return general(e);
  ExpressionCache::Assignment& a = c.assignments[i];
  if (a.state == a.kUnknown)
    a.state = CompileAssignment(e, c, t->expression_base, t->expression_size,
                                InstructionRecord(e, 0), InstructionRecord(e, 1), a.program)
                  ? a.kCompiled
                  : a.kRefused;
  const CompiledProgram& p = a.program;
  // A variable table shrunk since: the general path reports what is missing.
  if (a.state != a.kCompiled || size_t(p.max_variable) >= e.vm.variables.records.size())
    return general(e);
  if (p.target_mode != 0) eval_detail::StartEvaluation(s, p.target_mode);
  const int result = RunAssignmentProgram(e, c, p);
  // A token that fails without a message (a bad hexadecimal text for int()) stops the value
  // where it stands; the general path then stores what it left, as every other evaluation
  // does, so the assignment is made again there.
  if (result == 1 || (result < 0 && !e.life.quit_flag)) return general(e);
  return result;
}

void SetNoVariableMode(Engine& e, bool on) {
  e.vm.eval.no_variable = on;
  e.vm.eval.variable_seen = 0;
}
void SetReferenceOnly(Engine& e, bool on) { e.vm.eval.reference_only = on; }

int ParseNumberText(const char* text, int64_t& int_out, double& real_out, bool& is_real) {
  is_real = false;
  int_out = 0;
  real_out = 0.0;
  if (text[0] == '0' && text[1] == 'x') {
    uint64_t v = 0;
    int digits = 0;
    for (const char* p = text + 2;; ++p) {
      char c = *p;
      int d = (c >= '0' && c <= '9') ? c - '0'
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) break;
      if (++digits > 16) return 0;
      v = (v << 4) | uint64_t(d);
    }
    if (digits == 0) return 0;
    int_out = int64_t(v);
    real_out = double(int_out);
    return 1;
  }
  bool dot = false;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == '.') dot = true;
    else if (!(c >= '0' && c <= '9') && c != '-') return -1;
  }
  if (dot) {
    is_real = true;
    real_out = std::strtod(text, nullptr);
    int_out = TruncateToInt(real_out);
  } else {
    int_out = std::strtoll(text, nullptr, 10);
    real_out = double(int_out);
  }
  return 1;
}

}  // namespace vt
