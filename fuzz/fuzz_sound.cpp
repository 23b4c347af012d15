// Fuzz target: the sound stream decoders on arbitrary bytes. A file starting with "RIFF" goes
// through the WAV chunk walk, anything else through vorbisfile's in-memory callbacks; what
// opens is seeked and refilled through a loop, with a device buffer from the real mixer.
#include <cstdint>
#include <cstring>

#include "platform/audio_mixer.h"
#include "sound/sound_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vt::AudioMixer device(44100);
  vt::SoundRecord r;
  r.file_data.assign(data, data + size);
  r.has_file = true;
  r.kind = size >= 4 && std::memcmp(data, "RIFF", 4) == 0 ? vt::kSoundWav : vt::kSoundOgg;
  if (vt::OpenStream(r, &device) == 0) {
    // Loop twice from a loop start inside the sound, then once from a negative one.
    r.loops_left = 3;
    r.loop_start = int32_t(r.duration / 3);
    if (vt::SeekStream(r, r.duration / 2) == 0) {
      for (int i = 0; i < 3; ++i) {
        if (vt::FillHalf(r) < 0) break;
        device.Write(r.buffer, 0, r.decode_buffer.data(), uint32_t(r.bytes_per_second));
        if (i == 1) r.loop_start = -20;
      }
    }
    device.ReleaseBuffer(r.buffer);
  }
  return 0;
}
