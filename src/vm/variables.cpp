// The variable store's element primitives, variable definition and resizing.
#include "vm/variables.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/engine.h"
#include "core/error_codes.h"
#include "vm/arithmetic.h"
#include "vm/system_values.h"
#include "vm/text_assignment.h"
#include "vm/text_limit.h"

namespace vt {

// Negative numbers and numbers past the table give null.
VariableRecord* FindVariable(Engine& e, int64_t n) {
  auto& recs = e.vm.variables.records;
  if (n < 0 || uint64_t(n) >= recs.size()) return nullptr;
  return &recs[size_t(n)];
}

// element_count is 0 after a failed definition, so no index of such a variable is in range.
bool ElementInRange(Engine& e, int64_t n, int64_t element) {
  VariableRecord* r = FindVariable(e, n);
  return r && element >= 0 && element < r->element_count;
}

int64_t GetIntElement(Engine& e, int32_t n, int32_t element) {
  if (!ElementInRange(e, n, element)) return 0;
  // System numbers are computed on each read instead of taken from the record.
  if (n < kFirstUserVariable) return ReadSystemInt(e, n, element);
  VariableRecord& r = e.vm.variables.records[n];
  if (r.type == kTypeInt) return r.ints[element];
  // Reals are truncated with TruncateToInt; a text record reads as 0.
  if (r.type == kTypeReal) return TruncateToInt(r.reals[element]);
  return 0;
}

double GetRealElement(Engine& e, int32_t n, int32_t element) {
  if (!ElementInRange(e, n, element)) return 0.0;
  if (n < kFirstUserVariable) return ReadSystemReal(e, n, element);
  VariableRecord& r = e.vm.variables.records[n];
  if (r.type == kTypeReal) return r.reals[element];
  if (r.type == kTypeInt) return double(r.ints[element]);
  return 0.0;
}

// The pointer points into the element's string, so a write to that element or a change to the
// variable's arrays can move it.
const char* GetTextElement(Engine& e, int32_t n, int32_t element) {
  if (!ElementInRange(e, n, element)) return nullptr;
  VariableRecord& r = e.vm.variables.records[n];
  if (r.type != kTypeText) return nullptr;
  // A system text is computed into system_text, cut to the text limit at a whole character, then
  // copied into the element so the returned pointer outlives the next system read.
  if (n < kFirstUserVariable) {
    std::string& work = e.vm.system_text;
    if (!ReadSystemText(e, n, element, work)) return nullptr;
    if (work.size() > kMaxTextBytes) work.resize(KeptTextLength(work.data(), work.size()));
    r.texts[element] = work;
  }
  return r.texts[element].c_str();
}

namespace {

void WrongType(Engine& e) { ReportScriptError(e, kErrWrongVariableType, true); }

void OutOfMemory(Engine& e) { ReportScriptError(e, kErrOutOfMemory, true); }

}  // namespace

// Out of range gives -1 with no report; a text variable reports kErrWrongVariableType.
int SetNumberElement(Engine& e, int32_t n, int32_t element, int64_t value) {
  if (!ElementInRange(e, n, element)) return -1;
  VariableRecord& r = e.vm.variables.records[n];
  if (r.type == kTypeInt) r.ints[element] = value;
  else if (r.type == kTypeReal) r.reals[element] = double(value);
  else return WrongType(e), -1;
  return 0;
}

int SetRealElement(Engine& e, int32_t n, int32_t element, double value) {
  if (!ElementInRange(e, n, element)) return -1;
  VariableRecord& r = e.vm.variables.records[n];
  if (r.type == kTypeInt) r.ints[element] = TruncateToInt(value);
  else if (r.type == kTypeReal) r.reals[element] = value;
  else return WrongType(e), -1;
  return 0;
}

int StoreTextElement(Engine& e, int32_t n, int32_t element, const char* bytes, size_t length) {
  if (!ElementInRange(e, n, element)) return -1;
  VariableRecord& r = e.vm.variables.records[n];
  if (r.type != kTypeText) return WrongType(e), -1;
  r.texts[element].assign(bytes, length);  // keeps its buffer when the text fits
  return 0;
}

int AssignTextElement(Engine& e, int32_t n, int32_t element, bool join, const char* bytes,
                      size_t length) {
  // Without join this is a plain store.
  if (!join) return StoreTextElement(e, n, element, bytes, length) == 0 ? 0 : -1;
  const char* old = GetTextElement(e, n, element);
  if (!old) return 0;  // element out of range: nothing changes
  // Joined in place: the old text counts up to its first zero byte.
  std::string& joined = e.vm.variables.records[n].texts[size_t(element)];
  joined.resize(std::strlen(old));
  joined.append(bytes, length);
  // The cut keeps whole characters: 4094 old bytes plus a two-byte character make 4096, and when
  // the old text ends on a character boundary the pair would cross 4095, so 4094 bytes remain.
  if (joined.size() > kMaxTextBytes) joined.resize(KeptTextLength(joined.data(), joined.size()));
  return 0;
}

int SetTextElement(Engine& e, int32_t n, int32_t element, const char* text) {
  return StoreTextElement(e, n, element, text, std::strlen(text));
}

// Multiplies the first dim_count dimensions (at most kMaxDimensions); a plain variable with
// dim_count 0 has one element.
int ComputeElementCount(Engine& e, int32_t n) {
  VariableRecord& r = e.vm.variables.records[n];
  int64_t count = 1;
  for (int k = 0; k < r.dim_count && k < kMaxDimensions; ++k) {
    // count is at most kMaxElementCount before each multiply and a dimension fits int32, so the
    // product stays within int64.
    count *= r.dims[k];
    // Stop before the product can overflow: anything past the limit fails the same way.
    if (count > kMaxElementCount || count <= 0) break;
  }
  // dims {2000, 3000} give 6,000,000, above 4,000,000, so element_count becomes 0 and
  // kErrTooManyElements is reported with the limit.
  if (count > kMaxElementCount) {
    r.element_count = 0;
    ReportScriptError(e, kErrTooManyElements, true, {int64_t(kMaxElementCount)});
    return -1;
  }
  // A zero or negative dimension ends here with kErrNoElements.
  if (count <= 0) {
    r.element_count = 0;
    ReportScriptError(e, kErrNoElements, true);
    return -1;
  }
  r.element_count = count;
  return 0;
}

// The type is stored before the count is checked, so after a count failure the record has the new
// type, its old arrays and element_count 0.
int DefineVariable(Engine& e, int32_t n, uint8_t type, const InitialValue& init) {
  VariableRecord* rp = FindVariable(e, n);
  if (!rp) return ReportScriptError(e, kErrVariableMissing, true), -1;
  VariableRecord& r = *rp;
  r.type = type;
  if (ComputeElementCount(e, n) != 0) return -1;
  size_t count = size_t(r.element_count);
  try {
    if (type == kTypeInt) {
      r.ints.assign(count, init.integer);
    } else if (type == kTypeReal) {
      r.reals.assign(count, init.real);
    } else if (type == kTypeText) {
      // The old strings are freed before the new ones are allocated, so both sets are not held at
      // once.
      r.texts.clear();
      r.texts.shrink_to_fit();
      r.texts.assign(count, std::string(init.text));
    }
  } catch (const std::bad_alloc&) {
    // After a failed allocation no element is in range.
    r.element_count = 0;
    OutOfMemory(e);
    return -1;
  }
  // Arrays of the other types are released so a retyped variable holds one array only.
  if (type != kTypeInt) std::vector<int64_t>().swap(r.ints);
  if (type != kTypeReal) std::vector<double>().swap(r.reals);
  if (type != kTypeText) std::vector<std::string>().swap(r.texts);
  return 0;
}

// k is checked before the arrays are touched, so a rejected size leaves the variable unchanged.
int ResizeVector(Engine& e, int32_t n, int64_t k) {
  VariableRecord* rp = FindVariable(e, n);
  if (!rp) return -1;
  VariableRecord& r = *rp;
  if (k <= 0 || k > kMaxElementCount) {
    // Report the limit as the count check would, but keep the variable as it was.
    if (k <= 0) ReportScriptError(e, kErrNoElements, true);
    else ReportScriptError(e, kErrTooManyElements, true, {int64_t(kMaxElementCount)});
    return -1;
  }
  try {
    if (r.type == kTypeInt) r.ints.resize(size_t(k), 0);
    else if (r.type == kTypeReal) r.reals.resize(size_t(k), 0.0);
    else if (r.type == kTypeText) r.texts.resize(size_t(k));
  } catch (const std::bad_alloc&) {
    OutOfMemory(e);
    return -1;
  }
  // Only dims[0] is set, so the recomputed count equals k when dim_count is 1.
  r.dims[0] = int32_t(k);
  return ComputeElementCount(e, n);
}

// ---- Assignment operators ------------------------------------------------------------------

namespace {

// Null when out of range or not an integer variable; the operator then does nothing and reports
// nothing.
int64_t* IntSlot(Engine& e, int32_t n, int32_t element) {
  if (!ElementInRangeIn(e.vm.variables, n, element)) return nullptr;
  VariableRecord& r = e.vm.variables.records[n];
  return r.type == kTypeInt ? &r.ints[element] : nullptr;
}
double* RealSlot(Engine& e, int32_t n, int32_t element) {
  if (!ElementInRangeIn(e.vm.variables, n, element)) return nullptr;
  VariableRecord& r = e.vm.variables.records[n];
  return r.type == kTypeReal ? &r.reals[element] : nullptr;
}

// The lambda captures nothing, so it converts to a plain function pointer; F is
// default-constructed on each call.
template <class F>
IntAssignFn IntOp() {
  return [](Engine& e, int32_t n, int32_t el, int64_t v) {
    if (int64_t* p = IntSlot(e, n, el)) *p = F{}(*p, v);
  };
}
template <class F>
RealAssignFn RealOp() {
  return [](Engine& e, int32_t n, int32_t el, double v) {
    if (double* p = RealSlot(e, n, el)) *p = F{}(*p, v);
  };
}

// =, +=, -=, *= and /= are the operators of every numeric argument (ApplyOperator without
// bounds, spelled out so each table entry is a few instructions): they wrap, and /= 0 keeps the
// value.
template <uint8_t kOp>
struct IArith {
  // kOp is a template constant, so each instantiation keeps a single case.
  int64_t operator()(int64_t a, int64_t v) const {
    switch (kOp) {
      case kValueSet: return v;
      case kValueAdd: return WrapAdd(a, v);
      case kValueSub: return WrapSub(a, v);
      case kValueMul: return WrapMul(a, v);
      default: return v == 0 ? a : WrapDiv(a, v);  // kValueDiv
    }
  }
};
// %= 0 keeps the value too; otherwise the evaluator's remainder (0 for -1, whose quotient may not
// exist).
struct IMod {
  int64_t operator()(int64_t a, int64_t v) const { return v == 0 ? a : WrapRem(a, v); }
};
struct IAnd { int64_t operator()(int64_t a, int64_t v) const { return a & v; } };
struct IOr { int64_t operator()(int64_t a, int64_t v) const { return a | v; } };
struct IXor { int64_t operator()(int64_t a, int64_t v) const { return a ^ v; } };

struct RSet { double operator()(double, double v) const { return v; } };
struct RAdd { double operator()(double a, double v) const { return a + v; } };
struct RSub { double operator()(double a, double v) const { return a - v; } };
struct RMul { double operator()(double a, double v) const { return a * v; } };
struct RDiv { double operator()(double a, double v) const { return v == 0.0 ? a : a / v; } };
struct RMod {
  double operator()(double a, double v) const {
    // 7.9 %= 2.5 truncates to 7 % 2 and stores 1.0; with 0.5 the divisor truncates to 0 and the
    // value stays.
    int64_t d = TruncateToInt(v);
    if (v == 0.0 || d == 0) return a;  // an operand below 1 in size would divide by zero
    return double(IMod{}(TruncateToInt(a), d));
  }
};
// Bitwise operators act on truncated integers: 6.7 &= 3.2 gives 6 & 3 = 2.0.
struct RAnd { double operator()(double a, double v) const { return double(TruncateToInt(a) & TruncateToInt(v)); } };
struct ROr { double operator()(double a, double v) const { return double(TruncateToInt(a) | TruncateToInt(v)); } };
struct RXor { double operator()(double a, double v) const { return double(TruncateToInt(a) ^ TruncateToInt(v)); } };

}  // namespace

// Each entry's position is its AssignOp number: set, add, subtract, multiply, divide, remainder,
// and, or, xor.
const IntAssignFn kIntAssignOps[kAssignOpCount] = {
    IntOp<IArith<kValueSet>>(), IntOp<IArith<kValueAdd>>(), IntOp<IArith<kValueSub>>(),
    IntOp<IArith<kValueMul>>(), IntOp<IArith<kValueDiv>>(),
    IntOp<IMod>(), IntOp<IAnd>(), IntOp<IOr>(),  IntOp<IXor>()};
const RealAssignFn kRealAssignOps[kAssignOpCount] = {
    RealOp<RSet>(), RealOp<RAdd>(), RealOp<RSub>(), RealOp<RMul>(), RealOp<RDiv>(),
    RealOp<RMod>(), RealOp<RAnd>(), RealOp<ROr>(),  RealOp<RXor>()};

}  // namespace vt
