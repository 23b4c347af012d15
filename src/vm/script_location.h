// Where the running script stands, for error reports.
#pragma once
#include <string>

namespace vt {

struct Engine;

// Fills file (CP932 source name) and line of the instruction being executed; false when no
// script is loaded.
bool CurrentScriptLocation(const Engine& e, std::string& file, int& line);

}  // namespace vt
