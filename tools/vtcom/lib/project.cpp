// Project file parsing and the configuration file writer.
#include "project.h"

#include <cstring>
#include <iterator>
#include <sstream>

#include "common/bytes.h"
#include "common/sjis.h"
#include "suggest.h"
#include "platform/text_encoding.h"

namespace vt::vtcom {
namespace {

// Removes leading and trailing spaces, tabs and carriage returns; a line of only those gives "",
// so "  a b\r" becomes "a b".
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Splits on commas, trims each item and drops empty ones, so "png, ,bmp," gives {"png", "bmp"}.
std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> out;
  std::string item;
  std::stringstream ss(s);
  while (std::getline(ss, item, ',')) {
    item = Trim(item);
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

// The list items of `value` with the column each starts at; `value` starts at `column`.
std::vector<std::pair<std::string, int>> SplitListAt(const std::string& value, int column) {
  std::vector<std::pair<std::string, int>> out;
  size_t start = 0;
  // `<=` lets the item after the last comma run too; a trailing comma leaves an empty piece at the
  // end, which is dropped.
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    std::string raw = value.substr(start, comma - start);
    size_t lead = raw.find_first_not_of(" \t");
    std::string item = Trim(raw);
    // `lead` is added only for a non-empty item, so it is never npos here. For "a, b" at column
    // 10, "a" gets 10 and "b" gets 10 + 2 + 1 = 13.
    if (!item.empty()) out.push_back({item, column + int(start + lead)});
    start = comma + 1;
  }
  return out;
}

// The line without its comment: "//" or "#" outside double quotes, stepping over the trail
// bytes of CP932 characters (a trail byte may look like '#').
std::string StripComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    uint8_t c = uint8_t(line[i]);
    // A lead byte and the trail byte after it are stepped over together, so a trail byte is never
    // taken for a quote, '#' or '/'.
    if (IsSjisLead(c)) { ++i; continue; }
    // The quote flag flips before the quoted check, so the closing quote itself is not scanned as
    // a comment start.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '#' || (c == '/' && i + 1 < line.size() && line[i + 1] == '/')) return line.substr(0, i);
  }
  return line;
}

// The names offered by DidYouMean for an unknown key; they match the keys handled by
// ParseProject's branches.
const char* const kProjectKeys[] = {"title", "screen", "show_window", "image_order", "sound_order", "script_thread",
                                    "debug", "sound", "resizable", "caption", "scripts", "messages", "libraries"};

}  // namespace

