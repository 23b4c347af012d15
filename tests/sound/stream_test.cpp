// Stream decoding on real files: formats and durations, end positions, loops with a loop start
// and with leading silence, start positions, and what is refused (chained Ogg, broken headers,
// float or malformed WAV) with its code. Bad input must end in a code, never a crash or a hang.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "sound/sound_stream.h"
#include "sound/wav_chunks.h"
#include "sound_fixtures.h"

namespace vt {
namespace {

int Open(SoundRecord& r, const std::vector<uint8_t>& bytes, uint8_t kind) {
  r.file_data = bytes;
  r.has_file = true;
  r.kind = kind;
  return OpenStream(r, nullptr);
}

int Open(SoundRecord& r, const std::string& file) {
  const uint8_t kind = file.ends_with(".wav") ? kSoundWav : kSoundOgg;
  return Open(r, ReadBytes(SoundFixtures() + file), kind);
}

// `halves` refills of the stream from `start_ms`, one after the other, as 16-bit samples.
std::vector<int16_t> Play(SoundRecord& r, int64_t start_ms, int halves) {
  EXPECT_EQ(SeekStream(r, start_ms), 0);
  std::vector<int16_t> out;
  for (int i = 0; i < halves; ++i) {
    // The last read of a refill may overshoot the half; the overshoot is carried to the next.
    const int64_t n = FillHalf(r);
    EXPECT_GE(n, r.bytes_per_second);
    if (n < r.bytes_per_second) break;
    const int16_t* s = reinterpret_cast<const int16_t*>(r.decode_buffer.data());
    out.insert(out.end(), s, s + r.bytes_per_second / 2);
  }
  return out;
}

std::vector<int16_t> Slice(const std::vector<int16_t>& v, size_t from, size_t to) {
  return std::vector<int16_t>(v.begin() + long(from), v.begin() + long(std::min(to, v.size())));
}

TEST(SoundStream, FormatsAndDurationsOfFilesMadeByOtherPrograms) {
  struct Case { const char* file; int channels, rate, bits; int64_t duration; };
  const Case cases[] = {
      {"tone44s.ogg", 2, 44100, 16, 3000}, {"tone22m.ogg", 1, 22050, 16, 2000},
      {"tone48s.ogg", 2, 48000, 16, 1500}, {"tone44s.wav", 2, 44100, 16, 3000},
      {"u8_22m.wav", 1, 22050, 8, 1000},   {"py16.wav", 2, 44100, 16, 1000},
  };
  for (const Case& c : cases) {
    SoundRecord r;
    ASSERT_EQ(Open(r, c.file), 0) << c.file;
    EXPECT_EQ(r.format.channels, c.channels) << c.file;
    EXPECT_EQ(r.format.rate, c.rate) << c.file;
    EXPECT_EQ(r.format.bits, c.bits) << c.file;
    EXPECT_EQ(r.duration, c.duration) << c.file;
    EXPECT_EQ(r.end_pos, c.duration) << c.file;
    EXPECT_EQ(r.bytes_per_second, int64_t(c.rate) * c.channels * c.bits / 8) << c.file;
  }
}

// An end position of 2000 ms on 44.1 kHz stereo ends the play after exactly 352,800 bytes; the
// rest of the last half is silence. Both kinds give the file's own samples up to there.
TEST(SoundStream, EndPositionEndsThePlayAtTheExactByte) {
  const std::vector<int16_t> wav = WavSamples16(SoundFixtures() + "tone44s.wav");
  const std::vector<int16_t> ogg = DecodeOgg(SoundFixtures() + "tone44s.ogg");
  for (const char* file : {"tone44s.wav", "tone44s.ogg"}) {
    SoundRecord r;
    ASSERT_EQ(Open(r, file), 0);
    r.end_pos = 2000;
    r.loops_left = 1;
    std::vector<int16_t> out = Play(r, 0, 3);
    const std::vector<int16_t>& ref = std::string(file).ends_with(".wav") ? wav : ogg;
    ASSERT_EQ(out.size(), 3u * 176400 / 2);
    EXPECT_EQ(Slice(out, 0, 352800 / 2), Slice(ref, 0, 352800 / 2)) << file;
    EXPECT_EQ(Slice(out, 352800 / 2, out.size()), std::vector<int16_t>(out.size() - 352800 / 2, 0)) << file;
  }
}

// Two plays with a loop start of 1500 ms: the whole file, then its second half, then silence.
// A loop start of -500 ms puts half a second of silence before the repetition from 0.
TEST(SoundStream, LoopsWithLoopStartAndLeadingSilence) {
  const std::vector<int16_t> ogg = DecodeOgg(SoundFixtures() + "tone44s.ogg");
  const std::vector<int16_t> wav = WavSamples16(SoundFixtures() + "tone44s.wav");
  const size_t sec = 44100 * 2;  // samples per second
  for (const char* file : {"tone44s.wav", "tone44s.ogg"}) {
    const std::vector<int16_t>& ref = std::string(file).ends_with(".wav") ? wav : ogg;
    {
      SoundRecord r;
      ASSERT_EQ(Open(r, file), 0);
      r.loops_left = 2;
      r.loop_start = 1500;
      std::vector<int16_t> out = Play(r, 0, 5);
      std::vector<int16_t> want = Slice(ref, 0, 3 * sec);
      std::vector<int16_t> second = Slice(ref, sec * 3 / 2, 3 * sec);
      want.insert(want.end(), second.begin(), second.end());
      want.resize(5 * sec, 0);
      EXPECT_EQ(out, want) << file;
    }
    {
      SoundRecord r;
      ASSERT_EQ(Open(r, file), 0);
      r.loops_left = 2;
      r.loop_start = -500;
      r.end_pos = 1000;
      std::vector<int16_t> out = Play(r, 0, 3);
      std::vector<int16_t> want = Slice(ref, 0, sec);
      want.resize(want.size() + sec / 2, 0);
      std::vector<int16_t> again = Slice(ref, 0, sec);
      want.insert(want.end(), again.begin(), again.end());
      want.resize(3 * sec, 0);
      EXPECT_EQ(out, want) << file;
    }
  }
}

TEST(SoundStream, StartPositionsAndTheDecoderPosition) {
  SoundRecord r;
  ASSERT_EQ(Open(r, "tone44s.wav"), 0);
  // At or beyond the duration a start seeks to 10 ms before the end.
  ASSERT_EQ(SeekStream(r, 5000), 0);
  EXPECT_EQ(StreamBytePosition(r), 176400 * 2990 / 1000);
  // A negative start is that much silence, counted as a position before 0.
  r.pending_silence = 0;
  ASSERT_EQ(SeekStream(r, -250), 0);
  EXPECT_EQ(r.pending_silence, 176400 / 4);
  EXPECT_EQ(StreamBytePosition(r), -176400 / 4);
}

// An 8-bit mono WAV keeps block align 1, and its silence is the 8-bit midpoint, not a click.
TEST(SoundStream, EightBitMonoWavAndItsSilence) {
  SoundRecord r;
  ASSERT_EQ(Open(r, "u8_22m.wav"), 0);
  EXPECT_EQ(r.format.block_align(), 1);
  r.loops_left = 1;
  ASSERT_EQ(SeekStream(r, 0), 0);
  ASSERT_EQ(FillHalf(r), 22050);
  ASSERT_EQ(FillHalf(r), 22050);
  for (int i = 0; i < 22050; ++i) ASSERT_EQ(r.decode_buffer[size_t(i)], 0x80) << i;
}

// A play that yields nothing (an end position of 0 with endless loops) fills silence instead
// of looping for ever.
TEST(SoundStream, EmptyPlayWithEndlessLoopsEnds) {
  for (const char* file : {"tone44s.wav", "tone22m.ogg"}) {
    SoundRecord r;
    ASSERT_EQ(Open(r, file), 0);
    r.end_pos = 0;
    r.loops_left = 0;
    ASSERT_EQ(SeekStream(r, 0), 0);
    EXPECT_GE(FillHalf(r), r.bytes_per_second) << file;
  }
}

std::vector<uint8_t> Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t align, uint16_t bits,
                         uint32_t data_size, size_t data_present, uint32_t fmt_size = 16) {
  std::vector<uint8_t> b;
  auto s = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i])); };
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
  s("RIFF"); u32(uint32_t(36 + data_present + fmt_size - 16)); s("WAVE");
  s("fmt "); u32(fmt_size);
  size_t fmt_at = b.size();
  u16(tag); u16(channels); u32(rate); u32(rate * align); u16(align); u16(bits);
  b.resize(fmt_at + fmt_size, 0);
  s("data"); u32(data_size);
  b.resize(b.size() + data_present, 0x11);
  return b;
}

