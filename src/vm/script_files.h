// The loaded compiled script files: command definitions, the script list, variable defaults,
// labels, and one descrambled instruction stream per script, loaded on first use.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vm/bytecode.h"
#include "vm/expression_cache.h"
#include "vm/script_thread.h"

namespace vt {

struct Engine;

struct ArgumentDef {
  const char* name = "";  // points into the loaded command file
  uint8_t value_kind = kArgNumeric;
  uint8_t range_check = kRangeAny;
};

struct CommandDef {
  const char* name = "";
  std::vector<ArgumentDef> args;
};

struct CommandTable {
  std::vector<uint8_t> file;  // names point into it; kept for the life of the engine
  std::vector<CommandDef> commands;
  const char* errno_texts[kErrnoTextCount] = {};
  uint8_t key_map[kKeyMapSize] = {};
};

// One script's instruction stream, descrambled in place; the pointers point into `file`.
struct ScriptImage {
  std::vector<uint8_t> file;
  uint32_t instruction_count = 0;
  std::vector<CommandHandler> handlers;  // table 0 then table 1, instruction_count each
  CommandHandler* tables[2] = {nullptr, nullptr};
  std::vector<uint8_t> arg_counts;
  std::vector<const uint8_t*> arg_records;
  const uint8_t* expressions = nullptr;
  uint32_t expression_size = 0;
  const uint8_t* line_numbers = nullptr;
  // Expressions decoded at their first evaluation; dropped with the image, so a reloaded
  // stream starts with an empty cache.
  ExpressionCache expression_cache;
};

struct LabelEntry {
  std::string name;
  uint32_t crc = 0;
  uint32_t instruction = 0;
  uint16_t script = 0;
  uint8_t block_depth = 0;
  uint8_t loop_depth = 0;
};

struct ScriptFiles {
  ScriptKey key{};
  CommandTable commands;
  std::vector<std::string> script_names;               // by script number
  std::vector<std::unique_ptr<ScriptImage>> images;    // by script number, null until loaded
  std::vector<uint8_t> variable_init;                  // "vtbin\vtv.vbn", kept for scope-2 use
  std::vector<LabelEntry> labels;
  uint32_t label_first_index[256] = {};
};

// Loading steps (each 0 on success; see the .cpp files for their errors).
int LoadCommandTable(Engine& e);
int LoadVariableCount(Engine& e);
int LoadScriptList(Engine& e);
int LoadVariableInit(Engine& e);
int LoadLabels(Engine& e);
// Parsers over bytes already in memory (also used by the fuzz target). 0, or an error code to
// report when the bytes are malformed.
int ParseCommandTable(std::vector<uint8_t> bytes, CommandTable& out);
int ParseLabels(const uint8_t* data, size_t size, std::vector<LabelEntry>& labels,
                uint32_t first_index[256]);
// Checks and descrambles one instruction stream into `image` (handlers not yet filled).
// false when the file is malformed.
bool ParseScriptImage(std::vector<uint8_t> bytes, const ScriptKey& key, ScriptImage& image);

// 1 when script n is loaded (now or earlier), 0 when its file cannot be read.
int LoadScript(Engine& e, int32_t n);
// Copies a loaded image's tables into the thread.
void BindScript(Engine& e, ScriptThread& t, int32_t n);
// LoadScript then BindScript; false (after reporting) when the script cannot be loaded.
bool SwitchScript(Engine& e, ScriptThread& t, int32_t n);
// Label index by name, or -1.
int32_t LookupLabel(const Engine& e, std::string_view name);
// Applies the variable defaults: key -1 every scope-1 record, key S the scope-2 records of
// script S. 0, or -1 after an error.
int InitVariables(Engine& e, int32_t key);

}  // namespace vt
