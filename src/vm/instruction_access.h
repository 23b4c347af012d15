// Reading the current instruction's argument records directly, for the commands that use
// records by position (control flow, assignment, definitions) instead of decoded arguments.
#pragma once
#include <cstdint>

#include "common/bytes.h"
#include "core/engine.h"
#include "vm/evaluator.h"

namespace vt {

// Record k (from 0) of the current instruction, or an all-zero record when it has none.
inline const uint8_t* InstructionRecord(const Engine& e, uint32_t k) {
  static constexpr uint8_t kEmpty[kArgRecordSize] = {};
  const ScriptThread* t = e.vm.current;
  uint32_t i = e.vm.current_instruction;
  if (!t || !t->arg_records || k >= t->arg_counts[i]) return kEmpty;
  return t->arg_records[i] + size_t(k) * kArgRecordSize;
}

inline uint32_t RecordLength(const uint8_t* rec) { return LoadU32(rec + kArgLength); }

// The record's expression code, empty when it lies outside the expression section.
inline const uint8_t* RecordCode(const Engine& e, const uint8_t* rec, uint32_t& length) {
  const ScriptThread* t = e.vm.current;
  uint32_t off = LoadU32(rec + kArgOffset);
  length = LoadU32(rec + kArgLength);
  if (!t || !t->expression_base || off > t->expression_size || length > t->expression_size - off) {
    length = 0;
    return nullptr;
  }
  return t->expression_base + off;
}

// The record evaluated by the integer-result evaluator its kind selects.
inline int64_t RecordInt(Engine& e, const uint8_t* rec) {
  uint32_t len;
  const uint8_t* code = RecordCode(e, rec, len);
  return IntEvaluatorFor(rec[kArgKind])(e, code, len);
}

// Source line of instruction i of the thread's script (0 when there is none).
inline uint32_t InstructionLine(const ScriptThread& t, uint32_t i) {
  if (!t.line_numbers || i >= t.instruction_count) return 0;
  return LoadU32(t.line_numbers + size_t(i) * 4);
}

}  // namespace vt
