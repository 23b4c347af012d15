// Start-up in its fixed order, the main loop, and shutdown (with the optional restart).
#pragma once
#include <string>
#include <vector>

namespace vt {

struct Engine;

// Parses the engine's command line into e.options (and the script-visible arguments).
// Returns false with `error` set for a malformed option.
bool ParseCommandLine(Engine& e, const std::vector<std::string>& args, std::string& error);
// Brings every subsystem up. 0: run the main loop; otherwise skip it and shut down.
int StartEngine(Engine& e);
// Runs the main loop until the window is gone.
// With `watch`, source changes recompile and restart the game between frames.
class SingleInstance;
struct WatchMode;
void RunMainLoop(Engine& e, SingleInstance* instance = nullptr, WatchMode* watch = nullptr);
// Tears every subsystem down in order; starts a new copy when a restart was requested.
void ShutdownEngine(Engine& e);
// The process exit status: 0 normal end, 1 ended by an error with the halt flag, 3 frame limit.
int ExitStatus(const Engine& e);

// Runs a whole engine process: single-instance check, start-up, loop, shutdown.
int RunEngineProcess(Engine& e);

}  // namespace vt
