// veltan-settings: edits the player's settings file "vtcfg.dat" of a game. Without options it
// opens its window; --show prints the settings, --set NAME=VALUE changes them (for scripts and
// machines without a display). The engine starts it for the "/vtcfg" switch.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/version.h"
#include "settings_table.h"
#include "settings_window.h"

namespace {

constexpr char kUsage[] =
    "usage: veltan-settings [--game DIR] [--show] [--set NAME=VALUE]...\n"
    "  without --show or --set: open the settings window\n"
    "  DIR is the game folder holding vtcfg.dat (default: the current folder)\n"
    "       veltan-settings -h | --help | --version\n";

int Fail(const std::string& message, int status = 2) {
  std::fprintf(stderr, "veltan-settings: %s\n", message.c_str());
  return status;
}

void Show(const vt::settings::SettingsWords& words, const std::string& path) {
  using namespace vt::settings;
  std::printf("# %s\n", path.c_str());
  for (const Setting& s : SettingTable()) {
    const int32_t v = ValueOf(words, s);
    std::string choices;
    for (const Choice& c : s.choices) choices += (choices.empty() ? "" : ", ") + std::to_string(c.value) + " " + c.label;
    std::printf("%s = %d  (%s; choices: %s)\n", s.name, v, ChoiceLabel(s, v), choices.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vt::settings;
  std::string folder = ".";
  bool show = false;
  std::vector<std::string> sets;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--game" && i + 1 < argc) folder = argv[++i];
    else if (a == "--show") show = true;
    else if (a == "--set" && i + 1 < argc) sets.push_back(argv[++i]);
    else if (a.rfind("--set=", 0) == 0) sets.push_back(a.substr(6));
    else if (a == "/vtcfg" || a == "/VTCFG") continue;  // how the engine starts us
    else if (a == "--help" || a == "-h") return std::fputs(kUsage, stdout), 0;
    else if (a == "--version") return std::printf("veltan-settings %s\n", vt::kVersion), 0;
    else return Fail("unknown argument '" + a + "'\n" + kUsage);
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return Fail("no game folder " + folder);
  std::string dir = std::filesystem::absolute(folder, ec).lexically_normal().string();
  if (dir.empty() || dir.back() != '/') dir += '/';

  SettingsWords words;
  std::string error;
  if (!LoadSettings(dir, words, error)) return Fail(error, 1);
  if (!sets.empty()) {
    // Every assignment is checked before anything is written.
    for (const std::string& s : sets)
      if (!ApplyAssignment(words, s, error)) return Fail(error);
    if (!SaveSettings(dir, words, error)) return Fail(error, 1);
  }
  if (show) Show(words, SettingsPath(dir));
  if (show || !sets.empty()) return 0;
  // Without a display the window system would fall back to an invisible window nobody can close.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
    return Fail("no display to open the settings window on\n(use --show and --set NAME=VALUE)", 1);
  if (RunSettingsWindow(dir, error) != 0)
    return Fail(error + "\n(without a display, use --show and --set NAME=VALUE)", 1);
  return 0;
}
