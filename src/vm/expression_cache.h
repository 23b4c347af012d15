// Pre-decoded expressions: each argument's token stream is decoded once, at its first
// evaluation, into a compact program (constants converted, literals unescaped, variable numbers
// read, the integer-or-double context and the stack slot of every operation fixed), kept in a
// cache owned by the script image so it lives and dies with the stream it was made from.
// Streams the decoder refuses (malformed or beyond the evaluator's limits) are remembered as
// such and keep going through the token walk, which reports their errors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vt {

struct Engine;

// One operation of a pre-decoded program.
struct CompiledOp {
  uint8_t op;       // CompiledOpCode (vm/compiled_ops.h)
  uint8_t token;    // the source opcode (binary operators: the operator)
  uint8_t count;    // array close: the number of indices
  uint8_t spare = 0;  // constant divisors: the magic's shift (vm/compiled_ops.h)
  uint16_t slot;    // the stack position the operation writes (binary: the left operand)
  uint16_t left_var = 0;  // variable-and-constant forms: the variable on the left
  int32_t var;      // variable number (variable operations); text length (literals)
  uint32_t text;    // literals: offset of the decoded text in the cache's text pool
                    // (constant divisors: var and text hold the magic's multiplier)
  int64_t i;        // pushes: the integer field
  double d;         // pushes: the double field
};

struct CompiledProgram {
  uint32_t first = 0;      // first operation in the cache's pool
  uint32_t count = 0;
  uint16_t final_top = 0;  // stack height after the last operation
  uint8_t final_depth = 0; // array references left open at the end
  int32_t max_variable = -1;  // highest variable number referenced, -1 for none
  // Assignments: the evaluator mode the target part starts in, 0 for a plain target (which
  // evaluates nothing).
  uint8_t target_mode = 0;
};

struct ExpressionCache {
  // Open-addressing table keyed by (offset in the expression section, length, context).
  struct Entry {
    uint32_t offset = 0;
    uint32_t length = 0;
    int32_t program = kEmpty;  // index into programs, kRefused, or kEmpty
    uint8_t int_mode = 0;
  };
  static constexpr int32_t kEmpty = -2, kRefused = -1;
  std::vector<Entry> table;
  uint32_t used = 0;
  std::vector<CompiledProgram> programs;
  std::vector<CompiledOp> ops;
  std::vector<char> texts;
  // Assignment instructions compiled whole (target, value and store in one program), by
  // instruction number, kept here whole so that running one takes no further look-up.
  struct Assignment {
    enum : uint8_t { kUnknown, kCompiled, kRefused } state = kUnknown;
    CompiledProgram program;
  };
  std::vector<Assignment> assignments;
};

// Compiles an assignment instruction: `target` and `value` are its records, `section` the
// expression section of `size` bytes. Only a target that is a plain user variable or one
// element of a user array, indexed by user variables and constants, holding integers or reals
// (its type now is the one the program expects), is compiled; anything else is refused.
bool CompileAssignment(Engine& e, ExpressionCache& cache, const uint8_t* section, uint32_t size,
                       const uint8_t* target, const uint8_t* value, CompiledProgram& out);

// The program for the code at `offset` of `section` (length bytes) evaluated in integer
// (int_mode) or double mode, decoding it on first use; null when the stream is refused.
const CompiledProgram* CompileAndRemember(ExpressionCache& cache, const uint8_t* section,
                                          uint32_t offset, uint32_t length, bool int_mode);
inline uint32_t ExpressionHash(uint32_t offset, uint32_t length, bool int_mode) {
  return ((offset ^ (length << 20)) * 0x9E3779B1u) >> 7 ^ uint32_t(int_mode);
}
inline const CompiledProgram* FindOrCompile(ExpressionCache& c, const uint8_t* section,
                                            uint32_t offset, uint32_t length, bool int_mode) {
  if (!c.table.empty()) {
    const uint32_t mask = uint32_t(c.table.size() - 1);
    for (uint32_t h = ExpressionHash(offset, length, int_mode) & mask;; h = (h + 1) & mask) {
      const ExpressionCache::Entry& en = c.table[h];
      if (en.program == ExpressionCache::kEmpty) break;
      if (en.offset == offset && en.length == length && en.int_mode == uint8_t(int_mode))
        return en.program >= 0 ? &c.programs[size_t(en.program)] : nullptr;
    }
  }
  return CompileAndRemember(c, section, offset, length, int_mode);
}

// Runs a program on the evaluator's state (already reset for this evaluation), leaving the
// state as the token walk would: slot 0, the last variable and element, the index list, the
// output-reference flag; a failing operation reports its error and ends the run.
// Returns -1 after an error was reported, else 0; an assignment program returns 1 when its
// target's type is no longer the one it was compiled for (the value is not evaluated then, and
// nothing changed).
int RunProgram(Engine& e, const ExpressionCache& cache, const CompiledProgram& program);

}  // namespace vt
