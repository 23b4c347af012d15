// The version (one for the engine and its tools), and the help text of the engine's command line.
#include "app/build_info.h"

#include "common/sjis.h"
#include "common/version.h"

namespace vt {

// Returns the constant from common/version.h, so every caller gets the same text.
const char* EngineVersion() { return kVersion; }

// main.cpp prints this text's part up to the first newline after a command-line error. The usage
// line must stay first and on one line.
std::string EngineUsageText() {
  return "usage: veltan [--game DIR] [options]\n"
         "Runs the compiled game in DIR (default: the executable's folder).\n"
         "\n"
         "  --game DIR                the game folder (vtbin/ written by vtcom, or .vpf packs)\n"
         "  --headless                no window, no sound card, a virtual clock\n"
         "  --max-frames N            end after N frames (exit status 3)\n"
         "  --screenshot FRAME:FILE   write frame FRAME's screen to FILE (PNG); repeatable\n"
         "  --watchdog SECONDS        report a script that runs SECONDS in one frame (0: off)\n"
         "  --input-script FILE       play the timed input events of FILE\n"
         "  --record-input FILE       record every input event into FILE\n"
         "  --audio-capture FILE.wav  record the mixed sound into FILE.wav\n"
         "  --watch                   development layout: recompile and restart on source changes\n"
         "  --report                  print the environment report and end\n"
         "  --info-txt                a headless debug run writes info.txt too (a window always does)\n"
         "  /info                     show the licence notices and end\n"
         "  /vtcfg                    start the settings program and end\n"
         "  -h, --help                show this text and end\n"
         "  --version                 show the version and end\n"
         "\n"
         "A game folder is made with: vtcom PROJECT_DIR -o GAME_DIR. See docs/cli.md.\n";
}

// args[0] is the program name and is skipped. The scan runs left to right and the first help or
// version switch decides, so "--version --help" prints the version. A value-taking option at the
// very end just ends the loop.
bool InformationRequest(const std::vector<std::string>& args, std::string& out) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A value of an option that takes one is not a switch ("--game -h" names a folder).
    if (EqualsIgnoreAsciiCase(a, "--game") || EqualsIgnoreAsciiCase(a, "--max-frames") ||
        EqualsIgnoreAsciiCase(a, "--screenshot") || EqualsIgnoreAsciiCase(a, "--watchdog") ||
        EqualsIgnoreAsciiCase(a, "--input-script") || EqualsIgnoreAsciiCase(a, "--record-input") ||
        EqualsIgnoreAsciiCase(a, "--audio-capture")) {
      ++i;
      continue;
    }
    if (EqualsIgnoreAsciiCase(a, "--help") || EqualsIgnoreAsciiCase(a, "-h")) {
      out = EngineUsageText();
      return true;
    }
    if (EqualsIgnoreAsciiCase(a, "--version")) {
      // Builds "veltan " plus the version and a newline, for example "veltan 0.1.0\n".
      out = std::string("veltan ") + EngineVersion() + "\n";
      return true;
    }
  }
  // False when no help or version switch was found, so normal start-up goes on.
  return false;
}

}  // namespace vt
