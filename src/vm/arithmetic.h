// The one integer arithmetic of the engine and the compiler: 64-bit operations that wrap like
// machine words instead of overflowing, the real-to-integer truncation, and the assignment
// operators of numeric command arguments with the bounds each property keeps.
#pragma once
#include <cstdint>
#include <optional>

namespace vt {

// ---- Wrapping integer operations (the evaluator's integer context) --------------------------

// +, - and * wrap around 2^64 through unsigned arithmetic, where overflow is defined.
constexpr int64_t WrapAdd(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
constexpr int64_t WrapSub(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }
constexpr int64_t WrapMul(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }
constexpr int64_t WrapNeg(int64_t a) { return int64_t(0 - uint64_t(a)); }
// Division truncating toward zero; a divisor of 0 gives 0. INT64_MIN / -1 has no 64-bit result:
// it wraps to INT64_MIN as the negation does, instead of trapping.
constexpr int64_t WrapDiv(int64_t a, int64_t b) {
  return b == 0 ? 0 : b == -1 ? WrapNeg(a) : a / b;
}
// Remainder with the sign of the dividend; a divisor of 0 gives 0, and so does -1 (whose
// quotient may not exist).
constexpr int64_t WrapRem(int64_t a, int64_t b) { return b == 0 || b == -1 ? 0 : a % b; }

// ---- Real to integer -----------------------------------------------------------------------

// Truncation toward zero, defined for every double: NaN gives 0, values at or beyond ±2^63
// saturate at INT64_MIN / INT64_MAX.
int64_t TruncateToInt(double v);

// ---- Assignment operators of numeric arguments ---------------------------------------------

// The bounds an operator keeps a property in (see ApplyOperator).
struct OperandBounds {
  std::optional<int64_t> lower, upper;
};
inline constexpr OperandBounds kUnbounded{};
// Layer and thread priorities never fall below 1 through -=, *= or /=.
inline constexpr OperandBounds kPriorityBounds{1, std::nullopt};
// Opacity, mask opacity and the display levels: 0 (nothing) ... 256 (full).
inline constexpr OperandBounds kLevelBounds{0, 256};
inline constexpr OperandBounds kColourBounds{0, 16777216};
inline constexpr OperandBounds kFlagBounds{0, 1};

// Applies the operator byte of a numeric argument (0 =, 1 +=, 2 -=, 3 *=, 4 /=; other codes keep
// `cur`) with operand `v`. = stores `v` unbounded (range checks of plain values belong to the
// argument decoder). With a lower bound only, += is not bounded; with both bounds, += is bounded
// above only and -= below only, while *= and /= are clamped both ways. Division by 0 keeps `cur`.
// The arithmetic wraps (WrapAdd ...) before the bounds apply.
int64_t ApplyOperator(uint8_t op, int64_t cur, int64_t v, const OperandBounds& bounds = kUnbounded);

// ---- Layer geometry ------------------------------------------------------------------------

// Layer positions are kept within 32 bits whatever a script or a save file asks for, so that a
// position plus a size (or the positions of every ancestor) is always far inside 64 bits. No
// buffer is wider than 8192 pixels, so a layer beyond these limits could never show anyway.
inline constexpr int64_t kMinLayerPosition = INT32_MIN;
inline constexpr int64_t kMaxLayerPosition = INT32_MAX;
constexpr int64_t ClampLayerPosition(int64_t v) {
  return v < kMinLayerPosition ? kMinLayerPosition : v > kMaxLayerPosition ? kMaxLayerPosition : v;
}

}  // namespace vt
