// The engine's diagnostic lines (the environment report, repair notices, ...). A diagnostic run
// (debug mode on in the project configuration) appends them to "info.txt" in the game folder;
// otherwise they are dropped.
#pragma once
#include <string>

namespace vt {

struct Engine;

// One CP932 line.
void DebugTrace(Engine& e, const std::string& line);
// The host path of the trace file.
std::string DebugTracePath(const Engine& e);

}  // namespace vt
