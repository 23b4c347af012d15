// The mixer behind every audio device: it keeps the sound buffers, moves their play cursors as
// it consumes them and sums them, with their gains, into interleaved stereo floats at the
// output's rate. A buffer played at the output's rate is copied sample for sample; any other
// rate goes through a windowed-sinc resampler whose low-pass follows the playback ratio, so
// speeding a sound up does not fold its top octave back into the audible band.
//
// Every public call takes the mixer's own lock, so the sound thread may write buffers while the
// device's thread mixes. Devices derive from it and decide when Mix runs: the SDL device from
// its audio callback, the null device as the host's virtual clock advances.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio_device.h"

namespace vt {

// Gain of an attenuation in hundredths of a decibel (0 for -10000 and below).
double GainOfHundredthsDb(int32_t hundredths_db);

// Half-width of the resampling kernel in source frames at ratio 1 (it widens when a buffer is
// played faster than the output rate).
inline constexpr int kResampleHalfWidth = 16;

// Writes a 16-bit stereo WAV file; the header's sizes are patched when it is closed.
class WavCaptureWriter {
 public:
  ~WavCaptureWriter() { Close(); }
  bool Open(const std::string& path, int32_t rate);
  // Appends interleaved stereo floats, clamped to the 16-bit range.
  void Append(const float* stereo, size_t frames);
  void Close();
  bool is_open() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  uint64_t data_bytes_ = 0;
  std::vector<int16_t> scratch_;
};

class AudioMixer : public AudioDevice {
 public:
  explicit AudioMixer(int32_t output_rate);
  ~AudioMixer() override;

  AudioBufferId CreateBuffer(const AudioFormat& format, uint32_t bytes) override;
  void ReleaseBuffer(AudioBufferId id) override;
  bool Write(AudioBufferId id, uint32_t offset, const void* data, uint32_t bytes) override;
  bool Read(AudioBufferId id, uint32_t offset, void* out, uint32_t bytes) override;
  bool GetPlayCursor(AudioBufferId id, uint32_t& cursor) override;
  bool SetVolume(AudioBufferId id, int32_t hundredths_db) override;
  bool SetPan(AudioBufferId id, int32_t pan) override;
  bool SetFrequency(AudioBufferId id, uint32_t hz) override;
  bool Play(AudioBufferId id, bool looping) override;
  bool Stop(AudioBufferId id) override;
  int32_t OutputRate() const override { return output_rate_; }
  void Close() override;

  // Starts writing everything mixed from now on to a 16-bit stereo WAV.
  bool StartCapture(const std::string& path);
  // Mixes `frames` stereo frames into `out` (overwritten), advancing every playing buffer.
  void Mix(float* out, size_t frames);

 protected:
  // Called under the lock at the start of every buffer call: the null device mixes up to the
  // host's clock here, so every cursor the engine reads is current.
  virtual void CatchUpLocked() {}
  void MixLocked(float* out, size_t frames);
  // Before any mixing only: the rate the device settled on.
  void SetOutputRate(int32_t rate) { if (rate > 0) output_rate_ = rate; }
  std::mutex mutex_;

 private:
  struct Buffer;
  Buffer* FindLocked(AudioBufferId id);
  // Runs `change` on buffer `id` under the lock, the device caught up first; false when no such
  // buffer exists.
  template <class Change>
  bool WithBuffer(AudioBufferId id, Change&& change);
  void MixOne(Buffer& b, float* out, size_t frames);
  void Advance(Buffer& b, size_t frames);

  int32_t output_rate_;
  AudioBufferId next_id_ = 1;
  std::unordered_map<AudioBufferId, std::unique_ptr<Buffer>> buffers_;
  WavCaptureWriter capture_;
};

}  // namespace vt
