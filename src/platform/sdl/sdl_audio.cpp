// The mixer behind SDL's default audio device. SDL asks for float stereo at the wanted rate and
// may give another rate; the mixer then resamples every buffer to the rate the device runs at.
// The callback runs on SDL's audio thread and takes the mixer's lock; a capture file receives
// exactly what was handed to the device.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#ifdef __linux__
#include <dlfcn.h>
#endif

#include <cstdio>

#include "platform/audio_mixer.h"

namespace vt {
namespace {

// ALSA writes every failure of its own straight to stderr ("ALSA lib ..."): probing a machine
// without a sound card prints eight such lines. Its error hook is pointed at a quiet handler in
// the copy of the library SDL itself loads at run time (nothing is linked against it); the
// engine then says once that it runs without sound. The handle is kept so the library, and
// with it the hook, stays in place.
#ifdef __linux__
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsaErrors() {
  static void* const alsa = dlopen("libasound.so.2", RTLD_LAZY);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
}
#else
void QuietAlsaErrors() {}
#endif

class SdlAudioDevice : public AudioMixer {
 public:
  explicit SdlAudioDevice(int32_t rate) : AudioMixer(rate) {}
  ~SdlAudioDevice() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  static void Callback(void* self, Uint8* stream, int len) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    d->Mix(reinterpret_cast<float*>(stream), size_t(len) / (2 * sizeof(float)));
  }

  using AudioMixer::SetOutputRate;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(const AudioDeviceOptions& options) {
  QuietAlsaErrors();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  auto device = std::make_unique<SdlAudioDevice>(options.rate > 0 ? options.rate : 44100);
  device->subsystem_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = device->OutputRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = SdlAudioDevice::Callback;
  want.userdata = device.get();
  // The device may run at another rate; format and channels stay as asked (SDL converts).
  device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device->device_ == 0) return nullptr;
  // The device starts paused: no callback runs before the rate is settled.
  device->SetOutputRate(have.freq);
  if (!options.capture_path.empty() && !device->StartCapture(options.capture_path))
    std::fprintf(stderr, "veltan: cannot write the audio capture %s\n", options.capture_path.c_str());
  SDL_PauseAudioDevice(device->device_, 0);
  return device;
}

std::unique_ptr<AudioDevice> SdlAudioOutput::OpenAudioDevice(const AudioDeviceOptions& options) {
  return OpenSdlAudioDevice(options);
}

}  // namespace vt
