// The decoded arguments of the instruction being executed, and the accessors every command
// handler uses to read them by argument id. A handler calls DecodeArguments(e, its command
// number) first and returns -1 when that fails (the error has been reported).
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "vm/bytecode.h"

namespace vt {

struct Engine;

inline constexpr int kMaxArgPositions = 103;

// One decoded argument (a position of the instruction, counted from 1).
struct ArgSlot {
  uint32_t id = 0;
  uint32_t kind = 0;    // ExpressionKind
  uint32_t extra = 0;   // byte 3 of the record (operator bytes)
  uint32_t length = 0;  // code length
  uint32_t offset = 0;  // code offset in the expression section
  int64_t value = 0;    // numeric arguments
  std::unique_ptr<char[]> text;  // text arguments: kTextBufferSize bytes, kept once allocated
  const uint8_t* raw = nullptr;  // raw arguments: the expression code
  int32_t variable = 0;  // the evaluator's last variable after this argument
  int32_t element = 0;   // and its last element (low 32 bits)
  uint8_t output_ref = 0;
  uint8_t value_kind = kArgNumeric;  // how this position was decoded (ArgValueKind)
};

struct CommandArgs {
  uint8_t count = 0;
  uint8_t index_map[kMaxArgumentIds] = {};  // id -> position (0 = not given)
  ArgSlot pos[kMaxArgPositions + 1];         // pos[0] unused
};

// Decodes the current instruction's arguments for `command`: 0, or -1 after a range-check error.
int DecodeArguments(Engine& e, int command);
// As DecodeArguments, but text arguments always use the integer text evaluator (CALL).
int DecodeCallArguments(Engine& e, int command);

// ---- Accessors by argument id (valid after decoding) ------------------------------------------

// The position of argument `id`, or null when the instruction does not give it.
const ArgSlot* FindArg(const Engine& e, int id);
inline bool ArgGiven(const Engine& e, int id);
// The 64-bit value of a numeric argument, or `fallback` when not given.
int64_t ArgInt(const Engine& e, int id, int64_t fallback = 0);
// A raw argument evaluated in real mode (or a numeric one converted), or `fallback`.
double ArgReal(Engine& e, int id, double fallback = 0.0);
// The text of a text argument (zero-terminated), or `fallback` when not given.
std::string_view ArgText(const Engine& e, int id, std::string_view fallback = {});
// The variable and element an argument written as a variable reference named.
struct VarRef {
  int32_t variable = 0;
  int32_t element = 0;
};
bool ArgVarRef(const Engine& e, int id, VarRef& out);
// Byte 3 of the argument's record (operator bytes), or `fallback`.
uint8_t ArgExtra(const Engine& e, int id, uint8_t fallback = 0);

// The names the command definitions give a command and its arguments (for error messages).
const char* CommandName(const Engine& e, int command);
const char* ArgumentName(const Engine& e, int command, int id);

// ---------------------------------------------------------------------------------------------
inline bool ArgGiven(const Engine& e, int id) { return FindArg(e, id) != nullptr; }

}  // namespace vt
