// The real audio output: the mixer feeding SDL's default audio device from its callback.
#pragma once
#include <memory>

#include "platform/audio_device.h"

namespace vt {

// Null when SDL has no audio device to open (the engine then runs silent).
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(const AudioDeviceOptions& options);

}  // namespace vt
