// SOUND, SOUND_DELETE and SOUND_INFO: the script side of the sound engine.
#pragma once

namespace vt {

struct Engine;

int SoundCommand(Engine& e);
int SoundDeleteCommand(Engine& e);
int SoundInfoCommand(Engine& e);

}  // namespace vt
