// The command line of a screen-saver build. The switch is the first argument that is not one
// of the engine's own "--" options: a slash or minus sign and a letter in any case. None, or
// "c": the version box; "p" with a window id in decimal as the next argument: the preview in
// that window; "a": end at once; anything else ("s" from the system): run the saver. The
// conventions of X11 saver daemons ride on "anything else": "-root" runs over the whole
// desktop, "-window-id ID" (or XSCREENSAVER_WINDOW in the environment) draws into that window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

enum class SaverAction { VersionBox, Preview, End, Run };

struct SaverRequest {
  SaverAction action = SaverAction::Run;
  uint64_t preview_parent = 0;  // Preview: the window to draw the preview in
  uint64_t draw_window = 0;     // Run: an existing window to draw into (0: a window of our own)
};

// `env_window` is the value of XSCREENSAVER_WINDOW (null when unset).
SaverRequest ParseSaverSwitches(const std::vector<std::string>& args, const char* env_window);

// A window id written in decimal, or in hexadecimal after "0x" when `allow_hex`; 0 when the
// text is not one.
uint64_t ParseWindowId(const std::string& text, bool allow_hex);

}  // namespace vt
