// The texts the compiler ships with a game: one message per error code the engine reports
// ("vtbin\vte.vbn"), and the 37 runtime-library error texts of "vtbin\vtc.vbn".
#pragma once
#include <cstdint>
#include <map>
#include <vector>

namespace vt::vtcom {

struct ErrorText {
  int32_t code;
  const char* text;  // printf-style, ASCII (therefore also CP932)
};

// The English texts of the error list's codes that the file carries, in number order; the
// default language. Each names its code so a player's report identifies the fault.
const std::vector<ErrorText>& EngineErrorTexts();
// The Japanese texts by code (UTF-8, CP932 in the file), chosen with `messages = japanese` in
// the project file; the same codes and conversions as the English ones.
const std::map<int32_t, const char*>& JapaneseErrorTexts();

// The placeholders of the array-index report that the engine fills when it reports the error
// (docs/language.md): the array, the index that was given, the size of that dimension.
inline constexpr const char* kArrayIndexPlaceholders[] = {"%ARRAY%", "%INDEX%", "%SIZE%"};
// Texts for the errno values 0..36, indexed by the value.
const std::vector<const char*>& ErrnoTexts();

}  // namespace vt::vtcom
