// What the compiler produces before it is written out: variables with their defaults, labels,
// and per script its instructions with their argument records and expression code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "vm/bytecode.h"

namespace vt::vtcom {

struct Variable {
  std::string name;  // CP932
  uint16_t number = 0;
  VariableType type = kTypeInt;
  std::vector<int32_t> sizes;  // declared dimension sizes (empty: a plain variable)
  int script = -1;             // -1 global, else the script whose variable it is
  int64_t init_int = 0;
  double init_real = 0;
  std::vector<uint8_t> init_text;  // expression code giving the initial text
  bool system = false;             // a system value declared for the engine
};

struct LabelDef {
  std::string name;  // CP932
  uint32_t index = 0;
  uint16_t script = 0;
  uint8_t block_depth = 0;
  uint8_t loop_depth = 0;
};

struct ArgOut {
  uint8_t id = 0;
  uint8_t kind = 0;
  uint8_t extra = 0;
  bool is_target = false;  // the length field holds an instruction index, no code
  uint32_t target = 0;
  std::vector<uint8_t> code;
};

struct Instr {
  uint8_t command = 0;
  std::vector<ArgOut> args;
  int32_t line = 0;
};

struct ScriptOut {
  std::string name;  // CP932 source name as the engine shows it
  std::vector<Instr> instrs;
};

// An image (or a sound) named by a constant text where a layer takes its image (or a sound its
// file): checked against the game's files after compiling, when the compiler knows where they are.
struct ImageUse {
  std::string name;  // CP932, as written
  std::string file;  // UTF-8 script name
  int line = 1, column = 1;
  bool sound = false;  // looked up with the sound extensions
  // A constant text passed to `call LABEL(...)` as its argument `call_index` (from 1): a file
  // name only when a library says that argument of its label names one (driver.cpp).
  std::string call_label;
  int call_index = 0;
};

struct Program {
  std::vector<ImageUse> image_uses;
  std::vector<Variable> vars;  // system values first, then globals, then script variables
  std::vector<LabelDef> labels;
  std::vector<ScriptOut> scripts;
  int user_variable_count = 0;
  uint16_t next_variable = kFirstUserVariable;
};

}  // namespace vt::vtcom
