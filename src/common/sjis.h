// Shift-JIS (code page 932) character rules. Inside the engine every text is CP932 bytes; the
// conversion to and from UTF-8, where text meets the host, is the platform's
// (platform/text_encoding.h).
#pragma once
#include <cstdint>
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

}  // namespace vt
