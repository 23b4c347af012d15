// The 100-slot dispatch table: command number -> handler. Handlers take the engine, decode their
// own arguments and return 0 to continue the thread or a value whose low byte is non-zero to
// end its turn for this pass.
#pragma once
#include "vm/script_thread.h"

namespace vt {

struct Engine;

// Sets every slot: the undefined-command handler first, then each defined command; and the
// handler that holds instructions back while scripts are paused.
void FillDispatchTable(Engine& e);

}  // namespace vt
