// The engine's version and its --help / --version texts. The version is common/version.h's,
// so the tools and the engine print the same one.
#pragma once
#include <string>
#include <vector>

namespace vt {

// "0.1.0" and the like.
const char* EngineVersion();

// The text `veltan --help` prints (usage and every option, one line each).
std::string EngineUsageText();

// When the command line asks only for information (--help, -h, --version, any letter case),
// sets `out` to the text to print on standard output and returns true: the engine then ends
// with status 0 without starting a game or a window.
bool InformationRequest(const std::vector<std::string>& args, std::string& out);

}  // namespace vt
