// Parsing registry-export files into the key store and looking values up. The file is decoded
// first (UTF-16 with its byte-order mark, UTF-8, or CP932) into CP932 text, the engine's own
// encoding; then it is read line by line. Nothing in a file can make the parser read outside
// it: every field is taken from the decoded text with bounds checks, and a malformed line is
// skipped rather than guessed at.
#include "resources/registry_file.h"

#include <cctype>
#include <vector>

#include "common/sjis.h"
#include "core/engine.h"
#include "platform/files.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

constexpr std::string_view kRoots[] = {
    "HKEY_CLASSES_ROOT\\", "HKEY_CURRENT_USER\\", "HKEY_LOCAL_MACHINE\\", "HKEY_USERS\\",
    "HKEY_PERFORMANCE_DATA\\", "HKEY_CURRENT_CONFIG\\", "HKEY_DYN_DATA\\"};

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// UTF-16LE bytes to UTF-8; an unpaired surrogate becomes U+FFFD, an odd last byte is dropped.
std::string Utf16ToUtf8(const uint8_t* p, size_t n) {
  std::string out;
  for (size_t i = 0; i + 1 < n; i += 2) {
    uint32_t u = uint32_t(p[i]) | (uint32_t(p[i + 1]) << 8);
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < n) {
      uint32_t v = uint32_t(p[i + 2]) | (uint32_t(p[i + 3]) << 8);
      if (v >= 0xDC00 && v < 0xE000) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, (u >= 0xD800 && u < 0xE000) ? 0xFFFD : u);
  }
  return out;
}

// The file as CP932 text.
std::string DecodeFile(const uint8_t* data, size_t size) {
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) return Utf8ToSjisLossy(Utf16ToUtf8(data + 2, size - 2));
  std::string_view raw(reinterpret_cast<const char*>(data), size);
  if (raw.substr(0, 3) == "\xEF\xBB\xBF") return Utf8ToSjisLossy(raw.substr(3));
  // Without a mark: UTF-8 when the bytes are valid UTF-8 (a file written on this system),
  // otherwise CP932 as exported on a Japanese system.
  if (auto s = Utf8ToSjis(raw)) return *s;
  return std::string(raw);
}

// Splits into lines (CR LF, CR or LF) and joins the continuation lines of hex data, which end
// with "\" outside any quote.
std::vector<std::string> LogicalLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  bool joining = false;
  size_t i = 0;
  while (i <= text.size()) {
    size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::string_view line(text.data() + i, end - i);
    if (joining) {
      size_t k = line.find_first_not_of(" \t");
      line = k == std::string_view::npos ? std::string_view() : line.substr(k);
    }
    size_t from = cur.size();
    cur.append(line);
    // Does the line end with a backslash outside quotes? A line is only continued when it ends
    // outside quotes, so scanning the new part alone, from outside quotes, is enough (and keeps
    // a long chain of continued lines linear).
    bool quoted = false;
    for (size_t k = from; k < cur.size(); ++k) {
      if (IsSjisLead(uint8_t(cur[k])) && quoted) { ++k; continue; }
      if (cur[k] == '"') quoted = !quoted;
      else if (cur[k] == '\\' && quoted) ++k;  // an escape inside a string
    }
    size_t last = cur.find_last_not_of(" \t");
    joining = !quoted && last != std::string::npos && cur[last] == '\\' && !cur.empty() && cur[0] != '[';
    if (joining) {
      cur.resize(last);
    } else {
      lines.push_back(std::move(cur));
      cur.clear();
    }
    if (end >= text.size()) break;
    i = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  if (!cur.empty()) lines.push_back(std::move(cur));
  return lines;
}

std::string_view Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// A key path as stored: ASCII letters lower-cased, trailing separators removed.
std::string KeyOf(std::string_view key) {
  std::string k(key);
  LowerAsciiSjis(k);
  // Cut after the last character that is not a single-byte "\" (a "\" that is the second byte
  // of a double-byte character stays).
  size_t keep = 0;
  for (size_t i = 0; i < k.size();) {
    size_t n = (IsSjisLead(uint8_t(k[i])) && i + 1 < k.size()) ? 2 : 1;
    if (n == 2 || k[i] != '\\') keep = i + n;
    i += n;
  }
  k.resize(keep);
  return k;
}

// Reads a quoted string starting at s[i] == '"' with the \\ and \" escapes; advances i past the
// closing quote. False when it is not closed.
bool ReadQuoted(std::string_view s, size_t& i, std::string& out) {
  out.clear();
  ++i;
  while (i < s.size()) {
    uint8_t c = uint8_t(s[i]);
    if (IsSjisLead(c) && i + 1 < s.size()) {
      out.append(s.substr(i, 2));
      i += 2;
    } else if (c == '\\' && i + 1 < s.size()) {
      out += s[i + 1];
      i += 2;
    } else if (c == '"') {
      ++i;
      return true;
    } else {
      out += char(c);
      ++i;
    }
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "01,02,ff" into bytes; false on anything else.
bool ParseHexBytes(std::string_view s, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    int hi = HexDigit(s[i]);
    int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
    if (hi < 0) return false;
    if (lo < 0) {
      out += char(hi);
      ++i;
    } else {
      out += char(hi * 16 + lo);
      i += 2;
    }
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < s.size()) {
      if (s[i] != ',') return false;
      ++i;
    }
  }
  return true;
}

enum class ValueResult { Value, Delete, Bad };

