// The RIFF chunk walk over a WAV file held in memory: finds the "fmt " and "data" chunks and
// reads the PCM format. No length field is trusted beyond the bytes that exist.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vt {

struct WavInfo {
  uint16_t tag = 0, channels = 0;
  uint32_t rate = 0, average_bytes = 0;
  uint16_t block_align = 0, bits = 0;
  size_t data_offset = 0, data_size = 0;  // inside the file; the size is cut to what exists
};

// 0, or the code of the first fault (sound/sound_failures.h: kSoundWavNotRiff, kSoundWavNotWave,
// kSoundWavNoFormat, kSoundWavNoData, kSoundWavNotPcm, kSoundWavBadFormat).
int ParseWav(const uint8_t* data, size_t size, WavInfo& out);

}  // namespace vt
