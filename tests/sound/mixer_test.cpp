// The audio device's mixer and the level conversions: decibels and pan to gains, cursors that
// wrap, and a resampler that keeps a tone clean and does not fold what lies above the output's
// Nyquist frequency back into the audible band.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio_mixer.h"
#include "sound/sound_levels.h"

namespace vt {
namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(SoundLevels, VolumePanAndFrequencyConversions) {
  struct Case { int32_t in, volume_db, pan; };
  const Case cases[] = {
      {0, -10000, -10000}, {128, -1204, -1204}, {256, 0, 0}, {384, 0, 1204}, {512, 0, 10000},
      {-5, -10000, 0}, {600, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LevelToHundredthsDb(c.in), c.volume_db) << c.in;
    EXPECT_EQ(PanToDevicePan(c.in), c.pan) << c.in;
  }
  EXPECT_EQ(FrequencyToRate(44100, 0), 22050u);
  EXPECT_EQ(FrequencyToRate(44100, 256), 44100u);
  EXPECT_EQ(FrequencyToRate(44100, 512), 66150u);
  EXPECT_EQ(FrequencyToRate(44100, 9999), 44100u);
  // Volume is a square law: level 128 is a quarter of the amplitude.
  EXPECT_NEAR(GainOfHundredthsDb(LevelToHundredthsDb(128)), 0.25, 0.001);
  EXPECT_EQ(GainOfHundredthsDb(-10000), 0.0);
}

std::vector<uint8_t> Stereo16(const std::vector<std::pair<int16_t, int16_t>>& frames) {
  std::vector<uint8_t> b;
  for (auto [l, r] : frames)
    for (int16_t v : {l, r}) {
      b.push_back(uint8_t(v));
      b.push_back(uint8_t(uint16_t(v) >> 8));
    }
  return b;
}

TEST(AudioMixer, GainsPanAndCursorWrap) {
  AudioMixer m(44100);
  std::vector<std::pair<int16_t, int16_t>> frames(100, {16384, -8192});
  const AudioBufferId id = m.CreateBuffer({2, 44100, 16}, 400);
  ASSERT_NE(id, 0);
  std::vector<uint8_t> bytes = Stereo16(frames);
  ASSERT_TRUE(m.Write(id, 0, bytes.data(), 400));
  ASSERT_TRUE(m.SetVolume(id, -602));  // half the amplitude
  ASSERT_TRUE(m.SetPan(id, -1204));    // right at a quarter
  ASSERT_TRUE(m.Play(id, true));
  std::vector<float> out(250 * 2);
  m.Mix(out.data(), 250);
  const double g = std::pow(10.0, -602 / 2000.0);
  for (size_t k = 0; k < 250; ++k) {
    ASSERT_NEAR(out[2 * k], 0.5 * g, 1e-6) << k;
    ASSERT_NEAR(out[2 * k + 1], -0.25 * g * std::pow(10.0, -1204 / 2000.0), 1e-6) << k;
  }
  uint32_t cursor = 0;
  ASSERT_TRUE(m.GetPlayCursor(id, cursor));
  EXPECT_EQ(cursor, 50u * 4);
  // A buffer that does not loop stops at its end.
  ASSERT_TRUE(m.Play(id, false));
  m.Mix(out.data(), 250);
  EXPECT_EQ(out[2 * 60], 0.0f);
  // What no buffer can hold is refused.
  EXPECT_EQ(m.CreateBuffer({0, 44100, 16}, 400), 0);
  EXPECT_EQ(m.CreateBuffer({2, 44100, 24}, 600), 0);
  EXPECT_EQ(m.CreateBuffer({2, 44100, 16}, 402), 0);
}

// A buffer of `seconds` of a sine at `hz` sampled at `rate`, looping.
AudioBufferId SineBuffer(AudioMixer& m, int rate, double hz, double amplitude) {
  std::vector<std::pair<int16_t, int16_t>> frames(static_cast<size_t>(rate));
  for (int i = 0; i < rate; ++i) {
    int16_t v = int16_t(std::lround(amplitude * 32767 * std::sin(2 * kPi * hz * i / rate)));
    frames[size_t(i)] = {v, v};
  }
  std::vector<uint8_t> bytes = Stereo16(frames);
  AudioBufferId id = m.CreateBuffer({2, rate, 16}, uint32_t(bytes.size()));
  m.Write(id, 0, bytes.data(), uint32_t(bytes.size()));
  m.Play(id, true);
  return id;
}

TEST(AudioMixer, ResampledToneStaysClean) {
  AudioMixer m(44100);
  SineBuffer(m, 22050, 1000, 0.5);
  std::vector<float> out(44100 * 2);
  m.Mix(out.data(), 44100);
  double worst = 0;
  for (int k = 100; k < 44100; ++k)
    worst = std::max(worst, std::fabs(out[size_t(2 * k)] - 0.5 * std::sin(2 * kPi * 1000 * k / 44100.0)));
  EXPECT_LT(worst, 2e-3);  // below -48 dB of the tone: no audible error
}

TEST(AudioMixer, SpeedingUpDoesNotAlias) {
  // An 18 kHz tone played one and a half times as fast would land at 27 kHz, above what a
  // 44.1 kHz output can carry: it must vanish, not come back as a 17.1 kHz whistle.
  AudioMixer m(44100);
  AudioBufferId id = SineBuffer(m, 44100, 18000, 0.5);
  m.SetFrequency(id, 66150);
  std::vector<float> out(22050 * 2);
  m.Mix(out.data(), 22050);
  double sum = 0;
  for (int k = 1000; k < 22050; ++k) sum += double(out[size_t(2 * k)]) * out[size_t(2 * k)];
  const double rms = std::sqrt(sum / (22050 - 1000));
  EXPECT_LT(rms, 0.5 / std::sqrt(2.0) * 0.01);  // at least 40 dB down
}

}  // namespace
}  // namespace vt
