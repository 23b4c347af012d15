// CP932 and UTF-8 through the system's code page 932 tables (MultiByteToWideChar and
// WideCharToMultiByte with 932), by way of UTF-16.
#include <windows.h>

#include "platform/text_encoding.h"
#include "platform/win32/wide_text.h"

namespace vt {
namespace {

constexpr UINT kCp932 = 932;

// Strict CP932 to UTF-16: nullopt when a byte sequence has no character.
std::optional<std::wstring> Cp932ToWide(std::string_view s) {
  if (s.empty()) return std::wstring();
  int n = MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(kCp932, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), w.data(), n);
  return w;
}

// Strict UTF-8 to UTF-16: nullopt on malformed UTF-8.
std::optional<std::wstring> Utf8ToWide(std::string_view s) {
  if (s.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), w.data(), n);
  return w;
}

// UTF-16 to CP932. Best-fit mappings are refused (they would turn a character into a
// different one); a character without a CP932 form makes the strict form fail and the lossy
// form write '?'.
std::optional<std::string> WideToCp932(const std::wstring& w, bool lossy) {
  if (w.empty()) return std::string();
  BOOL used_default = FALSE;
  int n = WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, w.data(), int(w.size()), nullptr, 0, "?",
                              lossy ? nullptr : &used_default);
  if (n <= 0 || used_default) return std::nullopt;
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(kCp932, WC_NO_BEST_FIT_CHARS, w.data(), int(w.size()), out.data(), n, "?", nullptr);
  return out;
}

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

std::optional<std::string> SjisToUtf8(std::string_view s) {
  auto w = Cp932ToWide(s);
  if (!w) return std::nullopt;
  return Narrow(*w);
}

std::optional<std::string> Utf8ToSjis(std::string_view s) {
  auto w = Utf8ToWide(s);
  if (!w) return std::nullopt;
  return WideToCp932(*w, false);
}

std::string SjisToUtf8Lossy(std::string_view s) {
  if (auto all = SjisToUtf8(s)) return *all;
  // Character by character: a sequence without a character becomes '?' and the walk goes on
  // after its first byte.
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t len = IsLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    if (auto one = SjisToUtf8(s.substr(i, len))) {
      out += *one;
      i += len;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

std::string Utf8ToSjisLossy(std::string_view s) {
  // Malformed UTF-8 becomes U+FFFD here, which has no CP932 form and so becomes '?'.
  return WideToCp932(Widen(s), true).value_or("");
}

}  // namespace vt
