// The built-in message texts, the message file "vtbin\vte.vbn" and the safe formatter.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/bytes.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_list.h"
#include "core/error_report.h"
#include "platform/text_encoding.h"

namespace vt {
namespace {

// The built-in texts of the error list (UTF-8 there) in CP932, converted once; and the text
// shown for a code that has none.
const char kFallbackUtf8[] =
    "[内部エラー]\n\nエラー文字列の指定ミスです。\nシステム開発者までお問い合わせください。";

struct BuiltInTable {
  std::vector<std::pair<ErrorCode, std::string>> texts;
  std::string fallback;
  BuiltInTable() {
    for (const ErrorListEntry& entry : kErrorList)
      if (entry.built_in) texts.emplace_back(entry.number, Utf8ToSjisLossy(entry.built_in));
    fallback = Utf8ToSjisLossy(kFallbackUtf8);
  }
};

const BuiltInTable& Table() {
  static const BuiltInTable table;
  return table;
}

}  // namespace

std::string_view LookupErrorText(const ErrorState& state, ErrorCode code) {
  for (auto& [c, text] : Table().texts)
    if (c == code) return text;
  for (auto& [c, text] : state.file_messages)
    if (c == code) return text;
  return Table().fallback;
}

bool ParseErrorMessages(const uint8_t* data, size_t size, ErrorState& state) {
  ByteReader r(data, size);
  r.Skip(8);
  uint32_t count = r.U32();
  r.Skip(4);
  if (!r.ok() || count > 256) return false;
  std::vector<std::pair<ErrorCode, std::string>> records;
  for (uint32_t i = 0; i < count; ++i) {
    ErrorCode code = r.I32();
    std::string text;
    if (!r.CString(text)) return false;
    records.emplace_back(code, std::move(text));
  }
  // An English message file gets English section labels beside the fixed Japanese ones.
  bool ascii = !records.empty();
  for (auto& record : records)
    for (char c : record.second) ascii &= uint8_t(c) < 0x80;
  state.english_labels = ascii;
  state.file_messages = std::move(records);
  return true;
}

namespace {

// A named placeholder "%NAME%" (capital letters, digits and "_", starting with a letter) at
// `at`: its length including both signs, or 0 when the text there is not one.
size_t NamedPlaceholderLength(std::string_view fmt, size_t at) {
  size_t i = at + 1;
  if (i >= fmt.size() || fmt[i] < 'A' || fmt[i] > 'Z') return 0;
  while (i < fmt.size() && ((fmt[i] >= 'A' && fmt[i] <= 'Z') || (fmt[i] >= '0' && fmt[i] <= '9') || fmt[i] == '_'))
    ++i;
  return i < fmt.size() && fmt[i] == '%' ? i + 1 - at : 0;
}

std::string ArgText(const ErrorArg& arg) {
  return arg.is_text ? std::string(arg.text) : std::to_string(arg.number);
}

// Reads a decimal field of a conversion, capped so that a message file cannot ask for a
// gigabyte of padding.
std::string DecimalField(std::string_view fmt, size_t& i) {
  int value = 0;
  bool any = false;
  while (i < fmt.size() && std::isdigit(uint8_t(fmt[i]))) {
    value = std::min(value * 10 + (fmt[i++] - '0'), 1000);
    any = true;
  }
  return any ? std::to_string(std::min(value, 255)) : "";
}

}  // namespace

std::string FormatMessage(std::string_view fmt, ErrorArgs args, NamedErrorArgs named) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (IsSjisLead(uint8_t(c)) && i + 1 < fmt.size()) {
      out += c;
      out += fmt[++i];
      continue;
    }
    if (c != '%') { out += c; continue; }
    // Named placeholders take the caller's value as plain text: it is never scanned again.
    if (size_t length = NamedPlaceholderLength(fmt, i)) {
      std::string_view name = fmt.substr(i + 1, length - 2);
      const NamedErrorArg* found = nullptr;
      for (const NamedErrorArg& a : named)
        if (a.name == name) found = &a;
      out += found ? ArgText(found->value) : "?";
      i += length - 1;
      continue;
    }
    // Flags, width and precision are kept; length modifiers are dropped since every value
    // travels as 64 bits.
    size_t start = i++;
    std::string spec = "%";
    while (i < fmt.size() && std::strchr("-+ #0", fmt[i])) spec += fmt[i++];
    spec += DecimalField(fmt, i);
    if (i < fmt.size() && fmt[i] == '.') {
      ++i;
      spec += "." + DecimalField(fmt, i);
    }
    while (i < fmt.size() && std::strchr("hlLqjzt", fmt[i])) ++i;
    if (i >= fmt.size()) { out.append(fmt.substr(start)); break; }
    char conv = fmt[i];
    if (conv == '%') { out += '%'; continue; }
    if (!std::strchr("sdiuxXocfge", conv)) { out.append(fmt.substr(start, i - start + 1)); continue; }
    const ErrorArg* arg = next != args.end() ? &*next++ : nullptr;
    std::string text = arg && arg->is_text ? std::string(arg->text) : "";
    long long number = arg ? (arg->is_text ? std::atoll(text.c_str()) : arg->number) : 0;
    if (conv == 's' && arg && !arg->is_text) text = std::to_string(number);
    int n = 0;
    std::vector<char> buf(512 + text.size());
    switch (conv) {
      case 's': n = std::snprintf(buf.data(), buf.size(), (spec + 's').c_str(), text.c_str()); break;
      case 'c':
        // A zero byte would cut the text short wherever it is printed.
        if (uint8_t(number) == 0) continue;
        n = std::snprintf(buf.data(), buf.size(), (spec + 'c').c_str(), int(number));
        break;
      case 'f': case 'g': case 'e':
        n = std::snprintf(buf.data(), buf.size(), (spec + conv).c_str(), double(number));
        break;
      default:
        n = std::snprintf(buf.data(), buf.size(), (spec + "ll" + (conv == 'i' ? 'd' : conv)).c_str(), number);
        break;
    }
    if (n > 0) out.append(buf.data(), std::min(size_t(n), buf.size() - 1));
  }
  return out;
}

}  // namespace vt
