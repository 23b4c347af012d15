// Start-up of single-file games and screen-saver builds: finding the game data appended to the
// executable, answering a saver build's command-line switches, and the run-time changes of
// saver mode.
#pragma once
#include <cstdint>
#include <string>

namespace vt {

struct Engine;

// Reads this executable's image size and looks for the block after it. 0 to go on (with the
// resource lookup switched to the appended pack when one is there), -1 after a message saying
// the appended data is damaged.
int DetectEmbeddedData(Engine& e);
// The same for a given file and image size (tests, and a tool that checks a bundle).
int DetectEmbeddedDataAt(Engine& e, const std::string& path, uint32_t image_size);
// Only for a screen-saver build: 0 to continue start-up, 1 when the run ends here (version box,
// preview, the "a" switch).
int HandleScreenSaverSwitches(Engine& e);
// Saver mode after the project configuration is read: the logical screen takes the desktop's
// size, the window stays on top and the desktop's saver is never held off.
void ApplyScreenSaverMode(Engine& e);

}  // namespace vt
