// The host's audio output as the sound engine sees it: per-sound ring buffers of PCM with a play
// cursor that the mixer moves, a volume in hundredths of a decibel, a pan, a playback rate, and
// play/stop with or without looping. The sound thread writes each buffer ahead of its cursor;
// one mixer sums every playing buffer into the device's stereo output. No system type here.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace vt {

// PCM layout of one sound buffer: 8-bit unsigned or 16-bit signed little-endian samples,
// interleaved, one or two channels.
struct AudioFormat {
  int32_t channels = 2;
  int32_t rate = 44100;
  int32_t bits = 16;
  int32_t block_align() const { return channels * bits / 8; }
};

// What the engine asks of the output when it opens it.
struct AudioDeviceOptions {
  std::string capture_path;  // host path of a 16-bit stereo WAV to write the mixed output to
  int32_t rate = 44100;      // wanted output rate (a real device may choose its own)
};

using AudioBufferId = int32_t;  // 0 = none

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // A silent, stopped buffer of `bytes` bytes (a whole number of frames); 0 when the format is
  // not one a buffer can hold (channels 1-2, 8 or 16 bits, 1 Hz to 384 kHz) or memory runs out.
  virtual AudioBufferId CreateBuffer(const AudioFormat& format, uint32_t bytes) = 0;
  virtual void ReleaseBuffer(AudioBufferId id) = 0;
  // Copies `bytes` bytes into the ring at `offset`, wrapping at its end. False for an unknown
  // buffer or a range larger than the ring.
  virtual bool Write(AudioBufferId id, uint32_t offset, const void* data, uint32_t bytes) = 0;
  // Reads `bytes` bytes at `offset` (wrapping); false for an unknown buffer.
  virtual bool Read(AudioBufferId id, uint32_t offset, void* out, uint32_t bytes) = 0;
  // The byte offset of the next frame the mixer will read (frame aligned).
  virtual bool GetPlayCursor(AudioBufferId id, uint32_t& cursor) = 0;
  // Attenuation in hundredths of a decibel, -10000 (silence) ... 0.
  virtual bool SetVolume(AudioBufferId id, int32_t hundredths_db) = 0;
  // -10000 (right silent) ... 0 (centre) ... 10000 (left silent), in hundredths of a decibel.
  virtual bool SetPan(AudioBufferId id, int32_t pan) = 0;
  // Frames per second the buffer is played at (the mixer resamples to the output's rate).
  virtual bool SetFrequency(AudioBufferId id, uint32_t hz) = 0;
  virtual bool Play(AudioBufferId id, bool looping) = 0;
  virtual bool Stop(AudioBufferId id) = 0;

  // The output's frames per second.
  virtual int32_t OutputRate() const = 0;
  // Finishes the capture file, if any (also done by the destructor).
  virtual void Close() {}
};

}  // namespace vt
