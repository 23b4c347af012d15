// Everything the script machine keeps: loaded compiled files, variables, threads, the
// evaluator's work areas, the decoded arguments and the dispatch table.
#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/name_tree.h"
#include "vm/command_args.h"
#include "vm/evaluator.h"
#include "vm/script_files.h"
#include "vm/script_thread.h"
#include "vm/variables.h"

namespace vt {

using ThreadNode = TreeNode<ScriptThread>;
using ThreadTree = NameTree<ScriptThread>;

struct VmState {
  bool script_loaded = false;
  ScriptFiles files;
  VariableTable variables;
  EvaluatorState eval;
  CommandArgs args;
  CommandHandler dispatch[kDispatchSlots] = {};
  // Runs in place of every instruction while scripts may be paused (table 0); null: none.
  CommandHandler paused_step = nullptr;
  // Runs for a thread waiting for the text window (input_wait set) and clears the wait when the
  // message has been shown; installed with the dispatch table. Null: the wait never ends.
  void (*message_wait_hook)(Engine&, ScriptThread&) = nullptr;

  // The thread tree: every node (Leaf threads and Group nodes alike) carries a ScriptThread.
  ThreadTree threads;
  // Nodes unlinked while a pass runs; destroyed when the scheduler has finished the frame.
  std::vector<ThreadNode*> retired;

  // Execution state of the instruction being run.
  ScriptThread* current = nullptr;
  ThreadNode* current_node = nullptr;
  uint32_t current_instruction = 0;
  uint64_t pass_counter = 0;
  uint64_t debug_instruction_counter = 0;
  uint8_t corner_flags = 0;
  int last_result = 0;
  uint8_t rerun_pass = 0;          // run another scheduling pass in this frame
  uint8_t options[128];            // option bytes, all 1 at start
  uint8_t window_option = 1;       // TIMER_CONTROL argument 0, read by the main window
  uint32_t play_clock_stop[4] = {0, 0, 0, 0};
  std::mt19937 random;             // MATH's random integers, seeded at start-up

  // Work buffers of the variable commands (allocated on first use).
  std::unique_ptr<char[]> let_buffer, dim_buffer, edit_buffer, init_buffer;
  // Text-valued system values are computed here before they are stored into their element.
  std::string system_text;
  // The base of relative thread paths, system value 108 (the layer, sound and movie bases live
  // with their own subsystems).
  std::string thread_base_path;

  VmState() {
    for (auto& o : options) o = 1;
  }
};

}  // namespace vt
