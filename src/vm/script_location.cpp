// The error reporter's location prefix: the source file and line of the running instruction.
#include "vm/script_location.h"

#include "core/engine.h"
#include "vm/instruction_access.h"

namespace vt {

bool CurrentScriptLocation(const Engine& e, std::string& file, int& line) {
  const VmState& vm = e.vm;
  const ScriptThread* t = vm.current;
  if (!vm.script_loaded || !t || !t->line_numbers) return false;
  if (t->script >= vm.files.script_names.size()) return false;
  file = vm.files.script_names[t->script];
  line = int(InstructionLine(*t, vm.current_instruction));
  return true;
}

}  // namespace vt