// Reads the file line by line into a Project that starts from its defaults. A later line for the
// same key overwrites the earlier one. Errors are reported and parsing goes on, and a bad value
// mostly leaves the field as it was.
Project ParseProject(const std::string& text, const std::string& file, Diagnostics& diag) {
  Project p;
  std::stringstream ss(text);
  std::string raw;
  int line = 0;
  while (std::getline(ss, raw)) {
    ++line;
    std::string l = Trim(StripComment(raw));
    if (l.empty()) continue;
    // The offset of the first non-blank byte of the raw line, used to turn offsets in the trimmed
    // `l` into raw columns. Since `l` is not empty, the raw line has such a byte.
    const int indent = int(raw.find_first_not_of(" \t"));
    SourcePos at{line, 1};
    size_t eq = l.find('=');
    if (eq == std::string::npos) {
      diag.Error(file, at, "expected 'key = value'");
      continue;
    }
    std::string key = Trim(l.substr(0, eq));
    std::string value = Trim(l.substr(eq + 1));
    // This is the 1-based column of the value; with nothing after '=' it points just past it. For
    // "  screen = 640x480": indent 2, eq 7, the value starts at offset 9, so the column is 2 + 10
    // = 12.
    at.column = indent + int(l.find_first_not_of(" \t", eq + 1) == std::string::npos ? eq + 2 : l.find_first_not_of(" \t", eq + 1) + 1);
    // Parses the whole value as decimal and checks that lo <= v <= hi. Empty text, trailing
    // characters or a value out of range report an error and give lo.
    auto number = [&](int64_t lo, int64_t hi) -> int64_t {
      char* end = nullptr;
      long long v = std::strtoll(value.c_str(), &end, 10);
      if (value.empty() || *end != 0 || v < lo || v > hi) {
        diag.Error(file, at, key + " must be a number from " + std::to_string(lo) + " to " + std::to_string(hi));
        return lo;
      }
      return v;
    };
    // Accepts yes/on/1 and no/off/0; anything else is reported and read as 0.
    auto flag = [&]() -> uint8_t {
      if (value == "yes" || value == "on" || value == "1") return 1;
      if (value == "no" || value == "off" || value == "0") return 0;
      diag.Error(file, at, key + " must be yes or no");
      return 0;
    };
    if (key == "title") {
      // One pair of surrounding quotes is removed before the length check. Since the text is
      // already CP932, size() counts CP932 bytes.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      if (value.size() > 128) diag.Error(file, at, "the title is at most 128 bytes in CP932");
      p.title = value;
    } else if (key == "screen") {
      int w = 0, h = 0;
      char x = 0;
      // `>> w` stops at the separator, so "640x480", "640 x 480" and "640,480" all parse. On any
      // error the previous size is kept.
      std::stringstream vs(value);
      if (!(vs >> w >> x >> h) || (x != 'x' && x != ',') ||
          !((w == 0 && h == 0) || (w >= 128 && w <= 8192 && h >= 16 && h <= 8192))) {
        diag.Error(file, at, "screen must be WIDTH x HEIGHT (128-8192 x 16-8192, or 0 x 0 for the desktop size)");
      } else {
        p.screen_width = w;
        p.screen_height = h;
      }
    } else if (key == "show_window") {
      // first_frame gives 1 and by_script gives 0; any other word is reported and gives 1.
      p.show_after_first_frame = value == "first_frame" ? 1 : value == "by_script" ? 0 : (diag.Error(file, at, "show_window must be first_frame or by_script"), 1);
    } else if (key == "image_order" || key == "sound_order") {
      bool image = key == "image_order";
      static const char* const kImage[] = {"png", "bmp", "jpg", "gif"};
      static const char* const kSound[] = {"ogg", "wav"};
      auto items = SplitList(value);
      size_t slots = image ? 4 : 2;
      if (items.size() > slots) diag.Error(file, at, key + " has at most " + std::to_string(slots) + " entries");
      uint8_t* order = image ? p.image_order : p.sound_order;
      // Every slot is cleared first, so unlisted slots stay 0. Each listed item gets its 1-based
      // index in the table: "jpg, png" gives {3, 1, 0, 0}. An unknown name is reported and written
      // as 0.
      for (size_t i = 0; i < slots; ++i) order[i] = 0;
      for (size_t i = 0; i < items.size() && i < slots; ++i) {
        uint8_t code = 0;
        for (size_t k = 0; k < slots; ++k) {
          if (items[i] == (image ? kImage[k] : kSound[k])) code = uint8_t(k + 1);
        }
        if (code == 0) diag.Error(file, at, "unknown extension '" + items[i] + "' in " + key);
        order[i] = code;
      }
    } else if (key == "script_thread") {
      if (value == "main") p.script_thread = 0;
      else if (value == "own") p.script_thread = 1;
      else diag.Error(file, at, "script_thread must be main or own");
    } else if (key == "debug") {
      p.debug_mode = flag();
    } else if (key == "sound") {
      p.sound_output = flag();
    } else if (key == "resizable") {
      p.resizable_frame = flag();
    } else if (key == "caption") {
      p.window_caption = flag();
    } else if (key == "scripts") {
      // A second `scripts` line replaces the first. The places list stays parallel to the names,
      // with one SourcePos per item.
      p.scripts.clear();
      p.script_places.clear();
      for (auto& [name, column] : SplitListAt(value, at.column)) {
        p.scripts.push_back(name);
        p.script_places.push_back({line, column});
      }
    } else if (key == "libraries") {
      p.libraries.clear();
      p.library_places.clear();
      for (auto& [name, column] : SplitListAt(value, at.column)) {
        p.libraries.push_back(name);
        p.library_places.push_back({line, column});
      }
    } else if (key == "messages") {
      if (value == "english" || value == "en") p.japanese_messages = false;
      else if (value == "japanese" || value == "ja") p.japanese_messages = true;
      else diag.Error(file, at, "messages must be english or japanese");
    } else {
      (void)number;
      std::vector<std::string> keys(std::begin(kProjectKeys), std::end(kProjectKeys));
      // Reported at the key's own column (indent + 1). The key is converted to UTF-8 for display.
      diag.Error(file, {line, indent + 1}, "unknown key '" + SjisToUtf8Lossy(key) + "'" + DidYouMean(key, keys));
    }
  }
  return p;
}

// Writes a fixed layout. It starts with a 16-byte header: the 5-byte tag plus 11 zeros. Next come
// the screen size, the first-frame flag, the image order padded to 8 bytes and the sound order
// padded to 4 bytes. Then come five settings and a zero word. Last is the title, as a 16-bit
// length followed by its bytes with no terminator.
std::vector<uint8_t> WriteConfig(const Project& p) {
  ByteWriter w;
  w.Raw("VTCFG", 5);
  w.Zeros(11);
  w.U32(uint32_t(p.screen_width));
  w.U32(uint32_t(p.screen_height));
  w.U32(p.show_after_first_frame);
  w.Raw(p.image_order, 4);
  w.Zeros(4);
  w.Raw(p.sound_order, 2);
  w.Zeros(2);
  w.U32(uint32_t(p.script_thread));
  w.U32(p.debug_mode);
  w.U32(p.sound_output);
  w.U32(p.resizable_frame);
  w.U32(p.window_caption);
  w.U32(0);
  w.U16(uint16_t(p.title.size()));
  w.Raw(p.title.data(), p.title.size());
  return w.bytes();
}

}  // namespace vt::vtcom
