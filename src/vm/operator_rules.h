// The rules of the script language's binary operators, written once: the token walk, the
// executor of compiled programs (its slow path, and its specialised fast paths, which apply these
// with a constant operator) and the compiler's constant folding all compute through them, so a
// folded constant equals what the same expression gives at run time.
#pragma once
#include <cstdint>

#include "vm/arithmetic.h"
#include "vm/opcodes.h"

namespace vt {

// A double counts as true when it is above or below zero: NaN is false, as 0 is.
constexpr bool RealIsTrue(double v) { return v < 0.0 || v > 0.0; }

// X(opcode, integer rule, double rule) for every binary operator; x is the left operand, y the
// right one. Integer +, -, * wrap and / and % by 0 give 0 (vm/arithmetic.h); a double division
// by 0 (or NaN) gives 0 too. The comparisons of doubles are written so that NaN compares equal
// to everything, as it always has. %, A, O and ^ have no double meaning: they keep the left
// operand.
#define VT_BINARY_OPERATORS(X)                                            \
  X(kOpAdd, WrapAdd(x, y), x + y)                                         \
  X(kOpSub, WrapSub(x, y), x - y)                                         \
  X(kOpMul, WrapMul(x, y), x * y)                                         \
  X(kOpDiv, WrapDiv(x, y), RealIsTrue(y) ? x / y : 0.0)                   \
  X(kOpMod, WrapRem(x, y), x)                                             \
  X(kOpEq, x == y, !(x < y || x > y))                                     \
  X(kOpNe, x != y, x < y || x > y)                                        \
  X(kOpLt, x < y, !(x >= y))                                              \
  X(kOpGt, x > y, x > y)                                                  \
  X(kOpLe, x <= y, !(x > y))                                              \
  X(kOpGe, x >= y, x >= y)                                                \
  X(kOpBitAnd, x & y, x)                                                  \
  X(kOpBitOr, x | y, x)                                                   \
  X(kOpBitXor, x ^ y, x)                                                  \
  X(kOpLogicAnd, x != 0 && y != 0, RealIsTrue(x) && RealIsTrue(y))        \
  X(kOpLogicOr, x != 0 || y != 0, RealIsTrue(x) || RealIsTrue(y))

// The case labels of every binary operator, for a switch over opcodes:
// `VT_BINARY_OPERATORS(VT_BINARY_CASE_LABEL) return ...;`
#define VT_BINARY_CASE_LABEL(code, int_rule, real_rule) case code:

constexpr bool IsBinaryOperator(uint8_t op) {
  switch (op) {
    VT_BINARY_OPERATORS(VT_BINARY_CASE_LABEL)
    return true;
    default:
      return false;
  }
}

// The result of a binary operator in integer context (0 for an opcode that is none).
// Always inlined: with a constant operator the switch folds away to the one rule.
[[gnu::always_inline]] constexpr int64_t ApplyIntBinary(uint8_t op, int64_t x, int64_t y) {
  switch (op) {
#define VT_INT_CASE(code, int_rule, real_rule) \
  case code:                                   \
    return int64_t(int_rule);
    VT_BINARY_OPERATORS(VT_INT_CASE)
#undef VT_INT_CASE
    default:
      return 0;
  }
}

// The result of a binary operator in double context (the left operand for an opcode that is
// none).
[[gnu::always_inline]] constexpr double ApplyRealBinary(uint8_t op, double x, double y) {
  switch (op) {
#define VT_REAL_CASE(code, int_rule, real_rule) \
  case code:                                    \
    return double(real_rule);
    VT_BINARY_OPERATORS(VT_REAL_CASE)
#undef VT_REAL_CASE
    default:
      return x;
  }
}

// ---- Texts ---------------------------------------------------------------------------------
// + joins two texts and == / != compare them byte by byte; any of these with a text on one side
// only is the mixing error.
constexpr bool TakesTexts(uint8_t op) { return op == kOpAdd || op == kOpEq || op == kOpNe; }

// The result of == or != on two texts that are (or are not) `equal`.
constexpr int64_t CompareTexts(uint8_t op, bool equal) { return (op == kOpEq) == equal ? 1 : 0; }

}  // namespace vt
