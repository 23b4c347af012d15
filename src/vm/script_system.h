// The script machine's entry points used by start-up and the frame step.
#pragma once

namespace vt {

struct Engine;

// Loads messages, command definitions, variables, script list, defaults and labels, and places
// the thread "SYSTEM" at "SYSTEM_START". 0, or non-zero after reporting.
int LoadScriptSystem(Engine& e);
// Loads the message file "vtbin\vte.vbn": 0, or -1 when it cannot be opened (the opener
// reported it) or is damaged (reported here).
int LoadErrorMessages(Engine& e);
// Runs every runnable script thread for this frame (with any extra passes they ask for).
// Non-zero when an error or the quit flag ends the frame.
int RunScriptThreads(Engine& e);
// Releases what the script machine holds at shutdown.
void ShutdownScriptSystem(Engine& e);
// The handler of a command number no command holds: error kErrUndefinedCommand; -1.
int UndefinedCommand(Engine& e);

}  // namespace vt
