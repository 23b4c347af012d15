// SIGINT and SIGTERM: the first one is a close request the game handles (it may save first),
// a second one ends the process at once.
#pragma once

namespace vt {

struct Engine;

// Installs the handlers. Each one only counts the signal; the main loop does the rest.
void InstallStopSignals();
// Turns a signal that came since the last call into the close request a window's close
// button makes (the game's close mode decides). Called by the main loop between frames.
void TakeStopSignal(Engine& e);

}  // namespace vt
