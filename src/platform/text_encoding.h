// Conversion between CP932, the engine's text encoding, and UTF-8, where text meets the host.
// Every platform provides it with the system's own code page 932 tables (not plain Shift-JIS,
// which differs at 0x5C and 0x7E).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// Invalid input gives nullopt; the lossy variants replace what cannot be converted by '?'.
std::optional<std::string> SjisToUtf8(std::string_view sjis);
std::optional<std::string> Utf8ToSjis(std::string_view utf8);
std::string SjisToUtf8Lossy(std::string_view sjis);
std::string Utf8ToSjisLossy(std::string_view utf8);

}  // namespace vt
