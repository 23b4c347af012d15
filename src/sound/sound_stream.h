// Stream decoding of one sound: opening its Ogg Vorbis or WAV data (format, duration, buffers),
// positioning it at a time in milliseconds, and producing one second of PCM at a time with its
// loops, end position and leading silence. All functions run under the sound lock.
#pragma once
#include <cstdint>

#include "sound/sound_state.h"

namespace vt {

class AudioDevice;

// 0 or a negative code. Sets duration, end_pos, the format and sizes, allocates the decode and
// carry buffers and, when `device` is given, creates the sound's device buffer.
int OpenStream(SoundRecord& r, AudioDevice* device);
// Positions the decoder for a play starting at `ms` (negative: that much leading silence).
int SeekStream(SoundRecord& r, int64_t ms);
// Leaves one half (bytes_per_second bytes) of PCM at the start of decode_buffer; returns the
// bytes produced or a negative code.
int64_t FillHalf(SoundRecord& r);
// The decoder's byte position of the current play (what the next FillHalf starts from).
int64_t StreamBytePosition(const SoundRecord& r);
// Drops the Vorbis stream kept between refills.
void CloseOggDecoder(SoundRecord& r);

}  // namespace vt
