// The operations of pre-decoded expression programs (vm/expression_cache.h), shared by the
// decoder and the executor only.
#pragma once
#include <cstdint>

namespace vt {

// Integer-context binary operators come in three forms: both operands on the stack, the right
// operand a constant (x.i, x.d), or the right operand a plain variable (x.var); the fused forms
// still write the right operand's slot, so the stack holds what the token walk leaves there.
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
#define VT_ENUM_FORMS(name) kCo##name, kCo##name##Imm, kCo##name##Var,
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
  kCoOpCount,
};

}  // namespace vt