TEST(SoundStream, RefusalsCarryTheirCodes) {
  std::vector<uint8_t> not_riff = Wav(1, 2, 44100, 4, 16, 400, 400);
  std::memcpy(not_riff.data(), "RIFX", 4);
  std::vector<uint8_t> not_wave = Wav(1, 2, 44100, 4, 16, 400, 400);
  std::memcpy(not_wave.data() + 8, "AVI ", 4);
  std::vector<uint8_t> list_first = Wav(1, 2, 44100, 4, 16, 400, 400);
  std::memcpy(list_first.data() + 12, "LIST", 4);
  std::vector<uint8_t> no_data = Wav(1, 2, 44100, 4, 16, 400, 400);
  std::memcpy(no_data.data() + 36, "junk", 4);
  std::vector<uint8_t> garbage(5000, 0x4F);
  std::vector<uint8_t> ogg = ReadBytes(SoundFixtures() + "tone44s.ogg");
  std::vector<uint8_t> ogg_head(ogg.begin(), ogg.begin() + 200);
  struct Case { const char* what; std::vector<uint8_t> bytes; uint8_t kind; int code; };
  const Case cases[] = {
      {"chained ogg", ReadBytes(SoundFixtures() + "chained.ogg"), kSoundOgg, -1045},
      {"not ogg", garbage, kSoundOgg, -1030},
      {"ogg cut in its headers", ogg_head, kSoundOgg, -1030},
      {"float wav", ReadBytes(SoundFixtures() + "float.wav"), kSoundWav, -10200},
      {"not RIFF", not_riff, kSoundWav, -10040},
      {"not WAVE", not_wave, kSoundWav, -10050},
      {"first chunk not fmt", list_first, kSoundWav, -10060},
      {"no data chunk", no_data, kSoundWav, -10070},
      {"format chunk of 12 bytes", Wav(1, 2, 44100, 4, 16, 400, 400, 12), kSoundWav, -10090},
      {"zero channels", Wav(1, 0, 44100, 0, 16, 400, 400), kSoundWav, -10560},
      {"absurd rate", Wav(1, 2, 4000000000u, 4, 16, 400, 400), kSoundWav, -10560},
      {"zero rate", Wav(1, 2, 0, 4, 16, 400, 400), kSoundWav, -10560},
      {"block align disagrees", Wav(1, 2, 44100, 3, 16, 400, 400), kSoundWav, -10560},
      {"24-bit samples", Wav(1, 2, 44100, 6, 24, 600, 600), kSoundWav, -10560},
      {"empty file", {}, kSoundWav, -10040},
  };
  for (const Case& c : cases) {
    SoundRecord r;
    EXPECT_EQ(Open(r, c.bytes, c.kind), c.code) << c.what;
  }
}

