// The audio output: opens the device the sound engine writes into (platform/audio_device.h).
// No system type here.
#pragma once
#include <memory>

#include "platform/audio_device.h"

namespace vt {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Null when there is no device: the engine then runs silent.
  virtual std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioDeviceOptions& options) = 0;
};

}  // namespace vt
