// One script thread's control state: program counter, bound script tables, waits, and the
// block, loop and call stacks, each call level a frame with its parameters and results.
#pragma once
#include <cstdint>
#include <string>

namespace vt {

struct Engine;
struct ExpressionCache;
using CommandHandler = int (*)(Engine&);

inline constexpr int kStackLevels = 64;  // 63 usable levels; the 64th is error kErrNestingTooDeep
inline constexpr int kParamCount = 11;   // entries 1..10 used

// What one side of a call hands the other: the parameters CALL passes, or the results RETURN
// hands back. An entry not given holds 0, 0.0 and "".
struct PassedValues {
  int64_t ints[kParamCount] = {};
  double reals[kParamCount] = {};
  std::string texts[kParamCount];
  uint8_t given[kParamCount] = {};
};

// Level k of the call stack: the parameters level k was called with, the results its last call
// handed back, and where it resumes when that call returns, with the depths its block and loop
// stacks had at the CALL.
struct CallFrame {
  PassedValues params;
  PassedValues results;
  uint32_t return_index = 0;  // the instruction after the CALL
  uint16_t return_script = 0;
  uint32_t return_line = 0;   // the CALL's source line
  uint8_t saved_block_depth = 0;
  uint8_t saved_loop_depth = 0;
};

struct ScriptThread {
  uint64_t pass_stamp = 0;
  uint8_t is_system = 0;
  uint8_t input_wait = 0;
  int8_t block_depth = 0;
  uint8_t block_saved_loop_depth[kStackLevels] = {};
  uint32_t block_head[kStackLevels] = {};
  uint32_t block_end[kStackLevels] = {};
  uint8_t spare_a = 0;  // carried by the thread-state text between the block and call stacks
  int8_t call_depth = 0;
  CallFrame calls[kStackLevels];
  int8_t loop_depth = 0;
  uint8_t loop_saved_block_depth[kStackLevels] = {};
  uint32_t loop_head[kStackLevels] = {};
  uint32_t loop_end[kStackLevels] = {};
  // Entry k (1..64) belongs to the loop that made loop_depth k.
  int64_t loop_counter[kStackLevels + 1] = {};
  int64_t loop_limit[kStackLevels + 1] = {};
  uint8_t spare_b = 0;  // carried by the thread-state text after the loop stack
  int64_t thread_arg_int[kParamCount] = {};
  double thread_arg_real[kParamCount] = {};
  std::string thread_arg_text[kParamCount];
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