TEST(SoundStream, UnusualButValidWavLayouts) {
  // A 24-byte format chunk, then a LIST chunk, then the data.
  std::vector<uint8_t> b = Wav(1, 2, 44100, 4, 16, 0, 0, 24);
  b.resize(b.size() - 8);  // drop the empty data chunk
  const char list[] = "LIST\x05\x00\x00\x00INFOx\x00";  // odd size: one pad byte
  b.insert(b.end(), list, list + 14);
  const char data[] = "data\x10\x00\x00\x00";
  b.insert(b.end(), data, data + 8);
  b.resize(b.size() + 16, 0x22);
  uint32_t riff = uint32_t(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  WavInfo w;
  ASSERT_EQ(ParseWav(b.data(), b.size(), w), 0);
  EXPECT_EQ(w.data_size, 16u);
  EXPECT_EQ(b[w.data_offset], 0x22);
  // A data size beyond the file keeps the bytes that exist.
  std::vector<uint8_t> cut = Wav(1, 2, 44100, 4, 16, 0xFFFFFFF0u, 4410 * 4);
  SoundRecord r;
  ASSERT_EQ(Open(r, cut, kSoundWav), 0);
  EXPECT_EQ(r.duration, 100);
  EXPECT_EQ(r.wav_data_size, 4410u * 4);
}

// Every truncation and a spread of corruptions of real files end in a code or in PCM, never in
// a crash, an overrun or a hang.
TEST(SoundStream, DamagedFilesNeverCrash) {
  for (const char* file : {"tone22m.ogg", "tone44s.wav", "u8_22m.wav"}) {
    const std::vector<uint8_t> whole = ReadBytes(SoundFixtures() + file);
    const uint8_t kind = std::string(file).ends_with(".wav") ? kSoundWav : kSoundOgg;
    for (size_t cut = 0; cut < whole.size(); cut += 1 + cut / 3) {
      SoundRecord r;
      std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
      if (Open(r, part, kind) == 0 && SeekStream(r, 0) == 0) {
        r.loops_left = 2;
        for (int i = 0; i < 3 && FillHalf(r) >= 0; ++i) {}
      }
    }
    // Densely through the headers and first pages, sparsely through the rest.
    for (size_t at = 0; at < whole.size(); at += at < 4096 ? 61 : 8191) {
      SoundRecord r;
      std::vector<uint8_t> bad = whole;
      bad[at] ^= 0xA5;
      if (Open(r, bad, kind) == 0 && SeekStream(r, 0) == 0) {
        for (int i = 0; i < 3 && FillHalf(r) >= 0; ++i) {}
      }
    }
  }
}

// The Ogg files of the desktop's sound theme: each opens, and its first second is what plain
// vorbisfile decodes.
TEST(SoundStream, SoundThemeFiles) {
  const std::filesystem::path dir = "/usr/share/sounds/freedesktop/stereo";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "sound-theme-freedesktop is not installed";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".oga") continue;
    SoundRecord r;
    ASSERT_EQ(Open(r, ReadBytes(entry.path().string()), kSoundOgg), 0) << entry.path();
    EXPECT_GT(r.duration, 0) << entry.path();
    r.loops_left = 1;
    std::vector<int16_t> out = Play(r, 0, 1);
    std::vector<int16_t> ref = DecodeOgg(entry.path().string());
    // Up to the end position: the duration is whole milliseconds, so a play may end a fraction
    // of a millisecond before the last sample.
    const int64_t end_bytes = r.bytes_per_second * r.end_pos / 1000;
    const size_t n = std::min({out.size(), ref.size(), size_t(end_bytes - end_bytes % r.format.block_align()) / 2});
    size_t first = 0;
    while (first < n && out[first] == ref[first]) ++first;
    EXPECT_EQ(first, n) << entry.path() << " of " << ref.size() << " decoded, end " << r.end_pos;
    ++seen;
  }
  EXPECT_GT(seen, 10);
}

}  // namespace
}  // namespace vt
