// The question a window's close button asks in close mode 1: "end the game?", in the game's
// language (English when the game's message file is English, else Japanese).
#pragma once
#include <string>

namespace vt {

struct Engine;

// Shows the cursor and asks, with `caption_utf8` as the box's caption. True when the player
// answered yes.
bool AskToEndGame(Engine& e, const std::string& caption_utf8);

}  // namespace vt
