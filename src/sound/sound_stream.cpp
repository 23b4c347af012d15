// Ogg Vorbis through vorbisfile over in-memory callbacks, and WAV copied from its data chunk.
//
// Each refill asks the decoder for one second. Between refills the record keeps where the
// decoder stands (source_pos); the Vorbis stream itself is kept open as long as it stands
// exactly there, and is reopened and seeked to source_pos otherwise, so what is decoded never
// depends on whether the stream was kept.
#include "sound/sound_stream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "platform/audio_device.h"
#include "sound/wav_chunks.h"
#include "sound/sound_failures.h"

namespace vt {

struct OggDecoder {
  OggVorbis_File file;
  ~OggDecoder() { ov_clear(&file); }
};

SoundRecord::SoundRecord() = default;
SoundRecord::~SoundRecord() = default;

namespace {

constexpr int64_t kChunk = 4096;      // bytes per decoder read
constexpr int32_t kMaxRate = 384000;  // what a device buffer can play

// ---- vorbisfile callbacks over the record's file data -------------------------------------------

size_t ReadCallback(void* out, size_t size, size_t count, void* source) {
  auto* r = static_cast<SoundRecord*>(source);
  const int64_t file_size = int64_t(r->file_data.size());
  if (size == 0 || r->read_pos < 0 || r->read_pos >= file_size) return 0;
  const int64_t want = int64_t(std::min<uint64_t>(uint64_t(size) * count, uint64_t(file_size)));
  const int64_t n = std::min(want, file_size - r->read_pos);
  std::memcpy(out, r->file_data.data() + r->read_pos, size_t(n));
  r->read_pos += n;
  return size_t(n);
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
  auto* r = static_cast<SoundRecord*>(source);
  int64_t base;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = r->read_pos; break;
    case SEEK_END: base = int64_t(r->file_data.size()); break;
    default: return -1;
  }
  // A position before the start would make every later read fail; refuse it here instead.
  if (offset < -base || offset > INT64_MAX / 2) return -1;
  r->read_pos = base + offset;
  return 0;
}

int CloseCallback(void*) { return 1; }

long TellCallback(void* source) { return long(static_cast<SoundRecord*>(source)->read_pos); }

const ov_callbacks kCallbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};

// A fresh Vorbis stream over the record's file; null when vorbisfile refuses it.
std::unique_ptr<OggDecoder> OpenOgg(SoundRecord& r) {
  auto d = std::unique_ptr<OggDecoder>(new (std::nothrow) OggDecoder);
  if (!d) return nullptr;
  r.read_pos = 0;
  if (ov_open_callbacks(&r, &d->file, nullptr, 0, kCallbacks) < 0) {
    // A failed open has already cleared the stream; the destructor's ov_clear is harmless.
    std::memset(&d->file, 0, sizeof d->file);
    return nullptr;
  }
  return d;
}

bool FormatFits(const AudioFormat& f) {
  return f.channels >= 1 && f.channels <= 2 && (f.bits == 8 || f.bits == 16) && f.rate >= 1 &&
         f.rate <= kMaxRate;
}

// The buffers every stream needs; 0 or the code of the first that fails.
int AllocateBuffers(SoundRecord& r, AudioDevice* device, int carry_exists, int carry_alloc,
                    int decode_exists, int decode_alloc, int create) {
  r.bytes_per_second = int64_t(r.format.block_align()) * r.format.rate;
  r.buffer_size = 2 * r.bytes_per_second;
  if (!r.carry_buffer.empty()) return carry_exists;
  try {
    r.carry_buffer.assign(size_t(kChunk), 0);
  } catch (const std::bad_alloc&) {
    return carry_alloc;
  }
  if (!r.decode_buffer.empty()) return decode_exists;
  try {
    r.decode_buffer.assign(size_t(r.buffer_size / 2 + kChunk), 0);
  } catch (const std::bad_alloc&) {
    return decode_alloc;
  }
  if (device) {
    r.buffer = device->CreateBuffer(r.format, uint32_t(r.buffer_size));
    if (r.buffer == 0) return create;
  }
  return 0;
}

