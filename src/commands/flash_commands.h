// FLASH, FLASH_CLOSE and FLASH_INFO: one Flash movie in a window over the main window. No
// player exists on this platform: the movie's header gives its frame count, rate and stage, and
// its timeline runs on the engine's clock; a player program named in the user's settings is
// started with the file as well.
#pragma once
#include <cstdint>

namespace vt {

struct Engine;

int FlashCommand(Engine& e);
int FlashCloseCommand(Engine& e);
int FlashInfoCommand(Engine& e);

// The Flash movie's current frame (0-based) and whether it is still playing, at `now_ms`.
int64_t FlashCurrentFrame(const Engine& e, uint32_t now_ms);
bool FlashPlaying(const Engine& e, uint32_t now_ms);

}  // namespace vt
