// Screen-saver switches: which path a screen-saver build takes for its command line.
#include "bundle/saver_switches.h"

namespace vt {
namespace {

// The engine's own options that take a value (see ParseCommandLine).
bool TakesValue(const std::string& option) {
  // Skipping these options' values keeps them out of the saver arguments, so "--game /p" never
  // reads as a preview switch.
  return option == "--game" || option == "--max-frames" || option == "--watchdog" || option == "--screenshot";
}

// Lower-cases ASCII letters only; every other byte is left as it is.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

}  // namespace

// Returns 0 for an empty text, a bad digit or an overflow, so 0 always means no window. "0x1F"
// with hex allowed gives 31; a bare "0x" is read as decimal and fails at 'x'.
uint64_t ParseWindowId(const std::string& text, bool allow_hex) {
  size_t at = 0;
  int base = 10;
  if (allow_hex && text.size() > 2 && text[0] == '0' && Lower(text[1]) == 'x') {
    at = 2;
    base = 16;
  }
  if (at >= text.size()) return 0;
  uint64_t v = 0;
  for (; at < text.size(); ++at) {
    char c = Lower(text[at]);
    int digit = c >= '0' && c <= '9' ? c - '0' : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return 0;
    // Stops before v * base + digit would pass UINT64_MAX.
    if (v > (UINT64_MAX - uint64_t(digit)) / uint64_t(base)) return 0;  // too long for an id
    v = v * uint64_t(base) + uint64_t(digit);
  }
  return v;
}

SaverRequest ParseSaverSwitches(const std::vector<std::string>& args, const char* env_window) {
  std::vector<std::string> rest;  // the arguments without the engine's own options
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) == 0) {
      if (TakesValue(args[i])) ++i;
      continue;
    }
    rest.push_back(args[i]);
  }
  SaverRequest r;
  // With no saver switch at all, the version box is shown.
  if (rest.empty()) {
    r.action = SaverAction::VersionBox;
    return r;
  }
  const std::string& s = rest[0];
  // Only the second character decides, so "/c", "-C" and "/c:1234" all read as 'c'.
  const char letter = s.size() >= 2 && (s[0] == '/' || s[0] == '-') ? Lower(s[1]) : '\0';
  if (letter == 'c') {
    r.action = SaverAction::VersionBox;
  } else if (letter == 'p' && rest.size() >= 2 && ParseWindowId(rest[1], false) != 0) {
    r.action = SaverAction::Preview;
    r.preview_parent = ParseWindowId(rest[1], false);
  } else if (letter == 'a') {
    r.action = SaverAction::End;
  } else {
    r.action = SaverAction::Run;
    for (size_t i = 0; i < rest.size(); ++i) {
      // "-window-id" may appear anywhere, and the last one wins; the environment value is used
      // only when no nonzero id was given.
      if (rest[i] == "-window-id" && i + 1 < rest.size()) r.draw_window = ParseWindowId(rest[i + 1], true);
    }
    if (r.draw_window == 0 && env_window) r.draw_window = ParseWindowId(env_window, true);
  }
  return r;
}

}  // namespace vt
