// The null audio device of headless runs: no sound card; the mixer runs as the host's clock
// advances, so play cursors move with virtual time exactly as they would in real time, and the
// mixed output can be captured to a WAV file.
#pragma once
#include <memory>

#include "platform/audio_device.h"

namespace vt {

class Host;

// `clock` gives the time the cursors follow (the headless host's virtual microseconds).
std::unique_ptr<AudioDevice> CreateNullAudioDevice(Host& clock, const AudioDeviceOptions& options);

}  // namespace vt
