// The compiler's table of commands: for each of the 100 dispatch slots the name scripts use (the
// slot's name of vm/command_numbers.h in lower case) and every argument (id, name, value kind,
// range-check code, role). "vtbin\vtc.vbn" is written from this table, so the names here are
// also the names the engine shows in its error messages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vm/bytecode.h"

namespace vt::vtcom {

// How the compiler turns a written argument into code.
enum class ArgRole : uint8_t {
  kValue,     // an expression of the argument's value kind
  kOutput,    // a variable the command writes: compiled as an output reference
  kVariable,  // a variable the command reads or edits by reference (source of VAR_EDIT, ...)
  kReal,      // raw argument evaluated as a real by the command (CALL/RETURN real values)
  kAnyValue,  // raw argument of any type (MESSAGE_VALUE)
  kTarget,    // control-flow target record: not written by scripts
};

struct ArgSpec {
  uint8_t id;
  std::string name;
  ArgValueKind kind;
  uint8_t range;
  ArgRole role;
};

// How a command is reached from a script.
enum class CommandUse : uint8_t {
  kStatement,  // by its name with named arguments
  kSyntax,     // only through a language construct (if, loop, goto, call, =, dim, messages)
  kUndefined,  // an empty dispatch slot
};

struct CommandSpec {
  uint8_t number;
  std::string name;  // lower-case name used in scripts
  CommandUse use;
  std::vector<ArgSpec> args;  // ids 0..n-1 without gaps (gaps filled with unused entries)
};

// All 100 slots, index = command number.
const std::vector<CommandSpec>& CommandTable();
// The command a script names, or nullptr.
const CommandSpec* FindCommand(const std::string& name);
// The argument of a command by name, or nullptr.
const ArgSpec* FindArg(const CommandSpec& cmd, const std::string& name);

}  // namespace vt::vtcom
