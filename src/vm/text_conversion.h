// Shift-JIS (code page 932) text editing for the variable commands: character counting and
// slicing that keep a lead byte with its trail byte, width conversion between single-byte and
// double-byte forms, and case conversion.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vt {

// Byte length of the character starting at s[i] (2 for a lead byte followed by a trail byte).
size_t SjisCharLength(std::string_view s, size_t i);
// Number of characters.
size_t SjisCharCount(std::string_view s);
// Byte offset of character number `chars` (0-based); false when the text has fewer characters.
bool SjisCharOffset(std::string_view s, size_t chars, size_t& offset);

// Single-byte characters (ASCII 0x20-0x7E, half-width katakana) to their double-byte forms.
std::string ToFullWidth(std::string_view s);
// Double-byte characters that have a single-byte form to that form.
std::string ToHalfWidth(std::string_view s);
// ASCII a-z to A-Z only.
std::string UpperAscii(std::string_view s);
// Upper / lower case of ASCII and of the double-byte Latin, Greek and Cyrillic letters.
std::string UpperSjis(std::string_view s);
std::string LowerSjis(std::string_view s);

}  // namespace vt
