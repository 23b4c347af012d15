// Everything the script machine keeps: loaded compiled files, variables, threads, the
// evaluator's work areas and the dispatch table.
#pragma once

namespace vt {

struct VmState {
  bool script_loaded = false;
};

}  // namespace vt
