// Volume, pan and frequency conversions for the audio device.
#include "sound/sound_levels.h"

#include <algorithm>
#include <cmath>

namespace vt {

// Level 128 gives 4000·log10(0.5) ≈ -1204; the clamp caps levels above 256 at 0.
int32_t LevelToHundredthsDb(int64_t level) {
  if (level <= 0) return -10000;
  double db = 4000.0 * std::log10(double(level) / 256.0);
  return int32_t(std::clamp(db, -10000.0, 0.0));
}

int32_t PanToDevicePan(int32_t pan) {
  if (pan < 0 || pan > 512) return 0;
  // Mirrors the right half onto the left, so pan 384 gives m = 128, attenuation -1204, returned
  // negated as 1204.
  const int32_t m = pan <= 256 ? pan : 512 - pan;
  const int32_t a = LevelToHundredthsDb(m);
  return pan <= 256 ? a : -a;
}

uint32_t FrequencyToRate(int32_t rate, int32_t frequency) {
  if (frequency < 0 || frequency > 512) frequency = 256;
  // Frequency 512 at rate 44100: 44100 + 256·22050/256 = 66150; the max keeps the result at least
  // 1.
  const int64_t hz = int64_t(rate) + int64_t(frequency - 256) * (rate / 2) / 256;
  return uint32_t(std::max<int64_t>(hz, 1));
}

}  // namespace vt
