// The expression evaluator: runs a postfix token stream on a fixed value stack and yields a
// 64-bit integer, a double or a text. One evaluator state per engine; evaluations never nest
// and allocate nothing after the string-slot buffers have been created once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "vm/bytecode.h"

namespace vt {

struct Engine;

struct ValueSlot {
  int64_t i;
  double d;
  uint16_t str;  // string slot number, 0 = the slot holds a number
};

struct EvaluatorState {
  uint8_t mode = kModeInteger;
  uint16_t top = 0;
  uint16_t next_string = 1;
  uint8_t array_depth = 0;
  uint8_t index_count = 0;
  uint8_t output_ref = 0;
  uint8_t reference_only = 0;
  uint8_t no_variable = 0;
  uint8_t variable_seen = 0;
  int32_t last_variable = 0;
  int64_t last_element = 0;
  int64_t indices[kMaxDimensions] = {};
  struct OpenArray {
    uint16_t start;
    int32_t variable;
  } open[kMaxArrayDepth + 1] = {};
  ValueSlot stack[kValueStackSlots] = {};
  // String slots 1..1023: buffers of kTextBufferSize bytes made on first use, and text lengths.
  std::unique_ptr<char[]> strings[kStringSlots + 1];
  uint16_t string_length[kStringSlots + 1] = {};
};

// Entry points (Part of every argument's evaluation). Each resets the state, runs the stream
// and returns what slot 0 holds, also after a failing token (the error has been reported).
int64_t EvaluateInteger(Engine& e, const uint8_t* code, uint32_t length);
int64_t EvaluateRealAsInteger(Engine& e, const uint8_t* code, uint32_t length);
double EvaluateIntegerAsReal(Engine& e, const uint8_t* code, uint32_t length);
double EvaluateReal(Engine& e, const uint8_t* code, uint32_t length);
// Copy the text of slot 0 into `buffer` (kTextBufferSize bytes) and return its length; 0 and
// the buffer untouched when slot 0 is a number.
int32_t EvaluateText(Engine& e, char* buffer, const uint8_t* code, uint32_t length);
int32_t EvaluateTextReal(Engine& e, char* buffer, const uint8_t* code, uint32_t length);

// Selection tables by ExpressionKind (1..4; index 0 behaves as kind 1).
using IntEvaluator = int64_t (*)(Engine&, const uint8_t*, uint32_t);
using RealEvaluator = double (*)(Engine&, const uint8_t*, uint32_t);
using TextEvaluator = int32_t (*)(Engine&, char*, const uint8_t*, uint32_t);
inline IntEvaluator IntEvaluatorFor(uint32_t kind) {
  return (kind == kExprReal || kind == kExprTextReal) ? EvaluateRealAsInteger : EvaluateInteger;
}
// The first double table.
inline RealEvaluator RealEvaluatorFor(uint32_t kind) {
  return (kind == kExprReal || kind == kExprTextReal) ? EvaluateReal : EvaluateIntegerAsReal;
}
// The second double table: always EvaluateReal.
inline RealEvaluator RealEvaluatorSecondFor(uint32_t) { return EvaluateReal; }
inline TextEvaluator TextEvaluatorFor(uint32_t kind) {
  return kind == kExprTextReal ? EvaluateTextReal : EvaluateText;
}

// Runs the running assignment instruction (records 0 and 1: target and value) as one compiled
// program when its target allows it, and by `general` otherwise: 0, or -1 after an error.
int RunAssignment(Engine& e, int (*general)(Engine&));

void SetNoVariableMode(Engine& e, bool on);
void SetReferenceOnly(Engine& e, bool on);

// Converts a text to a number as the 'i' token does. Returns 1 on success; 0 for a bad
// hexadecimal text (no message); -1 for a text that is not a number (the caller reports
// kErrTextNotNumber).
// `is_real` tells which of the outputs holds the value.
int ParseNumberText(const char* text, int64_t& int_out, double& real_out, bool& is_real);

}  // namespace vt
