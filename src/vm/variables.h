// The variable store: one record per variable number, and the element primitives through which
// the evaluator and every command read and write script variables. Numbers below 1000 are system
// values supplied by the engine when read; element indices are flat row-major indices.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vm/bytecode.h"

namespace vt {

struct Engine;

inline constexpr int64_t kMaxElementCount = 4000000;

struct VariableRecord {
  uint8_t type = kTypeNone;  // VariableType
  uint8_t dim_count = 0;     // 0 for a plain variable
  int32_t dims[kMaxDimensions] = {};
  int64_t element_count = 0;
  std::vector<int64_t> ints;        // type 1
  std::vector<double> reals;        // type 2
  std::vector<std::string> texts;   // type 3
};

struct VariableTable {
  std::vector<VariableRecord> records;  // V + 1 records, numbers 0..V
  uint32_t second_count = 0;            // the second count of "vtbin\vtt.vbn" (system value 102)
};

// The record of variable n, or null when n is outside the table.
inline VariableRecord* FindVariableIn(VariableTable& t, int64_t n) {
  return (n >= 0 && uint64_t(n) < t.records.size()) ? &t.records[size_t(n)] : nullptr;
}
VariableRecord* FindVariable(Engine& e, int64_t n);
// True when e is a valid element index of variable n.
bool ElementInRange(Engine& e, int64_t n, int64_t element);
// The same on the table itself (inline, for the assignment operators).
inline bool ElementInRangeIn(VariableTable& t, int64_t n, int64_t element) {
  VariableRecord* r = FindVariableIn(t, n);
  return r && element >= 0 && element < r->element_count;
}

// Reads: 0 / 0.0 / null when out of range. System values (n < 1000) are computed.
int64_t GetIntElement(Engine& e, int32_t n, int32_t element);
double GetRealElement(Engine& e, int32_t n, int32_t element);
// The element's text (zero-terminated, owned by the record), or null when out of range or not
// a text variable.
const char* GetTextElement(Engine& e, int32_t n, int32_t element);

// Writes: 0, or -1 when out of range (silent) or of the wrong type (kErrWrongVariableType
// reported).
int SetNumberElement(Engine& e, int32_t n, int32_t element, int64_t value);
int SetRealElement(Engine& e, int32_t n, int32_t element, double value);
int SetTextElement(Engine& e, int32_t n, int32_t element, const char* text);
int StoreTextElement(Engine& e, int32_t n, int32_t element, const char* bytes, size_t length);

// The initial value every element receives from DefineVariable.
struct InitialValue {
  int64_t integer = 0;
  double real = 0.0;
  std::string_view text;
};

// Sets the type (dim_count and dims already set), computes the element count and fills every
// element with the initial value. 0, or -1 after reporting.
int DefineVariable(Engine& e, int32_t n, uint8_t type, const InitialValue& init);
// Resizes a one-dimensional variable to k elements, keeping the first ones; new elements are
// 0, 0.0 or the empty text. 0, or -1 after reporting.
int ResizeVector(Engine& e, int32_t n, int64_t k);
// Recomputes element_count from dims: 0, or -1 after error kErrTooManyElements / kErrNoElements.
int ComputeElementCount(Engine& e, int32_t n);

// The assignment-operator tables (AssignOp 0..8); each checks the element index first.
using IntAssignFn = void (*)(Engine& e, int32_t n, int32_t element, int64_t operand);
using RealAssignFn = void (*)(Engine& e, int32_t n, int32_t element, double operand);
extern const IntAssignFn kIntAssignOps[kAssignOpCount];
extern const RealAssignFn kRealAssignOps[kAssignOpCount];

}  // namespace vt
