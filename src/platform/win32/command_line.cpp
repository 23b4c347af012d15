// Quoting arguments for the C runtime's parser: backslashes are literal except before a quote,
// where they double; an argument with spaces, tabs or quotes (or an empty one) is wrapped.
#include "platform/win32/command_line.h"

#include "platform/win32/wide_text.h"

namespace vt {

std::wstring QuoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
    else out.append(backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // Backslashes before the closing quote double so they stay literal.
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

std::wstring BuildCommandLine(const std::vector<std::string>& argv) {
  std::wstring line;
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i) line += L' ';
    line += QuoteArgument(Widen(argv[i]));
  }
  return line;
}

}  // namespace vt
