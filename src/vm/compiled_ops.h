// The operations of pre-decoded expression programs (vm/expression_cache.h), shared by the
// decoder and the executor only.
#pragma once
#include <cstdint>

#include "vm/expression_cache.h"

namespace vt {

// Integer-context binary operators come in four forms: both operands on the stack, the right
// operand a constant (x.i, x.d), the right operand a plain variable (x.var), or a plain variable
// (x.left_var) on the left and a constant on the right; the fused forms still write their
// operands' slots, so the stack holds what the token walk leaves there.
#define VT_INT_BINARY_OPS(X) \
  X(AddI) X(EqI) X(NeI) X(SubI) X(MulI) X(DivI) X(ModI) X(LtI) X(GtI) X(LeI) X(GeI) \
  X(AndI) X(OrI) X(XorI) X(LogicAndI) X(LogicOrI)

enum CompiledOpCode : uint8_t {
  kCoEnd,             // ends every program
  kCoPushNumber,      // slot = {i, d, no text}
  kCoPushText,        // slot = a new string slot holding the literal
  kCoLoadInt,         // plain variable, integer context
  kCoLoadReal,        // plain variable, double context
  kCoOpenArray,       // placeholder for an element reference
  kCoCloseInt,        // close an element reference, element loaded in integer context
  kCoCloseReal,       // the same in double context
  kCoOutput,          // output-variable reference
  kCoNegInt, kCoNegReal,
  kCoToTextInt, kCoToTextReal,
  kCoToNumberInt, kCoToNumberReal,
#define VT_ENUM_FORMS(name) kCo##name, kCo##name##Imm, kCo##name##Var, kCo##name##VarImm,
  VT_INT_BINARY_OPS(VT_ENUM_FORMS)
#undef VT_ENUM_FORMS
  // Double context; the first three look at texts.
  kCoAddD, kCoEqD, kCoNeD,
  kCoSubD, kCoMulD, kCoDivD, kCoLtD, kCoGtD, kCoLeD, kCoGeD,
  kCoLeftD,  // %, A, O and ^ keep the left operand in double context
  kCoLogicAndD, kCoLogicOrD,
  // Assignments: the end of the target part, which checks the target's type (var) and starts
  // the value's evaluation in its mode (count), alone or after naming a plain variable (i) as
  // the target; the store by the assignment operator (token), which ends the program, alone or
  // with the constant (i, d) that is the whole value.
  kCoTargetPlain, kCoTargetDone, kCoStore, kCoStoreNumber,
  kCoStoreText,  // the store into a text target (= or +=), from the text slot 0 holds
  // +, = or ! (token) of a plain variable (left_var) and a text literal (text, var: its
  // length), the load and the literal's push folded in; count: 1 in integer context; i: the
  // literal's length up to its first zero byte.
  kCoVarTextBinary,
  kCoOpCount,
};

// Runs a compiled assignment (what RunProgram returns): the commonest shape, a constant into a
// plain variable, without the executor's set-up.
int RunAssignmentProgram(Engine& e, const ExpressionCache& cache, const CompiledProgram& prog);

// Division of a non-negative dividend by a constant divisor of 2 or more without a divide
// instruction: q = (a * m) >> shift with m = floor(2^shift / b) + 1 and shift = 63 + ceil(log2 b),
// exact for every dividend below 2^63 (the round-up method for 63-bit dividends).
struct DivisionMagic {
  uint64_t multiplier = 0;
  uint8_t shift = 0;  // 0: no magic (divisors below 2)
};

inline DivisionMagic MagicFor(int64_t divisor) {
  DivisionMagic m;
  if (divisor < 2) return m;
  const int log2_ceil = 64 - __builtin_clzll(uint64_t(divisor - 1));
  m.shift = uint8_t(63 + log2_ceil);
  m.multiplier = uint64_t(((unsigned __int128)1 << m.shift) / uint64_t(divisor)) + 1;
  return m;
}

inline uint64_t DivideByMagic(uint64_t dividend, uint64_t multiplier, uint8_t shift) {
  return uint64_t(((unsigned __int128)dividend * multiplier) >> shift);
}

// A constant divisor's magic travels in the fields a constant operand leaves unused: the
// multiplier in var (high half) and text (low half), the shift in spare.
inline void SetMagic(CompiledOp& x, const DivisionMagic& m) {
  x.var = int32_t(uint32_t(m.multiplier >> 32));
  x.text = uint32_t(m.multiplier);
  x.spare = m.shift;
}
inline uint64_t MagicMultiplier(const CompiledOp& x) {
  return uint64_t(uint32_t(x.var)) << 32 | x.text;
}

}  // namespace vt
