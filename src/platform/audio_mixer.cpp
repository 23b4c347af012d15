// The mixer: sound buffers, their cursors and gains, the windowed-sinc resampler and the WAV
// capture of what was mixed.
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vt {
namespace {

constexpr int kTableSteps = 512;  // kernel samples per source frame
constexpr double kCutoff = 0.90;  // of the Nyquist frequency of the slower side
constexpr double kPi = 3.14159265358979323846;

// One side of the low-pass kernel, K(u) for u = 0 ... kResampleHalfWidth in 1/kTableSteps
// steps: a sinc windowed by a Blackman window, which keeps the stop band below about -70 dB.
const std::vector<float>& KernelTable() {
  // Built once, on first use, and shared by every resampling buffer; the static initialisation
  // makes the first call safe from any thread.
  static const std::vector<float> table = [] {
    // Two entries past the half width stay zero, so KernelAt can always read t[i + 1], and the
    // kernel falls to 0 at its edge instead of being cut off.
    const int n = kResampleHalfWidth * kTableSteps + 2;
    std::vector<float> t(size_t(n), 0.0f);
    for (int i = 0; i < n; ++i) {
      double u = double(i) / kTableSteps;
      if (u >= kResampleHalfWidth) break;
      double x = kPi * kCutoff * u;
      // At u = 0, sin(x) / x is 0 / 0; its limit is 1.
      double sinc = u == 0 ? 1.0 : std::sin(x) / x;
      double w = u / kResampleHalfWidth;  // 0 ... 1 over the half width
      // The Blackman window is 1 at w = 0 (0.42 + 0.5 + 0.08) and 0 at w = 1 (0.42 - 0.5 + 0.08),
      // so the kernel tapers smoothly to the table's end.
      double window = 0.42 + 0.5 * std::cos(kPi * w) + 0.08 * std::cos(2 * kPi * w);
      // Scaling by the cutoff keeps the sum of the weights over whole frames near 1 when the pass
      // band is narrowed, so resampling does not change the level.
      t[size_t(i)] = float(kCutoff * sinc * window);
    }
    return t;
  }();
  return table;
}

// Linear interpolation between neighbouring table steps; the kernel is symmetric, hence the fabs.
// For example, u = -1.5 reads index 768 with f = 0. Any u at or past the half width returns 0.
inline float KernelAt(const std::vector<float>& t, double u) {
  u = std::fabs(u) * kTableSteps;
  size_t i = size_t(u);
  if (i + 1 >= t.size()) return 0.0f;
  float f = float(u - double(i));
  return t[i] + (t[i + 1] - t[i]) * f;
}

// Little-endian, as RIFF fields are, whatever the host's byte order.
void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

// For example, -600 gives 10^-0.3, about 0.501. At -10000 or below the result is exactly 0, which
// lets MixLocked skip a muted buffer.
double GainOfHundredthsDb(int32_t hundredths_db) {
  if (hundredths_db <= -10000) return 0.0;
  if (hundredths_db >= 0) return 1.0;
  return std::pow(10.0, hundredths_db / 2000.0);
}

// ---- Capture -----------------------------------------------------------------------------------

bool WavCaptureWriter::Open(const std::string& path, int32_t rate) {
  // Reopening first finishes any capture already open.
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                   16, 0, 0, 0, 1, 0, 2, 0};
  // Sample rate at 24 and bytes per second at 28, here rate * 4 for 16-bit stereo; both size
  // fields stay 0 until Close patches them.
  PutLE32(h + 24, uint32_t(rate));
  PutLE32(h + 28, uint32_t(rate) * 4);
  h[32] = 4;
  h[34] = 16;
  std::memcpy(h + 36, "data", 4);
  std::fwrite(h, 1, sizeof h, file_);
  data_bytes_ = 0;
  return true;
}

void WavCaptureWriter::Append(const float* stereo, size_t frames) {
  if (!file_) return;
  scratch_.resize(frames * 2);
  for (size_t i = 0; i < frames * 2; ++i) {
    // Mixed sums can exceed ±1 and are clipped here. For example, 1.0 becomes 32768 and is clamped
    // to 32767, while -1.0 gives -32768.
    float v = std::nearbyint(stereo[i] * 32768.0f);
    scratch_[i] = int16_t(std::clamp(v, -32768.0f, 32767.0f));
  }
  std::fwrite(scratch_.data(), sizeof(int16_t), scratch_.size(), file_);
  data_bytes_ += frames * 4;
}

void WavCaptureWriter::Close() {
  if (!file_) return;
  // A capture longer than a RIFF size can say keeps the largest size that fits.
  uint32_t data = uint32_t(std::min<uint64_t>(data_bytes_, 0xFFFFFFFFull - 36));
  uint8_t v[4];
  // The RIFF size counts everything after its own 8 bytes: the data plus the 36 header bytes that
  // follow it.
  PutLE32(v, data + 36);
  std::fseek(file_, 4, SEEK_SET);
  std::fwrite(v, 1, 4, file_);
  PutLE32(v, data);
  std::fseek(file_, 40, SEEK_SET);
  std::fwrite(v, 1, 4, file_);
  std::fclose(file_);
  file_ = nullptr;
}

// ---- Buffers -----------------------------------------------------------------------------------

struct AudioMixer::Buffer {
  AudioFormat format;
  std::vector<uint8_t> data;
  uint32_t frames = 0;
  uint64_t position = 0;  // in source frames, 32.32 fixed point
  bool playing = false, looping = false;
  int32_t volume = 0, pan = 0;
  uint32_t frequency = 0;
  float gain_left = 1, gain_right = 1;

  void UpdateGains() {
    double g = GainOfHundredthsDb(volume);
    // A positive pan attenuates only the left side and a negative pan only the right. For example,
    // volume 0 with pan 600 gives left about 0.501 and right 1.
    gain_left = float(g * (pan > 0 ? GainOfHundredthsDb(-pan) : 1.0));
    gain_right = float(g * (pan < 0 ? GainOfHundredthsDb(pan) : 1.0));
  }
  // Sample of channel c at frame i, scaled to -1 ... 1.
  float Sample(uint32_t i, int c) const {
    if (format.bits == 16) {
      const uint8_t* p = data.data() + (size_t(i) * format.channels + size_t(c)) * 2;
      // The bytes are assembled as little-endian explicitly, not read through an int16_t.
      return float(int16_t(uint16_t(p[0] | (p[1] << 8)))) * (1.0f / 32768.0f);
    }
    // 8-bit PCM is unsigned and centred on 128, so 0 maps to -1 and 255 to about 0.99.
    return float(int(data[size_t(i) * format.channels + size_t(c)]) - 128) * (1.0f / 128.0f);
  }
};

AudioMixer::AudioMixer(int32_t output_rate) : output_rate_(output_rate > 0 ? output_rate : 44100) {
  // Builds the kernel table now, so that the first resampled Mix does not build it while holding
  // the lock.
  KernelTable();
}

AudioMixer::~AudioMixer() { capture_.Close(); }

void AudioMixer::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  CatchUpLocked();
  capture_.Close();
}

