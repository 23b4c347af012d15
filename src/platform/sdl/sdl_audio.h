// The real audio output: the mixer feeding SDL's default audio device from its callback.
#pragma once
#include <memory>

#include "platform/audio_output.h"

namespace vt {

// Null when SDL has no audio device to open (the engine then runs silent).
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(const AudioDeviceOptions& options);

class SdlAudioOutput : public AudioOutput {
 public:
  std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioDeviceOptions& options) override;
};

}  // namespace vt
