// The opcodes of expression code, documented once: the compiler's emitters write them, the
// evaluator's switch runs them and vtdis prints them.
//
// Expression code is a postfix stream of tokens back to back: u8 opcode, u16 payload length P,
// P payload bytes. Each opcode is an ASCII character so a hex dump of a stream stays readable.
// "Stack" below is the effect on the evaluator's value stack: pushes add a slot, binary
// operators take the top two slots and leave the result in the left one.
//
// Numeric context: operators compute in 64-bit integers when the evaluation mode is an integer
// mode or an array index is being computed, otherwise in doubles. Integer +, -, * and negation
// wrap around; / and % by 0 give 0. Opcodes not listed here fail the evaluation.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vt {

inline constexpr size_t kTokenHeaderSize = 3;  // u8 opcode, u16 payload length

enum Opcode : uint8_t {
  // ---- constants ------------------------------------------------------------------ payload
  kOpPush8 = 'B',      // i8               push the integer (its double in double context)
  kOpPush16 = 'W',     // i16              push, as kOpPush8
  kOpPush32 = 'I',     // i32              push, as kOpPush8
  kOpPush64 = 'L',     // i64              push, as kOpPush8
  kOpPushReal = 'F',   // f64              push the double (truncated in integer context)
  kOpString = 'M',     // quote byte q, the text up to the next q; escapes \n \t \\, and \x
                       // gives x; a CP932 character is copied whole. Push the text.
  // ---- variables: payload u8 prefix (not read), u16 variable number (kVarRefPayload) ------
  kOpVariable = 'H',   // push the variable's value (element 0)
  kOpArrayOpen = 'V',  // open an element reference: push a placeholder; the indices follow,
                       // separated by kOpSeparator, and are computed as integers
  kOpArrayClose = ')', // no payload: close the innermost element reference, check its indices
                       // and replace placeholder and indices by the element's value
  kOpOutputVar = 'v',  // record the variable as the command's output; push 0, load nothing
  // ---- unary operators: no payload, act on the top slot in place -----------------------
  kOpNegate = 'R',     // arithmetic negation
  kOpToText = 's',     // number to its decimal text ("%f" in double context)
  kOpToNumber = 'i',   // text to a number: decimal, a real with '.', or "0x" and hex digits
  // ---- binary operators: no payload, left op right -> left ------------------------------
  kOpAdd = '+',        // sum; two texts are joined
  kOpSub = '-',        // difference
  kOpMul = '*',        // product
  kOpDiv = '/',        // quotient, truncated toward zero in integer context
  kOpMod = '%',        // remainder with the dividend's sign; leaves the left operand in doubles
  kOpEq = '=',         // 1 when equal (two texts compare byte by byte), else 0
  kOpNe = '!',         // 1 when not equal, else 0
  kOpLt = '<',         // 1 when less
  kOpGt = '>',         // 1 when greater
  kOpLe = 'S',         // 1 when less or equal
  kOpGe = 'Z',         // 1 when greater or equal
  kOpBitAnd = 'A',     // bitwise and of the 64 bits; leaves the left operand in doubles
  kOpBitOr = 'O',      // bitwise or, as kOpBitAnd
  kOpBitXor = '^',     // bitwise exclusive or, as kOpBitAnd
  kOpLogicAnd = '&',   // 1 when both are non-zero
  kOpLogicOr = '|',    // 1 when either is non-zero
  // ---- structure --------------------------------------------------------------------------
  kOpSeparator = ',',  // no payload, no action: separates the indices of an element reference
};

inline constexpr size_t kVarRefPayload = 3;  // prefix byte + u16 variable number

// How the script language writes each binary operator: the compiler reads these spellings and
// vtdis prints them.
struct OperatorSpelling {
  Opcode op;
  const char* text;
};
inline constexpr OperatorSpelling kBinaryOperators[] = {
    {kOpLogicOr, "||"}, {kOpLogicAnd, "&&"}, {kOpBitOr, "|"}, {kOpBitXor, "^"},
    {kOpBitAnd, "&"},   {kOpEq, "=="},       {kOpNe, "!="},   {kOpLt, "<"},
    {kOpGt, ">"},       {kOpLe, "<="},       {kOpGe, ">="},   {kOpAdd, "+"},
    {kOpSub, "-"},      {kOpMul, "*"},       {kOpDiv, "/"},   {kOpMod, "%"},
};

}  // namespace vt
