// Source decoding: UTF-8 or CP932 in, CP932 out.
#include "source.h"

#include <fstream>
#include <sstream>

#include "common/sjis.h"
#include "platform/text_encoding.h"

namespace vt::vtcom {
namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not well formed.
size_t Utf8Length(const std::string& s, size_t i) {
  auto b = uint8_t(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

bool IsValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = Utf8Length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace

std::optional<std::string> SourceToCp932(const std::string& bytes, const std::string& file,
                                         Diagnostics& diag) {
  std::string text = bytes;
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  if (!IsValidUtf8(text)) return text;  // already CP932
  if (auto whole = Utf8ToSjis(text)) return whole;
  // Find every character that has no CP932 form so each gets its own diagnostic.
  std::string out;
  SourcePos pos;
  bool ok = true;
  for (size_t i = 0; i < text.size();) {
    size_t n = Utf8Length(text, i);
    std::string ch = text.substr(i, n);
    if (ch == "\n") {
      out += ch;
      ++pos.line;
      pos.column = 1;
    } else if (auto conv = Utf8ToSjis(ch)) {
      out += *conv;
      ++pos.column;
    } else {
      diag.Error(file, pos, "the character '" + ch + "' cannot be written in CP932");
      ok = false;
      ++pos.column;
    }
    i += n;
  }
  if (!ok) return std::nullopt;
  return out;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace vt::vtcom
