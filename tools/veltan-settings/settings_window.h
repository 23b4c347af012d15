// The settings window: the settings and their choices drawn with the engine's own glyphs in a
// small window, changed with the keyboard or the mouse, and saved on request.
#pragma once
#include <string>

namespace vt::settings {

// Shows the window for the game folder `folder` (host path ending in "/") until the player
// saves or closes it. 0 saved or closed, 1 when no window can be made (`error` says why).
int RunSettingsWindow(const std::string& folder, std::string& error);

}  // namespace vt::settings
