// Real-to-integer truncation and the assignment operators of numeric arguments.
#include "vm/arithmetic.h"

#include <algorithm>

#include "vm/bytecode.h"

namespace vt {

int64_t TruncateToInt(double v) {
  if (v != v) return 0;
  // 2^63 is exact as a double; every double below it in size converts without overflow.
  constexpr double kLimit = 9223372036854775808.0;
  if (v >= kLimit) return INT64_MAX;
  if (v <= -kLimit) return INT64_MIN;
  return int64_t(v);
}

int64_t ApplyOperator(uint8_t op, int64_t cur, int64_t v, const OperandBounds& b) {
  int64_t r;
  switch (op) {
    case kValueSet:
      return v;
    case kValueAdd:
      r = WrapAdd(cur, v);
      return b.upper ? std::min(r, *b.upper) : r;
    case kValueSub:
      r = WrapSub(cur, v);
      return b.lower ? std::max(r, *b.lower) : r;
    case kValueMul:
      r = WrapMul(cur, v);
      break;
    case kValueDiv:
      if (v == 0) return cur;
      r = WrapDiv(cur, v);
      break;
    default:
      return cur;
  }
  if (b.lower) r = std::max(r, *b.lower);
  if (b.upper) r = std::min(r, *b.upper);
  return r;
}

}  // namespace vt
