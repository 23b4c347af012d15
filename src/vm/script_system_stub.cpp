// Placeholder until the script machine lands: message texts only, no threads.
#include "engine/engine.h"
#include "vm/script_system.h"

namespace vt {

int LoadScriptSystem(Engine& e) { return LoadErrorMessages(e) == 0 ? 0 : 1; }
int RunScriptThreads(Engine& e) { return e.life.quit_flag ? 1 : 0; }
void ShutdownScriptSystem(Engine&) {}

}  // namespace vt
