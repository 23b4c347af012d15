// The player's settings file "vtcfg.dat": 32 little-endian 32-bit words, of which the engine
// reads words 0-10. The table names each setting the program offers, its word and its choices;
// every other word is kept as it was found.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt::settings {

inline constexpr size_t kWordCount = 32;
using SettingsWords = std::array<int32_t, kWordCount>;

struct Choice {
  int32_t value;      // what --set takes and --show prints
  const char* label;  // what it means
};

struct Setting {
  const char* name;
  const char* title;  // the window's row caption
  int word;
  std::vector<Choice> choices;
  // The word a choice is stored as (most store the value itself).
  int32_t (*to_word)(int32_t value) = nullptr;
  int32_t (*from_word)(int32_t word) = nullptr;
};

const std::vector<Setting>& SettingTable();
const Setting* FindSetting(std::string_view name);

// The words of a file that is not there: what the engine does without one.
SettingsWords DefaultWords();
// The file's words; the words a shorter file lacks are 0, as the engine reads them.
SettingsWords WordsFromBytes(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> BytesFromWords(const SettingsWords& words);

// The value of a setting in `words`; a word outside its choices reads as the engine treats it
// (it keeps its default), so the value is then the default choice.
int32_t ValueOf(const SettingsWords& words, const Setting& s);
void SetValue(SettingsWords& words, const Setting& s, int32_t value);
const char* ChoiceLabel(const Setting& s, int32_t value);

// "NAME=VALUE" into `words`; false with a message naming what is wrong.
bool ApplyAssignment(SettingsWords& words, std::string_view assignment, std::string& error);

// The settings file of a game folder (host path ending in "/").
std::string SettingsPath(const std::string& folder);
// Reads it (absent: the defaults). False with a message when it exists but cannot be read.
bool LoadSettings(const std::string& folder, SettingsWords& words, std::string& error);
// Writes it whole, replacing the old file only once the new one is complete.
bool SaveSettings(const std::string& folder, const SettingsWords& words, std::string& error);

}  // namespace vt::settings
