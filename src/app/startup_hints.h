// One-line English hints for the common start-up failures, printed on standard error before
// the fixed message (which names only the missing file, in Japanese: no message file is loaded
// yet): no compiled game in the folder, a
// folder that does not exist, the vtbin folder given in place of its parent, packs without
// the game.
#pragma once
#include <string>

namespace vt {

struct Engine;

// The hint for a start-up that ended because a file was missing ("" when none applies). Reads
// the game folder, so call it after the pack directory was built.
std::string StartupHint(const Engine& e);

// Prints "veltan: hint: ..." when the game's configuration is nowhere to be found, before the
// engine reports the missing file. True when a hint was printed.
bool PrintStartupHint(const Engine& e);

// Every --screenshot whose frame the run never reached: one warning each, so that a missing
// picture is never a mystery.
void WarnUntakenScreenshots(const Engine& e);

}  // namespace vt
