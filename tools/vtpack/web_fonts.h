// The fonts of a web site: the characters a game can show, and a font cut down to them.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace vt::vtpack {

// The characters (Unicode) the game folder's loose files can show: the texts of its compiled
// scripts, its other compiled files (error messages, command definitions) and its .txt, .csv
// and .ini files read as CP932. `scripts` is set to the number of compiled scripts read.
std::set<char32_t> GameCharacters(const std::string& game, int* scripts);

// The characters every site keeps whatever its scripts say, for texts built at run time: ASCII,
// the half-width katakana, and CP932's non-kanji rows (lead bytes 0x81-0x84: punctuation,
// symbols, full-width letters and digits, hiragana, katakana, Greek, Cyrillic, box drawing)
// with the NEC row 13 (0x87: circled and Roman numerals).
std::set<char32_t> FallbackCharacters();

// The characters of UTF-8 text (the engine's own texts, listed beside the browser build).
void AddUtf8Characters(const std::string& text, std::set<char32_t>& out);

// `font` with outlines only for the glyphs of `keep` (and the glyphs those are built from); false
// with the reason when the font is not one TrueType font with outlines and a Unicode cmap.
bool SubsetFont(const std::vector<uint8_t>& font, const std::set<char32_t>& keep, std::vector<uint8_t>& out,
                std::string& why);

}  // namespace vt::vtpack
