// The silent clip: a short WAV of zeros the root sound channel loops for the whole run, so the
// output never starts from a stopped device.
#include "sound/sound.h"

#include <cstring>

namespace vt {

std::vector<uint8_t> SilentClip() {
  std::vector<uint8_t> clip(1930, 0);
  uint8_t* p = clip.data();
  auto put32 = [](uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
  };
  auto put16 = [](uint8_t* at, uint16_t v) { at[0] = uint8_t(v); at[1] = uint8_t(v >> 8); };
  std::memcpy(p, "RIFF", 4);
  put32(p + 4, 1930 - 8);
  std::memcpy(p + 8, "WAVEfmt ", 8);
  put32(p + 16, 18);
  put16(p + 20, 1);       // PCM
  put16(p + 22, 2);       // stereo
  put32(p + 24, 44100);
  put32(p + 28, 176400);
  put16(p + 32, 4);
  put16(p + 34, 16);
  put16(p + 36, 0);       // no extra format bytes
  std::memcpy(p + 38, "fact", 4);
  put32(p + 42, 4);
  put32(p + 46, 468);     // frames in the data chunk
  std::memcpy(p + 50, "data", 4);
  put32(p + 54, 1872);
  return clip;
}

}  // namespace vt
