// A command line for CreateProcessW from an argument list: each argument quoted by the rules
// the C runtime's argument parser undoes, so a program receives exactly the arguments given
// (no shell ever sees the line).
#pragma once
#include <string>
#include <vector>

namespace vt {

std::wstring QuoteArgument(const std::wstring& arg);
std::wstring BuildCommandLine(const std::vector<std::string>& argv);

}  // namespace vt
