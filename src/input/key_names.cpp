// The key names input scripts use, and their virtual-key codes.
#include <array>
#include <cctype>
#include <string>

#include "input/input_script.h"

namespace vt {
namespace {

// Pairs a virtual-key code with the lower-case name scripts write. KeyCodeOfName compares against
// a lower-cased copy of its input, so a name here with a capital letter could never match.
struct KeyName {
  int code;
  const char* name;
};

// Named keys whose names do not follow from their codes. Both lookups search this table before the
// generated names.
constexpr KeyName kNames[] = {
    {8, "backspace"},     {9, "tab"},           {13, "enter"},       {16, "shift"},
    {17, "ctrl"},         {18, "alt"},          {19, "pause"},       {20, "capslock"},
    {27, "escape"},       {32, "space"},        {33, "page_up"},     {34, "page_down"},
    {35, "end"},          {36, "home"},         {37, "left"},        {38, "up"},
    {39, "right"},        {40, "down"},         {44, "print_screen"}, {45, "insert"},
    {46, "delete"},       {47, "help"},         {106, "num_multiply"}, {107, "num_plus"},
    {108, "num_separator"}, {109, "num_minus"}, {110, "num_period"}, {111, "num_divide"},
    {144, "numlock"},     {145, "scrolllock"},  {160, "lshift"},     {161, "rshift"},
    {162, "lctrl"},       {163, "rctrl"},       {164, "lalt"},       {165, "ralt"},
    {186, "semicolon"},   {187, "equals"},      {188, "comma"},      {189, "minus"},
    {190, "period"},      {191, "slash"},       {192, "grave"},      {219, "lbracket"},
    {220, "backslash"},   {221, "rbracket"},    {222, "apostrophe"}, {226, "intl_backslash"},
};

// Digits, letters, the number pad's digits and F1-F24 follow their codes.
std::string GeneratedName(int code) {
  if (code >= '0' && code <= '9') return std::string(1, char(code));
  if (code >= 'A' && code <= 'Z') return std::string(1, char(code - 'A' + 'a'));
  // Example: code 99 gives "num3", since the number pad's digits start at 96.
  if (code >= 96 && code <= 105) return "num" + std::to_string(code - 96);
  // The offset is 111, so 112 gives "f1" and 135 gives "f24".
  if (code >= 112 && code <= 135) return "f" + std::to_string(code - 111);
  // The empty string means "no name", and both lookups skip it.
  return {};
}

}  // namespace

// Matching ignores case, so "Enter" and "ENTER" both give 13. The table is tried first, then every
// code from 1 to 255 by its generated name. An unknown or empty name gives 0.
int KeyCodeOfName(std::string_view name) {
  std::string lower(name);
  // The byte goes to tolower as uint8_t because a negative char value there is undefined
  // behaviour.
  for (char& c : lower) c = char(std::tolower(uint8_t(c)));
  for (const KeyName& k : kNames)
    if (lower == k.name) return k.code;
  for (int code = 1; code < 256; ++code) {
    std::string g = GeneratedName(code);
    if (!g.empty() && g == lower) return code;
  }
  return 0;
}

std::string_view KeyNameOfCode(int code) {
  for (const KeyName& k : kNames)
    if (k.code == code) return k.name;
  // Generated names live in a table built once.
  static const std::array<std::string, 256> generated = [] {
    // Built on first use. Every returned view points into this static array or at a string
    // literal, so the views stay valid.
    std::array<std::string, 256> t;
    for (int c = 0; c < 256; ++c) t[size_t(c)] = GeneratedName(c);
    return t;
  }();
  // Codes outside 1-255, and codes with no name, give an empty view.
  return code > 0 && code < 256 ? std::string_view(generated[size_t(code)]) : std::string_view();
}

}  // namespace vt
