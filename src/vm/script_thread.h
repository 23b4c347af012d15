// One script thread's control state: program counter, bound script tables, waits, and the
// block, loop and call stacks with the call parameters and results.
#pragma once
#include <cstdint>
#include <string>

namespace vt {

struct Engine;
struct ExpressionCache;
using CommandHandler = int (*)(Engine&);

inline constexpr int kStackLevels = 64;  // 63 usable levels; the 64th is error kErrNestingTooDeep
inline constexpr int kParamCount = 11;   // entries 1..10 used

struct ScriptThread {
  uint64_t pass_stamp = 0;
  uint8_t is_system = 0;
  uint8_t input_wait = 0;
  int8_t block_depth = 0;
  uint8_t block_saved_loop_depth[kStackLevels] = {};
  uint32_t block_head[kStackLevels] = {};
  uint32_t block_end[kStackLevels] = {};
  uint8_t spare_a = 0;
  int8_t call_depth = 0;
  uint8_t call_saved_block_depth[kStackLevels] = {};
  uint8_t call_saved_loop_depth[kStackLevels] = {};
  uint32_t return_index[kStackLevels] = {};
  uint16_t return_script[kStackLevels] = {};
  uint32_t return_line[kStackLevels] = {};
  int8_t loop_depth = 0;
  uint8_t loop_saved_block_depth[kStackLevels] = {};
  uint32_t loop_head[kStackLevels] = {};
  uint32_t loop_end[kStackLevels] = {};
  // Entry k (1..64) belongs to the loop that made loop_depth k.
  int64_t loop_counter[kStackLevels + 1] = {};
  int64_t loop_limit[kStackLevels + 1] = {};
  uint8_t spare_b = 0;
  int64_t param_int[kStackLevels][kParamCount] = {};
  double param_real[kStackLevels][kParamCount] = {};
  std::string param_text[kStackLevels][kParamCount];
  int64_t result_int[kStackLevels][kParamCount] = {};
  double result_real[kStackLevels][kParamCount] = {};
  std::string result_text[kStackLevels][kParamCount];
  int64_t thread_arg_int[kParamCount] = {};
  double thread_arg_real[kParamCount] = {};
  std::string thread_arg_text[kParamCount];
  uint8_t param_given[kStackLevels][kParamCount] = {};
  uint8_t result_given[kStackLevels][kParamCount] = {};
  uint32_t message_mark[2] = {};
  uint8_t run_enable_a = 1;
  uint8_t run_enable_b = 1;
  uint32_t wait_frames = 0;
  uint32_t wake_time = 0;
  uint32_t pc = 0;
  // Bound from the script image (BindScript).
  CommandHandler* const* handler_tables = nullptr;  // [2] tables of instruction_count entries
  const uint8_t* arg_counts = nullptr;
  const uint8_t* const* arg_records = nullptr;
  const uint8_t* expression_base = nullptr;
  uint32_t expression_size = 0;
  ExpressionCache* expression_cache = nullptr;  // the image's pre-decoded expressions
  const uint8_t* line_numbers = nullptr;
  uint32_t instruction_count = 0;  // bounds every pc before it is used
  uint16_t script = 0;
};

}  // namespace vt
