// Start-up and shutdown of the script machine: the compiled files in their fixed order, the
// thread tree, and the thread "SYSTEM" placed at the label "SYSTEM_START".
#include "vm/script_system.h"

#include "core/engine.h"
#include "core/error_codes.h"
#include "resources/resource.h"
#include "vm/script_files.h"
#include "vm/script_location.h"
#include "vm/script_paths.h"
#include "vm/thread_tree.h"

namespace vt {

int LoadErrorMessages(Engine& e) {
  ResourceFile file;
  if (OpenResource(e, file, "vtbin\\vte.vbn", true) != 0) return -1;
  if (!ParseErrorMessages(file.data.data(), file.data.size(), e.errors)) {
    // A damaged message file must not stop start-up silently: say which file is at fault.
    ReportError(e, kErrFileUnreadable, true, {"vtbin\\vte.vbn"});
    return -1;
  }
  return 0;
}

int LoadScriptSystem(Engine& e) {
  VmState& vm = e.vm;
  vm.files.key = MakeScriptKey();
  if (LoadErrorMessages(e) != 0) return 1;
  if (LoadCommandTable(e) != 0) return 1;
  if (LoadVariableCount(e) != 0) return 1;
  if (LoadScriptList(e) != 0) return 1;
  if (LoadVariableInit(e) != 0) return 1;
  if (InitVariables(e, -1) != 0) return 1;
  if (LoadLabels(e) != 0) return 1;
  ThreadNode* sys = vm.threads.root
                        ? FindNode(e, vm.threads.root, kSystemThreadName, kSelectLeaf)
                        : CreateThreadTree(e);
  if (!sys || !sys->record) return 1;
  int32_t label = LookupLabel(e, kSystemStartLabel);
  if (label < 0) {
    ReportError(e, kErrLabelNotFound, true, {kSystemStartLabel});
    return 1;
  }
  const LabelEntry& l = vm.files.labels[size_t(label)];
  ScriptThread& t = *sys->record;
  vm.current = &t;
  vm.current_node = sys;
  if (!SwitchScript(e, t, l.script)) return 1;
  t.pc = l.instruction;
  t.block_depth = int8_t(l.block_depth > 63 ? 63 : l.block_depth);
  t.loop_depth = int8_t(l.loop_depth > 63 ? 63 : l.loop_depth);
  vm.script_loaded = true;
  e.errors.locate_script = CurrentScriptLocation;
  return 0;
}

void ShutdownScriptSystem(Engine& e) {
  ReleaseRetiredThreads(e);
  e.vm.current = nullptr;
  e.vm.current_node = nullptr;
  e.vm.threads.Clear(&e);
  e.vm.script_loaded = false;
}

}  // namespace vt
