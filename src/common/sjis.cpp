// CP932 helpers: ASCII-only case rules that step over double-byte characters, and conversion
// through iconv.
#include "common/sjis.h"

#include <cerrno>
#include <iconv.h>

namespace vt {

void LowerAsciiSjis(std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    uint8_t c = uint8_t(s[i]);
    if (IsSjisLead(c)) { ++i; continue; }
    if (c >= 'A' && c <= 'Z') s[i] = char(c + 32);
  }
}

void NormaliseSlashesAndCase(std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    uint8_t c = uint8_t(s[i]);
    if (IsSjisLead(c)) { ++i; continue; }
    if (c >= 'A' && c <= 'Z') s[i] = char(c + 32);
    else if (c == '/') s[i] = '\\';
  }
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    uint8_t x = uint8_t(a[i]), y = uint8_t(b[i]);
    if (IsSjisLead(x)) {
      // A double-byte character compares exactly: its trail byte may look like a letter.
      if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return x == y && i + 1 >= a.size();
      ++i;
      continue;
    }
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

namespace {

// Runs one iconv conversion; with `lossy` every unconvertible sequence becomes '?'.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in, bool lossy) {
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return std::nullopt;
  std::string out;
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  bool failed = false;
  while (src_left > 0) {
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    if (r != size_t(-1)) break;
    if (errno == E2BIG) {
      size_t used = out.size() - dst_left;
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dst_left = out.size() - used;
      continue;
    }
    if (!lossy) { failed = true; break; }
    // Skip the offending byte and mark it.
    ++src;
    --src_left;
    if (dst_left == 0) {
      size_t used = out.size();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dst_left = out.size() - used;
    }
    *dst++ = '?';
    --dst_left;
  }
  iconv_close(cd);
  if (failed) return std::nullopt;
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

std::optional<std::string> SjisToUtf8(std::string_view s) { return Convert("UTF-8", "CP932", s, false); }
std::optional<std::string> Utf8ToSjis(std::string_view s) { return Convert("CP932", "UTF-8", s, false); }
std::string SjisToUtf8Lossy(std::string_view s) { return Convert("UTF-8", "CP932", s, true).value_or(""); }
std::string Utf8ToSjisLossy(std::string_view s) { return Convert("CP932", "UTF-8", s, true).value_or(""); }

}  // namespace vt
