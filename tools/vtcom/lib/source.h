// Reading a script or project source: UTF-8 (with or without a byte-order mark) is converted to
// CP932, a file that is not valid UTF-8 is taken as CP932 already. A character CP932 cannot hold
// is reported at its line and column.
#pragma once
#include <optional>
#include <string>

#include "diagnostics.h"

namespace vt::vtcom {

// Converts source bytes to CP932; reports unconvertible characters and returns nullopt then.
std::optional<std::string> SourceToCp932(const std::string& bytes, const std::string& file,
                                         Diagnostics& diag);

// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace vt::vtcom
