// CP932 and UTF-8 for the browser build, whose C library has no CP932: through the tables
// generated from the build machine's iconv (cp932_table.py), with the same rules as the iconv
// conversion of the desktop build: invalid input fails, and the lossy variants put '?' for each
// byte that cannot be converted and go on with the next byte.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/text_encoding.h"

namespace vt {

extern const uint16_t kCp932ToUnicode[][2];
extern const size_t kCp932ToUnicodeCount;
extern const uint16_t kUnicodeToCp932[][2];
extern const size_t kUnicodeToCp932Count;

namespace {

// Index: a one-byte code, or lead * 256 + trail. Value: code point + 1 (0: no such code), so
// that U+0000 stays distinguishable from a missing code.
struct Tables {
  std::vector<uint32_t> decode = std::vector<uint32_t>(65536, 0);
  std::vector<uint32_t> encode = std::vector<uint32_t>(65536, 0);  // code point → code + 1
};

const Tables& TheTables() {
  static std::once_flag once;
  static Tables* t = nullptr;
  std::call_once(once, [] {
    t = new Tables;
    for (size_t i = 0; i < kCp932ToUnicodeCount; ++i) t->decode[kCp932ToUnicode[i][0]] = kCp932ToUnicode[i][1] + 1u;
    for (size_t i = 0; i < kUnicodeToCp932Count; ++i) t->encode[kUnicodeToCp932[i][0]] = kUnicodeToCp932[i][1] + 1u;
  });
  return *t;
}

void PutUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

std::optional<std::string> Decode(std::string_view in, bool lossy) {
  const Tables& t = TheTables();
  std::string out;
  out.reserve(in.size() * 2);
  for (size_t i = 0; i < in.size();) {
    const uint8_t b = uint8_t(in[i]);
    if (uint32_t v = t.decode[b]) {
      PutUtf8(out, v - 1);
      ++i;
      continue;
    }
    if (i + 1 < in.size()) {
      if (uint32_t v = t.decode[size_t(b) << 8 | uint8_t(in[i + 1])]) {
        PutUtf8(out, v - 1);
        i += 2;
        continue;
      }
    }
    if (!lossy) return std::nullopt;
    out += '?';
    ++i;
  }
  return out;
}

// The code point of the UTF-8 sequence at `at` and its length, or length 0 when it is not a
// valid sequence (overlong forms, surrogates and values past U+10FFFF included).
uint32_t NextUtf8(std::string_view s, size_t at, size_t& length) {
  const uint8_t b = uint8_t(s[at]);
  length = 0;
  if (b < 0x80) {
    length = 1;
    return b;
  }
  const size_t n = b >= 0xF5 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
  if (n == 0 || at + n > s.size()) return 0;
  uint32_t cp = b & (0xFF >> (n + 1));
  for (size_t k = 1; k < n; ++k) {
    const uint8_t c = uint8_t(s[at + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (c & 0x3F);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  length = n;
  return cp;
}

std::optional<std::string> Encode(std::string_view in, bool lossy) {
  const Tables& t = TheTables();
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    size_t length = 0;
    const uint32_t cp = NextUtf8(in, i, length);
    const uint32_t v = length && cp < 0x10000 ? t.encode[cp] : 0;
    if (v) {
      const uint32_t code = v - 1;
      if (code > 0xFF) out += char(code >> 8);
      out += char(code & 0xFF);
      i += length;
      continue;
    }
    if (!lossy) return std::nullopt;
    out += '?';
    ++i;
  }
  return out;
}

}  // namespace

std::optional<std::string> SjisToUtf8(std::string_view s) { return Decode(s, false); }
std::optional<std::string> Utf8ToSjis(std::string_view s) { return Encode(s, false); }
std::string SjisToUtf8Lossy(std::string_view s) { return *Decode(s, true); }
std::string Utf8ToSjisLossy(std::string_view s) { return *Encode(s, true); }

}  // namespace vt
