// The conversions from the script's 0-256 volume, 0-512 pan and 0-512 frequency to what the
// audio device takes. Volume follows a square law: v/256 of full scale in level is (v/256)^2 in
// amplitude, 4000·log10(v/256) hundredths of a decibel.
#pragma once
#include <cstdint>

namespace vt {

// Hundredths of a decibel for a level 0 ... 256 (-10000 for 0 and below, 0 for 256 and above).
int32_t LevelToHundredthsDb(int64_t level);
// The device pan for 0 (full left) ... 256 (centre) ... 512 (full right); outside: centre.
int32_t PanToDevicePan(int32_t pan);
// Frames per second for a file rate and a frequency setting 0 ... 512 (256 = the file's own
// rate; outside the range counts as 256): half speed at 0, one and a half times at 512.
uint32_t FrequencyToRate(int32_t rate, int32_t frequency);

}  // namespace vt
