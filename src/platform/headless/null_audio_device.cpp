// The null audio device: the mixer driven by the host's clock instead of a sound card.
#include "platform/headless/null_audio_device.h"

#include <vector>

#include "platform/audio_mixer.h"
#include "platform/headless/headless_host.h"

namespace vt {
namespace {

class NullAudioDevice : public AudioMixer {
 public:
  NullAudioDevice(Host& host, int32_t rate) : AudioMixer(rate), host_(host) {
    start_us_ = host_.NowMicros();
  }
  ~NullAudioDevice() override { NullAudioDevice::Close(); }

 protected:
  // Mixes every frame whose time has come: frame n is due at start + n / rate seconds.
  void CatchUpLocked() override {
    const uint64_t elapsed = host_.NowMicros() - start_us_;
    const uint64_t due = elapsed * uint64_t(OutputRate()) / 1000000;
    while (mixed_ < due) {
      const size_t n = size_t(std::min<uint64_t>(due - mixed_, 4096));
      scratch_.resize(n * 2);
      MixLocked(scratch_.data(), n);
      mixed_ += n;
    }
  }

 private:
  Host& host_;
  uint64_t start_us_ = 0;
  uint64_t mixed_ = 0;
  std::vector<float> scratch_;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateNullAudioDevice(Host& clock, const AudioDeviceOptions& options) {
  auto device = std::make_unique<NullAudioDevice>(clock, options.rate);
  if (!options.capture_path.empty() && !device->StartCapture(options.capture_path)) return nullptr;
  return device;
}

std::unique_ptr<AudioDevice> HeadlessHost::OpenAudioDevice(const AudioDeviceOptions& options) {
  return CreateNullAudioDevice(*this, options);
}

}  // namespace vt