int OpenOggStream(SoundRecord& r, AudioDevice* device) {
  CloseOggDecoder(r);
  std::unique_ptr<OggDecoder> d = OpenOgg(r);
  if (!d) return kSoundNotOgg;
  OggVorbis_File* vf = &d->file;
  if (!ov_seekable(vf)) return kSoundOggUnseekable;
  if (ov_streams(vf) != 1) return kSoundOggChained;
  vorbis_info* vi = ov_info(vf, -1);
  if (!vi) return kSoundOggNoInfo;
  const double total = ov_time_total(vf, -1);
  if (total < 0) return kSoundOggNoInfo;
  r.duration = int64_t(total * 1000);
  r.end_pos = int32_t(std::min<int64_t>(r.duration, INT32_MAX));
  r.format.channels = vi->channels;
  r.format.rate = int32_t(std::min<long>(vi->rate, INT32_MAX));
  r.format.bits = 16;
  // Channel counts and rates no buffer can hold are refused as the buffer would be.
  if (!FormatFits(r.format)) return kSoundOggBufferCreate;
  return AllocateBuffers(r, device, kSoundOggCarryExists, kSoundOggCarryAlloc, kSoundOggDecodeExists, kSoundOggDecodeAlloc, kSoundOggBufferCreate);
}

int OpenWavStream(SoundRecord& r, AudioDevice* device) {
  WavInfo w;
  int rc = ParseWav(r.file_data.data(), r.file_data.size(), w);
  if (rc < 0) return rc;
  r.format.channels = w.channels;
  r.format.rate = int32_t(std::min<uint32_t>(w.rate, INT32_MAX));
  r.format.bits = w.bits;
  // A header whose block size disagrees with its channels and sample size (or that names no
  // channels at all) describes no PCM a buffer can hold.
  if (!FormatFits(r.format) || w.block_align != r.format.block_align()) return kSoundWavBufferCreate;
  const double per_second = double(w.block_align) * double(w.rate);
  r.duration = per_second > 0 ? int64_t(double(w.data_size) / per_second * 1000) : 0;
  r.end_pos = int32_t(std::min<int64_t>(r.duration, INT32_MAX));
  // Whole frames only, so no read can end inside one.
  r.wav_data = w.data_offset;
  r.wav_data_size = w.data_size - w.data_size % w.block_align;
  return AllocateBuffers(r, device, kSoundWavCarryExists, kSoundWavCarryAlloc, kSoundWavDecodeExists, kSoundWavDecodeAlloc, kSoundWavBufferCreate);
}

}  // namespace

void CloseOggDecoder(SoundRecord& r) { r.ogg.reset(); }

int OpenStream(SoundRecord& r, AudioDevice* device) {
  if (r.kind == kSoundOgg) return OpenOggStream(r, device);
  if (r.kind == kSoundWav) return OpenWavStream(r, device);
  return 0;
}

int SeekStream(SoundRecord& r, int64_t ms) {
  if (ms >= r.duration) ms = r.duration - 10;
  const int64_t align = std::max(1, r.format.block_align());
  if (ms < 0) {
    r.pending_silence += -ms * r.bytes_per_second / 1000;
    r.pending_silence -= r.pending_silence % align;
  }
  // Leading silence is not part of the play: the data after it starts at position 0, so the
  // play reads exactly up to its end position.
  const int64_t from = std::max<int64_t>(ms, 0);
  r.decoded_bytes = from * r.bytes_per_second / 1000;
  if (r.kind == kSoundOgg) {
    if (!r.ogg) {
      r.ogg = OpenOgg(r);
      if (!r.ogg) return kSoundOggReopenFailed;
    }
    if (ov_time_seek(&r.ogg->file, double(from) / 1000.0) != 0) {
      CloseOggDecoder(r);
      return kSoundOggSeekFailed;
    }
    r.source_pos = ov_pcm_tell(&r.ogg->file);
  } else if (r.kind == kSoundWav) {
    int64_t bytes = from * r.bytes_per_second / 1000;
    bytes -= bytes % align;
    const int64_t size = int64_t(r.wav_data_size);
    r.source_pos = bytes < size ? bytes : std::max<int64_t>(size - align, 0);
  }
  return 0;
}

