// Compile-time evaluation of constant code by the engine's own operator table
// (vm/operator_rules.h), so that a folded initial value equals what the same expression gives at
// run time: division by zero gives 0, integer arithmetic wraps, reals truncate toward zero
// saturating at 2^63.
#include "const_eval.h"

#include <cstring>

#include "common/bytes.h"
#include "vm/arithmetic.h"
#include "vm/bytecode.h"
#include "vm/operator_rules.h"

namespace vt::vtcom {
namespace {

struct Slot {
  int64_t i = 0;
  double d = 0;
};

std::optional<Slot> Run(const std::vector<uint8_t>& code, bool real) {
  std::vector<Slot> st;
  size_t o = 0;
  while (o + kTokenHeaderSize <= code.size()) {
    uint8_t op = code[o];
    size_t n = LoadU16(&code[o + 1]);
    const uint8_t* p = &code[o + kTokenHeaderSize];
    if (o + kTokenHeaderSize + n > code.size()) return std::nullopt;
    o += kTokenHeaderSize + n;
    auto push = [&](int64_t i, double d) { st.push_back({real ? TruncateToInt(d) : i, real ? d : double(i)}); };
    switch (op) {
      case kOpPush8: push(int8_t(p[0]), double(int8_t(p[0]))); continue;
      case kOpPush16: push(int16_t(LoadU16(p)), double(int16_t(LoadU16(p)))); continue;
      case kOpPush32: push(LoadI32(p), double(LoadI32(p))); continue;
      case kOpPush64: push(LoadI64(p), double(LoadI64(p))); continue;
      case kOpPushReal: {
        double d = LoadF64(p);
        st.push_back({TruncateToInt(d), d});
        continue;
      }
      case kOpSeparator: continue;
      case kOpNegate:
        if (st.empty()) return std::nullopt;
        st.back().i = WrapNeg(st.back().i);
        st.back().d = -st.back().d;
        continue;
      default: break;
    }
    if (!IsBinaryOperator(op) || st.size() < 2) return std::nullopt;
    Slot b = st.back();
    st.pop_back();
    Slot& a = st.back();
    if (real) {
      a.d = ApplyRealBinary(op, a.d, b.d);
      a.i = TruncateToInt(a.d);
    } else {
      a.i = ApplyIntBinary(op, a.i, b.i);
      a.d = double(a.i);
    }
  }
  if (st.size() != 1 || o != code.size()) return std::nullopt;
  return st.back();
}

}  // namespace

std::optional<int64_t> ConstInt(const std::vector<uint8_t>& code, bool real_mode) {
  auto s = Run(code, real_mode);
  if (!s) return std::nullopt;
  // In real mode the engine truncates the final real (EvaluateRealAsInteger); the integer kept
  // beside it can differ at the limits (-(2^63) negated as an integer is not -2^63 truncated).
  return real_mode ? TruncateToInt(s->d) : s->i;
}

std::optional<double> ConstReal(const std::vector<uint8_t>& code) {
  auto s = Run(code, true);
  if (!s) return std::nullopt;
  return s->d;
}

}  // namespace vt::vtcom