bool AudioMixer::StartCapture(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  return capture_.Open(path, output_rate_);
}

AudioMixer::Buffer* AudioMixer::FindLocked(AudioBufferId id) {
  auto it = buffers_.find(id);
  return it == buffers_.end() ? nullptr : it->second.get();
}

AudioBufferId AudioMixer::CreateBuffer(const AudioFormat& f, uint32_t bytes) {
  if (f.channels < 1 || f.channels > 2 || (f.bits != 8 && f.bits != 16) || f.rate < 1 ||
      f.rate > 384000)
    return 0;
  const uint32_t align = uint32_t(f.block_align());
  // The size must be a whole number of frames and at most 1 GiB. For stereo 16-bit (align 4), 6
  // bytes is rejected and 8 bytes gives 2 frames.
  if (bytes == 0 || bytes % align != 0 || bytes > (1u << 30)) return 0;
  auto b = std::make_unique<Buffer>();
  b->format = f;
  // The buffer is allocated before the lock is taken, and a failed allocation returns 0 instead of
  // throwing.
  try {
    // Silence is 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones.
    b->data.assign(bytes, f.bits == 8 ? 0x80 : 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  b->frames = bytes / align;
  b->frequency = uint32_t(f.rate);
  std::lock_guard<std::mutex> lock(mutex_);
  CatchUpLocked();
  AudioBufferId id = next_id_++;
  // Ids stay positive, so 0 keeps meaning none.
  if (next_id_ <= 0) next_id_ = 1;
  buffers_[id] = std::move(b);
  return id;
}

void AudioMixer::ReleaseBuffer(AudioBufferId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  CatchUpLocked();
  buffers_.erase(id);
}

bool AudioMixer::Write(AudioBufferId id, uint32_t offset, const void* data, uint32_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  CatchUpLocked();
  Buffer* b = FindLocked(id);
  if (!b || bytes > b->data.size()) return false;
  const size_t size = b->data.size();
  // The offset wraps modulo the ring size, so any offset is accepted; only a length longer than
  // the ring is refused.
  offset = uint32_t(offset % size);
  // The copy is split at the ring's end. For example, size 1000, offset 900 and 300 bytes give 100
  // bytes at the end and 200 at the start.
  size_t first = std::min<size_t>(bytes, size - offset);
  std::memcpy(b->data.data() + offset, data, first);
  std::memcpy(b->data.data(), static_cast<const uint8_t*>(data) + first, bytes - first);
  return true;
}

bool AudioMixer::Read(AudioBufferId id, uint32_t offset, void* out, uint32_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  CatchUpLocked();
  Buffer* b = FindLocked(id);
  if (!b || bytes > b->data.size()) return false;
  const size_t size = b->data.size();
  offset = uint32_t(offset % size);
  size_t first = std::min<size_t>(bytes, size - offset);
  std::memcpy(out, b->data.data() + offset, first);
  std::memcpy(static_cast<uint8_t*>(out) + first, b->data.data(), bytes - first);
  return true;
}

template <class Change>
bool AudioMixer::WithBuffer(AudioBufferId id, Change&& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  CatchUpLocked();
  Buffer* b = FindLocked(id);
  if (!b) return false;
  change(b);
  return true;
}

bool AudioMixer::GetPlayCursor(AudioBufferId id, uint32_t& cursor) {
  return WithBuffer(id, [&](Buffer* b) {
    // The whole-frame part of the position, modulo the ring, in bytes. For example, frame 1500 of
    // a 1000-frame stereo 16-bit ring gives 500 * 4 = 2000.
    cursor = uint32_t((b->position >> 32) % b->frames) * uint32_t(b->format.block_align());
  });
}

bool AudioMixer::SetVolume(AudioBufferId id, int32_t v) {
  return WithBuffer(id, [&](Buffer* b) {
    b->volume = std::clamp(v, -10000, 0);
    b->UpdateGains();
  });
}

bool AudioMixer::SetPan(AudioBufferId id, int32_t pan) {
  return WithBuffer(id, [&](Buffer* b) {
    b->pan = std::clamp(pan, -10000, 10000);
    b->UpdateGains();
  });
}

bool AudioMixer::SetFrequency(AudioBufferId id, uint32_t hz) {
  return WithBuffer(id, [&](Buffer* b) {
    // Clamped to 1 Hz ... 768 kHz; the resampler widens its kernel for any rate above the
    // output's.
    b->frequency = std::clamp<uint32_t>(hz, 1, 384000 * 2);
  });
}

bool AudioMixer::Play(AudioBufferId id, bool looping) {
  return WithBuffer(id, [&](Buffer* b) {
    b->playing = true;
    b->looping = looping;
  });
}

bool AudioMixer::Stop(AudioBufferId id) {
  return WithBuffer(id, [&](Buffer* b) {
    b->playing = false;
  });
}

// ---- Mixing ------------------------------------------------------------------------------------

void AudioMixer::Mix(float* out, size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  MixLocked(out, frames);
}

void AudioMixer::MixLocked(float* out, size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  // A buffer whose two gains are both 0 is not summed, but Advance still moves its cursor so it
  // stays in time.
  for (auto& [id, b] : buffers_)
    if (b->playing && b->frames > 0 && (b->gain_left != 0 || b->gain_right != 0)) MixOne(*b, out, frames);
    else if (b->playing && b->frames > 0) Advance(*b, frames);
  capture_.Append(out, frames);
}

// A silent buffer's cursor moves on as if it had been mixed.
void AudioMixer::Advance(Buffer& b, size_t frames) {
  // Source frames per output frame in 32.32 fixed point. For example, 22050 Hz into 44100 Hz gives
  // 0.5, which is 2^31.
  const uint64_t step = (uint64_t(b.frequency) << 32) / uint64_t(output_rate_);
  const uint64_t end = uint64_t(b.frames) << 32;
  // This is 128-bit, since step * frames can exceed 64 bits for large blocks at fast rates.
  const unsigned __int128 moved = (unsigned __int128)step * frames + b.position;
  if (!b.looping && moved >= end) {
    b.playing = false;
    b.position = 0;
    return;
  }
  b.position = uint64_t(moved % end);
}

void AudioMixer::MixOne(Buffer& b, float* out, size_t frames) {
  const uint64_t step = (uint64_t(b.frequency) << 32) / uint64_t(output_rate_);
  const uint64_t end = uint64_t(b.frames) << 32;
  const bool stereo = b.format.channels == 2;
  const float gl = b.gain_left, gr = b.gain_right;
  // A step of exactly 1.0 skips the kernel entirely; the fractional part of the position is
  // dropped.
  if (step == (1ull << 32)) {
    // Played at the output's rate: whole frames, sample for sample, in runs up to the ring's
    // end so the inner loops carry no wrap test.
    uint32_t i = uint32_t(b.position >> 32) % b.frames;
    size_t k = 0;
    while (k < frames) {
      const size_t run = std::min<size_t>(frames - k, b.frames - i);
      float* o = out + 2 * k;
      if (b.format.bits == 16) {
        const int16_t* src = reinterpret_cast<const int16_t*>(b.data.data()) + size_t(i) * b.format.channels;
        constexpr float kScale = 1.0f / 32768.0f;
        if (stereo) {
          for (size_t n = 0; n < run; ++n) {
            o[2 * n] += float(src[2 * n]) * kScale * gl;
            o[2 * n + 1] += float(src[2 * n + 1]) * kScale * gr;
          }
        } else {
          for (size_t n = 0; n < run; ++n) {
            const float v = float(src[n]) * kScale;
            o[2 * n] += v * gl;
            o[2 * n + 1] += v * gr;
          }
        }
      } else {
        for (size_t n = 0; n < run; ++n) {
          const float l = b.Sample(i + uint32_t(n), 0), r = stereo ? b.Sample(i + uint32_t(n), 1) : l;
          o[2 * n] += l * gl;
          o[2 * n + 1] += r * gr;
        }
      }
      k += run;
      i += uint32_t(run);
      // A non-looping buffer stops at its end with position 0, and the rest of the block gets
      // nothing from it.
      if (i == b.frames) {
        i = 0;
        if (!b.looping) {
          b.playing = false;
          break;
        }
      }
    }
    b.position = uint64_t(i) << 32;
    return;
  }
  // Resampled: each output frame is the kernel-weighted sum of the source frames around its
  // position; the kernel stretches by the ratio when the source is played faster than the output.
  const std::vector<float>& table = KernelTable();
  // The ratio is source frames per output frame. Above 1, the kernel is widened by the ratio,
  // which lowers its cutoff to the output's Nyquist frequency; reach is then how many source
  // frames it spans on each side.
  const double ratio = double(step) / 4294967296.0;
  const double scale = std::max(1.0, ratio);
  const int reach = int(std::ceil(kResampleHalfWidth * scale));
  const int64_t n = b.frames;
  for (size_t k = 0; k < frames; ++k) {
    const int64_t whole = int64_t(b.position >> 32);
    const double frac = double(b.position & 0xFFFFFFFFu) / 4294967296.0;
    float l = 0, r = 0;
    for (int j = -reach + 1; j <= reach; ++j) {
      int64_t idx = whole + j;
      // A looping buffer wraps its neighbours around the ring; outside a non-looping one, frames
      // count as silence.
      if (b.looping) {
        idx %= n;
        if (idx < 0) idx += n;
      } else if (idx < 0 || idx >= n) {
        continue;
      }
      // Dividing by the scale keeps the sum of the stretched kernel's weights near 1.
      const float w = KernelAt(table, (double(j) - frac) / scale) / float(scale);
      if (w == 0.0f) continue;
      const float sl = b.Sample(uint32_t(idx), 0);
      l += sl * w;
      r += (stereo ? b.Sample(uint32_t(idx), 1) : sl) * w;
    }
    out[2 * k] += l * gl;
    out[2 * k + 1] += r * gr;
    b.position += step;
    // A non-looping buffer that passes its end stops and rewinds, and the remaining output frames
    // are left as they are.
    if (b.position >= end) {
      if (!b.looping) {
        b.playing = false;
        b.position = 0;
        break;
      }
      b.position %= end;
    }
  }
}

}  // namespace vt
