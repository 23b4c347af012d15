// The null audio device of headless runs: no sound card; the mixer runs as the host's clock
// advances, so play cursors move with virtual time exactly as they would in real time, and the
// mixed output can be captured to a WAV file.
#pragma once
#include <memory>

#include "platform/audio_output.h"
#include "platform/clock.h"

namespace vt {

class Host;

// `clock` gives the time the cursors follow (the headless host's virtual microseconds).
std::unique_ptr<AudioDevice> CreateNullAudioDevice(Clock& clock, const AudioDeviceOptions& options);

// The headless audio output: null devices following whichever clock the host has when the
// device opens (a test may give the host another clock).
class HeadlessAudioOutput : public AudioOutput {
 public:
  explicit HeadlessAudioOutput(Host& host) : host_(host) {}
  std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioDeviceOptions& options) override;

 private:
  Host& host_;
};

}  // namespace vt
