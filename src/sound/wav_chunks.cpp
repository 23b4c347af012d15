// The RIFF walk for WAV files. Chunks follow each other at their size rounded up to an even
// number of bytes; the walk stays inside both the RIFF size and the file.
#include "sound/wav_chunks.h"
#include "sound/sound_failures.h"

#include <algorithm>
#include <cstring>


namespace vt {
namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

int ParseWav(const uint8_t* data, size_t size, WavInfo& out) {
  out = WavInfo{};
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0) return kSoundWavNotRiff;
  if (std::memcmp(data + 8, "WAVE", 4) != 0) return kSoundWavNotWave;
  // The walk ends at the RIFF size or at the end of the file, whichever comes first.
  const uint64_t riff_end = std::min<uint64_t>(uint64_t(Le32(data + 4)) + 8, size);
  if (riff_end < 20 || std::memcmp(data + 12, "fmt ", 4) != 0) return kSoundWavNoFormat;
  const uint64_t fmt_size = Le32(data + 16);
  const uint64_t fmt_at = 20;
  bool have_data = false;
  uint64_t at = fmt_at + fmt_size + (fmt_size & 1);
  while (at + 8 <= riff_end) {
    const uint64_t chunk = Le32(data + at + 4);
    if (std::memcmp(data + at, "data", 4) == 0) {
      out.data_offset = size_t(at + 8);
      // A data size beyond the file (a capture cut short, or a streaming writer's placeholder)
      // keeps the bytes that exist.
      out.data_size = size_t(std::min<uint64_t>(chunk, size - (at + 8)));
      have_data = true;
      break;
    }
    at += 8 + chunk + (chunk & 1);
  }
  if (!have_data) return kSoundWavNoData;
  if (fmt_size < 2 || fmt_at + 2 > size) return kSoundWavBadFormat;
  out.tag = Le16(data + fmt_at);
  if (out.tag != 1) return kSoundWavNotPcm;
  if (fmt_size < 14 || fmt_at + 14 > size) return kSoundWavBadFormat;
  out.channels = Le16(data + fmt_at + 2);
  out.rate = Le32(data + fmt_at + 4);
  out.average_bytes = Le32(data + fmt_at + 8);
  out.block_align = Le16(data + fmt_at + 12);
  out.bits = (fmt_size >= 16 && fmt_at + 16 <= size) ? Le16(data + fmt_at + 14) : 0;
  return 0;
}

}  // namespace vt