int64_t StreamBytePosition(const SoundRecord& r) {
  return r.decoded_bytes - r.pending_silence;
}

int64_t FillHalf(SoundRecord& r) {
  const int64_t half = r.bytes_per_second;
  if (half <= 0 || r.decode_buffer.size() < size_t(half + kChunk)) return 0;
  if (r.kind == kSoundOgg) {
    // Reuse the open stream only when it stands where the last refill left it.
    if (r.ogg && ov_pcm_tell(&r.ogg->file) != r.source_pos) CloseOggDecoder(r);
    if (!r.ogg) {
      r.ogg = OpenOgg(r);
      if (!r.ogg) return kSoundOggRefillOpenFailed;
      if (ov_pcm_seek(&r.ogg->file, r.source_pos) != 0) {
        CloseOggDecoder(r);
        return kSoundOggRefillSeekFailed;
      }
    }
  }
  uint8_t* out = r.decode_buffer.data();
  const int64_t align = std::max(1, r.format.block_align());
  const int64_t end_bytes = r.bytes_per_second * r.end_pos / 1000;
  std::memcpy(out, r.carry_buffer.data(), size_t(r.carry_bytes));
  int64_t produced = r.carry_bytes;
  int64_t counter = 0;
  // Bytes produced since the play last (re)started: a play that yields nothing at all (a file
  // without samples, or an end position of 0) would otherwise loop here for ever.
  int64_t since_restart = 1;
  while (produced < half) {
    if (r.pending_silence > 0) {
      const int64_t n = std::min(r.pending_silence, half - produced);
      std::memset(out + produced, r.format.bits == 8 ? 0x80 : 0, size_t(n));
      r.pending_silence -= n;
      produced += n;
      since_restart += n;
      continue;
    }
    int64_t amount = kChunk;
    if (r.decoded_bytes + counter + kChunk >= end_bytes) {
      amount = end_bytes - (r.decoded_bytes + counter);
      amount -= amount % align;
      if (amount < 0) amount = 0;
    }
    int64_t got = 0;
    if (r.kind == kSoundOgg) {
      if (amount >= 32) {
        int section = 0;
        long n = ov_read(&r.ogg->file, reinterpret_cast<char*>(out + produced), int(amount), 0, 2, 1,
                         &section);
        if (n < 0) {
          CloseOggDecoder(r);
          if (n == OV_HOLE) return kSoundOggHole;
          if (n == OV_EBADLINK) return kSoundOggBadLink;
          return n;
        }
        got = n;
      }
    } else {
      const int64_t left = int64_t(r.wav_data_size) - r.source_pos;
      got = std::clamp<int64_t>(std::min(amount, left), 0, kChunk);
      if (got > 0) std::memcpy(out + produced, r.file_data.data() + r.wav_data + size_t(r.source_pos), size_t(got));
      r.source_pos += got;
    }
    produced += got;
    counter += got;
    since_restart += got;
    if (got > 0) continue;
    // The play reached its end.
    if (r.loops_left == 1 || since_restart == 0) {
      std::memset(out + produced, r.format.bits == 8 ? 0x80 : 0, size_t(half - produced));
      produced = half;
      break;
    }
    r.loops_left = std::max(r.loops_left - 1, 0);
    int64_t loop = r.loop_start;
    if (loop >= r.end_pos) loop = 0;
    const int rc = SeekStream(r, loop);
    if (rc < 0) return rc;
    counter = 0;
    since_restart = 0;
  }
  r.decoded_bytes += counter;
  if (r.kind == kSoundOgg && r.ogg) r.source_pos = ov_pcm_tell(&r.ogg->file);
  const int64_t carry = produced - half;
  r.carry_bytes = int32_t(std::max<int64_t>(carry, 0));
  if (carry > 0) std::memcpy(r.carry_buffer.data(), out + half, size_t(carry));
  return produced;
}

}  // namespace vt
