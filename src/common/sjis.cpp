// CP932 helpers: ASCII-only case rules that step over double-byte characters.
#include "common/sjis.h"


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

}  // namespace vt