// The data after "=": a string, a DWORD, hex bytes of some type, or "-" (delete).
ValueResult ParseValue(std::string_view v, bool unicode_file, std::string& out) {
  v = Trim(v);
  if (v == "-") return ValueResult::Delete;
  if (!v.empty() && v[0] == '"') {
    size_t i = 0;
    return ReadQuoted(v, i, out) ? ValueResult::Value : ValueResult::Bad;
  }
  std::string lower(v.substr(0, 10));
  for (char& c : lower) c = char(std::tolower(uint8_t(c)));
  if (lower.rfind("dword:", 0) == 0) {
    std::string_view d = Trim(v.substr(6));
    if (d.empty() || d.size() > 8) return ValueResult::Bad;
    uint32_t x = 0;
    for (char c : d) {
      int h = HexDigit(c);
      if (h < 0) return ValueResult::Bad;
      x = x * 16 + uint32_t(h);
    }
    out.assign({char(x & 255), char((x >> 8) & 255), char((x >> 16) & 255), char(x >> 24)});
    return ValueResult::Value;
  }
  if (lower.rfind("hex", 0) != 0) return ValueResult::Bad;
  size_t colon = v.find(':');
  if (colon == std::string_view::npos) return ValueResult::Bad;
  std::string_view type = v.substr(3, colon - 3);  // "" or "(N)"
  if (!ParseHexBytes(v.substr(colon + 1), out)) return ValueResult::Bad;
  // Strings stored as hex (expandable, multiple) are UTF-16 in a version 5 file: give them back
  // in the engine's encoding, as the narrow-character read would.
  bool text_type = type == "(1)" || type == "(2)" || type == "(7)";
  if (unicode_file && text_type)
    out = Utf8ToSjisLossy(Utf16ToUtf8(reinterpret_cast<const uint8_t*>(out.data()), out.size()));
  return ValueResult::Value;
}

}  // namespace

bool IsRegistryRootPath(std::string_view key) {
  for (std::string_view r : kRoots)
    if (key.size() >= r.size() && EqualsIgnoreAsciiCase(key.substr(0, r.size()), r)) return true;
  return false;
}

bool ParseRegistryFile(const uint8_t* data, size_t size, RegistryStore& store) {
  std::string text = DecodeFile(data, size);
  std::vector<std::string> lines = LogicalLines(text);
  size_t first = 0;
  while (first < lines.size() && Trim(lines[first]).empty()) ++first;
  if (first >= lines.size()) return false;
  std::string_view header = Trim(lines[first]);
  bool unicode_file;
  if (header == "REGEDIT4") unicode_file = false;
  else if (header == "Windows Registry Editor Version 5.00") unicode_file = true;
  else return false;
  RegistryStore result = store;
  std::map<std::string, std::string>* current = nullptr;
  for (size_t n = first + 1; n < lines.size(); ++n) {
    std::string_view line = Trim(lines[n]);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      current = nullptr;
      if (line.back() != ']') continue;
      std::string_view key = line.substr(1, line.size() - 2);
      if (!key.empty() && key[0] == '-') {
        // Deletes the key and every key below it.
        std::string k = KeyOf(key.substr(1));
        auto it = result.keys.lower_bound(k);
        while (it != result.keys.end() && it->first.compare(0, k.size(), k) == 0 &&
               (it->first.size() == k.size() || it->first[k.size()] == '\\'))
          it = result.keys.erase(it);
        continue;
      }
      if (!IsRegistryRootPath(std::string(key) + "\\")) continue;
      current = &result.keys[KeyOf(key)];
      continue;
    }
    if (!current) continue;
    std::string name;
    size_t i = 0;
    if (line[0] == '@') {
      i = 1;
    } else if (line[0] == '"') {
      if (!ReadQuoted(line, i, name)) continue;
      LowerAsciiSjis(name);
    } else {
      continue;
    }
    std::string_view rest = Trim(line.substr(i));
    if (rest.empty() || rest[0] != '=') continue;
    std::string value;
    switch (ParseValue(rest.substr(1), unicode_file, value)) {
      case ValueResult::Value: (*current)[name] = std::move(value); break;
      case ValueResult::Delete: current->erase(name); break;
      case ValueResult::Bad: break;
    }
  }
  store = std::move(result);
  return true;
}

void EnsureRegistryLoaded(Engine& e) {
  if (e.registry.loaded) return;
  e.registry.loaded = true;
  std::vector<std::string> paths;
  std::string game = e.resources.base_folder;
  if (!game.empty() && game.back() != '/') game += '/';
  paths.push_back(game + kRegistryFileName);
  std::string config = e.host->desktop().GetUserFolders().config;
  if (!config.empty()) paths.push_back(config + "/veltan/" + kRegistryFileName);
  for (const std::string& p : paths) {
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(p, bytes, kMaxRegistryFileSize) != FileReadResult::Ok) continue;
    ParseRegistryFile(bytes.data(), bytes.size(), e.registry);
  }
}

bool LookupRegistryValue(const RegistryStore& store, std::string_view key, std::string_view name,
                         std::string& data) {
  data.clear();
  auto k = store.keys.find(KeyOf(key));
  if (k == store.keys.end()) return false;
  std::string n(name);
  LowerAsciiSjis(n);
  auto v = k->second.find(n);
  if (v == k->second.end()) return false;
  // The narrow-character read ends a string at its first zero.
  data = v->second.substr(0, v->second.find('\0'));
  return true;
}

}  // namespace vt
