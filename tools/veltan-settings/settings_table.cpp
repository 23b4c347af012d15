// The settings the program offers and the file's words: names, choices, and reading and
// writing "vtcfg.dat" in its layout.
#include "settings_table.h"

#include <charconv>
#include <cstring>

#include "common/bytes.h"
#include "platform/files.h"
#include "resources/resource.h"

namespace vt::settings {
namespace {

// Rendering threads: the engine takes word 4 = 0 as one thread and anything else as two.
int32_t ThreadsToWord(int32_t threads) { return threads == 1 ? 0 : 2; }
// With ThreadsToWord the stored word is always 0 or 2. Any nonzero word read back counts as two
// threads; for example, 5 gives 2.
int32_t ThreadsFromWord(int32_t word) { return word == 0 ? 1 : 2; }

}  // namespace

// Built on the first call and returned by reference. Each entry gives its word index, its allowed
// values and, for threads only, converters between value and word. Words no entry names are still
// loaded and written back unchanged.
const std::vector<Setting>& SettingTable() {
  static const std::vector<Setting> table = {
      {"render_mode", "Drawing", 8,
       {{0, "GPU, bicubic"}, {1, "GPU, sharp bilinear"}, {2, "processor, bilinear"}, {3, "processor, nearest"}}},
      {"fullscreen_mode", "Full screen", 6, {{0, "switch the display mode"}, {1, "keep the desktop mode"}}},
      {"fullscreen_scaling", "Full-screen scaling", 7,
       {{0, "fit, keep aspect"}, {1, "fill, keep aspect (edges cut)"}, {2, "stretch"}, {3, "no scaling"}}},
      {"movie_player", "Movie player", 0, {{0, "basic"}, {1, "standard"}}},
      {"processor_threads", "Rendering threads", 4, {{1, "1"}, {2, "2"}}, ThreadsToWord, ThreadsFromWord},
      {"allow_sse", "Vector kernels (SSE)", 2, {{0, "off"}, {1, "on"}}},
      {"allow_sse2", "Wide vector kernels (SSE2+)", 3, {{0, "off"}, {1, "on"}}},
      {"double_click_to_game", "Title double-click to game", 9, {{0, "off"}, {1, "on"}}},
      {"option_10", "Game option 10", 10, {{0, "off"}, {1, "on"}}},
  };
  return table;
}

// Exact, case-sensitive match on the name; returns nullptr for an unknown name.
const Setting* FindSetting(std::string_view name) {
  for (const Setting& s : SettingTable())
    if (name == s.name) return &s;
  return nullptr;
}

// The words used when no file exists; all others are 0.
SettingsWords DefaultWords() {
  SettingsWords w{};
  w[0] = 1;  // movie player: standard
  w[2] = 1;
  w[3] = 1;
  w[4] = 2;  // two rendering threads
  return w;
}

SettingsWords WordsFromBytes(const std::vector<uint8_t>& bytes) {
  SettingsWords w{};  // as the engine reads a short file: the missing words are 0
  // Only whole 4-byte words are read. A 10-byte file fills words 0 and 1 and drops its last two
  // bytes.
  for (size_t i = 0; i < kWordCount && (i + 1) * 4 <= bytes.size(); ++i) w[i] = LoadI32(bytes.data() + i * 4);
  return w;
}

std::vector<uint8_t> BytesFromWords(const SettingsWords& words) {
  // Always writes all kWordCount words, whatever the length of the file that was read.
  std::vector<uint8_t> out(kWordCount * 4);
  for (size_t i = 0; i < kWordCount; ++i) StoreU32(out.data() + i * 4, uint32_t(words[i]));
  return out;
}

int32_t ValueOf(const SettingsWords& words, const Setting& s) {
  const int32_t word = words[size_t(s.word)];
  const int32_t value = s.from_word ? s.from_word(word) : word;
  // A stored value outside the choices falls back to the default. For example, render_mode with
  // word 8 = 7 shows 0.
  for (const Choice& c : s.choices)
    if (c.value == value) return value;
  const int32_t fallback = DefaultWords()[size_t(s.word)];
  return s.from_word ? s.from_word(fallback) : fallback;
}

void SetValue(SettingsWords& words, const Setting& s, int32_t value) {
  // No check is done here; ApplyAssignment accepts only listed choices before calling this.
  words[size_t(s.word)] = s.to_word ? s.to_word(value) : value;
}

const char* ChoiceLabel(const Setting& s, int32_t value) {
  for (const Choice& c : s.choices)
    if (c.value == value) return c.label;
  return "?";
}

bool ApplyAssignment(SettingsWords& words, std::string_view text, std::string& error) {
  // Splits at the first '='. The value must parse whole as a decimal int32 and be one of the
  // setting's choices, so "render_mode=2x", "render_mode=" and "render_mode=9" are refused.
  // "processor_threads=1" stores ThreadsToWord(1) = 0.
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos) {
    error = "expected NAME=VALUE, not '" + std::string(text) + "'";
    return false;
  }
  const std::string_view name = text.substr(0, eq), value = text.substr(eq + 1);
  const Setting* s = FindSetting(name);
  if (!s) {
    error = "unknown setting '" + std::string(name) + "' (known:";
    for (const Setting& k : SettingTable()) error += std::string(" ") + k.name;
    error += ")";
    return false;
  }
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
  bool known = ec == std::errc() && end == value.data() + value.size() && !value.empty();
  if (known) {
    known = false;
    for (const Choice& c : s->choices) known = known || c.value == v;
  }
  if (!known) {
    error = std::string(s->name) + " takes";
    for (const Choice& c : s->choices) error += " " + std::to_string(c.value) + " (" + c.label + ")";
    error += ", not '" + std::string(value) + "'";
    return false;
  }
  SetValue(words, *s, v);
  return true;
}

std::string SettingsPath(const std::string& folder) {
  const std::string found = FindLooseFile(folder, "vtcfg.dat");
  // The folder is joined directly, so it must end in a separator; main appends '/'.
  return found.empty() ? folder + "vtcfg.dat" : found;
}

bool LoadSettings(const std::string& folder, SettingsWords& words, std::string& error) {
  const std::string found = FindLooseFile(folder, "vtcfg.dat");
  // Defaults come first, so a missing file returns true with defaults, and a read failure also
  // leaves defaults. A file that is read replaces every word, so its missing words become 0.
  words = DefaultWords();
  if (found.empty()) return true;
  std::vector<uint8_t> bytes;
  // The engine reads the first 128 bytes; nothing longer belongs to the file.
  if (ReadWholeFile(found, bytes, 1 << 20) != FileReadResult::Ok) {
    error = "cannot read " + found;
    return false;
  }
  words = WordsFromBytes(bytes);
  return true;
}

bool SaveSettings(const std::string& folder, const SettingsWords& words, std::string& error) {
  const std::string path = SettingsPath(folder);
  // Writes to the file found by SettingsPath, or else to folder + "vtcfg.dat". The error text adds
  // the system message for the returned code.
  const int err = WriteFileAtomically(path, BytesFromWords(words));
  if (err != 0) {
    error = "cannot write " + path + ": " + std::strerror(err);
    return false;
  }
  return true;
}

}  // namespace vt::settings
