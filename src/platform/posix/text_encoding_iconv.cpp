// CP932 and UTF-8 through iconv's CP932 tables.
#include "platform/text_encoding.h"

#include <cerrno>
#include <iconv.h>

namespace vt {

namespace {

// Runs one iconv conversion; with `lossy` every unconvertible sequence becomes '?'.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in, bool lossy) {
  iconv_t cd = iconv_open(to, from);
  if (cd == iconv_t(-1)) return std::nullopt;
  std::string out;
  // Starts with four output bytes per input byte plus slack. On E2BIG the buffer doubles, and dst
  // is worked out again from `used` because resize may move the buffer.
  out.resize(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  bool failed = false;
  while (src_left > 0) {
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    // A call that succeeds has converted all remaining input, so the loop ends.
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
  // Trims the buffer to the bytes actually written.
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

std::optional<std::string> SjisToUtf8(std::string_view s) { return Convert("UTF-8", "CP932", s, false); }
std::optional<std::string> Utf8ToSjis(std::string_view s) { return Convert("CP932", "UTF-8", s, false); }
// The lossy forms give "" only when iconv cannot open the conversion; otherwise every input yields
// some text.
std::string SjisToUtf8Lossy(std::string_view s) { return Convert("UTF-8", "CP932", s, true).value_or(""); }
std::string Utf8ToSjisLossy(std::string_view s) { return Convert("CP932", "UTF-8", s, true).value_or(""); }

}  // namespace vt
