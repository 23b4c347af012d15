// The null audio device: the mixer driven by the host's clock instead of a sound card.
#include "platform/headless/null_audio_device.h"

#include <vector>

#include "platform/audio_mixer.h"
#include "platform/host.h"

namespace vt {
namespace {

class NullAudioDevice : public AudioMixer {
 public:
  NullAudioDevice(Clock& clock, int32_t rate) : AudioMixer(rate), clock_(clock) {
    start_us_ = clock_.NowMicros();
  }
  ~NullAudioDevice() override { NullAudioDevice::Close(); }

 protected:
  // Mixes every frame whose time has come: frame n is due at start + n / rate seconds.
  void CatchUpLocked() override {
    const uint64_t elapsed = clock_.NowMicros() - start_us_;
    const uint64_t due = elapsed * uint64_t(OutputRate()) / 1000000;
    while (mixed_ < due) {
      const size_t n = size_t(std::min<uint64_t>(due - mixed_, 4096));
      scratch_.resize(n * 2);
      MixLocked(scratch_.data(), n);
      mixed_ += n;
    }
  }

 private:
  Clock& clock_;
  uint64_t start_us_ = 0;
  uint64_t mixed_ = 0;
  std::vector<float> scratch_;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateNullAudioDevice(Clock& clock, const AudioDeviceOptions& options) {
  auto device = std::make_unique<NullAudioDevice>(clock, options.rate);
  if (!options.capture_path.empty() && !device->StartCapture(options.capture_path)) return nullptr;
  return device;
}

std::unique_ptr<AudioDevice> HeadlessAudioOutput::OpenAudioDevice(const AudioDeviceOptions& options) {
  return CreateNullAudioDevice(host_.clock(), options);
}

}  // namespace vt
