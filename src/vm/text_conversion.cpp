// Code page 932 text editing. The width tables are built once from Unicode through the CP932
// converter, so they follow the same mapping as every other conversion in the engine.
#include "vm/text_conversion.h"

#include <array>
#include <cstdint>

#include "common/sjis.h"
#include "platform/text_encoding.h"

namespace vt {
namespace {

// Half-width katakana U+FF61..U+FF9F and their full-width forms.
constexpr char16_t kKatakanaFull[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
    u"マミムメモヤユヨラリルレロワン゛゜";

// Encodes a code point below 0x10000 as one to three UTF-8 bytes. For example U+3000 gives 0xE3
// 0x80 0x80.
std::string Utf8Of(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}

// Double-byte form of every single byte (0 where there is none).
struct WidthTables {
  std::array<uint16_t, 256> full{};
  // Covers bytes 0x20..0xDF: 0x20 comes from U+3000, 0x21..0x7E from U+FF01 onward, and 0xA1..0xDF
  // from kKatakanaFull. Bytes 0x7F..0xA0 stay 0, as does any byte whose conversion is not exactly
  // two bytes.
  WidthTables() {
    for (int b = 0x20; b <= 0xDF; ++b) {
      char32_t u;
      if (b == 0x20) u = 0x3000;
      else if (b <= 0x7E) u = char32_t(0xFF01 + (b - 0x21));
      else if (b >= 0xA1) u = kKatakanaFull[b - 0xA1];
      else continue;
      auto sj = Utf8ToSjis(Utf8Of(u));
      if (sj && sj->size() == 2) full[b] = uint16_t((uint8_t((*sj)[0]) << 8) | uint8_t((*sj)[1]));
    }
  }
  // Scans all 256 entries and returns the lowest byte with this form. Code 0 never matches, so it
  // returns -1.
  int HalfOf(uint16_t code) const {
    for (int b = 0; b < 256; ++b)
      if (full[b] == code && code) return b;
    return -1;
  }
};

const WidthTables& Tables() {
  static const WidthTables t;
  return t;
}

// Case pairs of double-byte letters: full-width Latin, Greek, Cyrillic (two runs, the lower
// case run skips the unused trail byte 0x7F).
struct CaseRun {
  uint16_t upper, lower, count;
};
constexpr CaseRun kCaseRuns[] = {
    {0x8260, 0x8281, 26}, {0x839F, 0x83BF, 24}, {0x8440, 0x8470, 15}, {0x844F, 0x8480, 18}};

// Each run maps upper + j to lower + j for j < count; for example 0x8281 upper-cased is 0x8260.
// Any other code returns unchanged.
uint16_t MapCase(uint16_t c, bool to_upper) {
  for (const CaseRun& r : kCaseRuns) {
    uint16_t from = to_upper ? r.lower : r.upper, to = to_upper ? r.upper : r.lower;
    if (c >= from && c < from + r.count) return uint16_t(to + (c - from));
  }
  return c;
}

template <class F>
std::string MapChars(std::string_view s, F&& f) {
  std::string out;
  out.reserve(s.size() * 2);
  for (size_t i = 0; i < s.size();) {
    // Keeps a lead byte together with its trail byte, so callbacks never see a trail byte alone. A
    // lead byte at the very end passes as a one-byte character.
    size_t n = SjisCharLength(s, i);
    f(out, s.substr(i, n));
    i += n;
  }
  return out;
}

std::string CaseMap(std::string_view s, bool upper) {
  return MapChars(s, [&](std::string& out, std::string_view c) {
    // Among single bytes, only ASCII letters change.
    if (c.size() == 1) {
      char ch = c[0];
      if (upper && ch >= 'a' && ch <= 'z') ch = char(ch - 32);
      if (!upper && ch >= 'A' && ch <= 'Z') ch = char(ch + 32);
      out += ch;
      return;
    }
    uint16_t code = uint16_t((uint8_t(c[0]) << 8) | uint8_t(c[1]));
    uint16_t m = MapCase(code, upper);
    out += char(m >> 8);
    out += char(m & 0xFF);
  });
}

}  // namespace

size_t SjisCharLength(std::string_view s, size_t i) {
  return (IsSjisLead(uint8_t(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

size_t SjisCharCount(std::string_view s) {
  size_t n = 0;
  // Empty input gives 0, and a double-byte character counts once.
  for (size_t i = 0; i < s.size(); i += SjisCharLength(s, i)) ++n;
  return n;
}

// For one one-byte character followed by one two-byte character, chars 2 gives offset 3, and chars
// 3 returns false with offset left unwritten.
bool SjisCharOffset(std::string_view s, size_t chars, size_t& offset) {
  size_t i = 0;
  for (size_t k = 0; k < chars; ++k) {
    if (i >= s.size()) return false;
    i += SjisCharLength(s, i);
  }
  offset = i;
  return true;
}

std::string ToFullWidth(std::string_view s) {
  const WidthTables& t = Tables();
  return MapChars(s, [&](std::string& out, std::string_view c) {
    // Double-byte characters, and bytes with no table entry, are copied unchanged.
    uint16_t f = c.size() == 1 ? t.full[uint8_t(c[0])] : 0;
    if (f) {
      out += char(f >> 8);
      out += char(f & 0xFF);
    } else {
      out += c;
    }
  });
}

std::string ToHalfWidth(std::string_view s) {
  const WidthTables& t = Tables();
  return MapChars(s, [&](std::string& out, std::string_view c) {
    // Inverse of ToFullWidth through HalfOf: the two-byte form of U+3000 becomes 0x20.
    int h = c.size() == 2 ? t.HalfOf(uint16_t((uint8_t(c[0]) << 8) | uint8_t(c[1]))) : -1;
    if (h >= 0) out += char(h);
    else out += c;
  });
}

std::string UpperAscii(std::string_view s) {
  return MapChars(s, [](std::string& out, std::string_view c) {
    // Testing only one-byte characters keeps trail bytes that fall in a..z from being changed.
    if (c.size() == 1 && c[0] >= 'a' && c[0] <= 'z') out += char(c[0] - 32);
    else out += c;
  });
}

// Unlike UpperAscii, these also map the full-width Latin, Greek and Cyrillic letters in kCaseRuns.
std::string UpperSjis(std::string_view s) { return CaseMap(s, true); }
std::string LowerSjis(std::string_view s) { return CaseMap(s, false); }

}  // namespace vt
