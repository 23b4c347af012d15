// The texts the compiler ships with a game: one message per error code the engine reports
// ("vtbin\vte.vbn"), and the 37 runtime-library error texts of "vtbin\vtc.vbn".
#pragma once
#include <cstdint>
#include <vector>

namespace vt::vtcom {

struct ErrorText {
  int32_t code;
  const char* text;  // printf-style, ASCII (therefore also CP932)
};

const std::vector<ErrorText>& EngineErrorTexts();
// Texts for the errno values 0..36, indexed by the value.
const std::vector<const char*>& ErrnoTexts();

}  // namespace vt::vtcom
