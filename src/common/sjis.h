// Shift-JIS (code page 932) character rules and conversion to and from UTF-8.
// Inside the engine every text is CP932 bytes; UTF-8 is only used where text meets the host.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// True for the lead byte of a CP932 double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsSjisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Lower-cases ASCII A-Z in place, leaving both bytes of double-byte characters untouched.
void LowerAsciiSjis(std::string& s);
// The same, also turning "/" into "\" (the normalised resource-name form).
void NormaliseSlashesAndCase(std::string& s);
// Compares two CP932 texts ignoring the case of ASCII letters only.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

// Converts with iconv's CP932 tables (not SHIFT_JIS, which differs at 0x5C and 0x7E).
// Invalid input gives nullopt; the lossy variants replace what cannot be converted by '?'.
std::optional<std::string> SjisToUtf8(std::string_view sjis);
std::optional<std::string> Utf8ToSjis(std::string_view utf8);
std::string SjisToUtf8Lossy(std::string_view sjis);
std::string Utf8ToSjisLossy(std::string_view utf8);

}  // namespace vt
