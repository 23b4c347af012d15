// What a player hears: headless runs captured to WAV and compared sample by sample with a mix
// the test computes from the decoded PCM and the documented gains (volume as a square law,
// pan attenuating the far side, a channel's volume scaling the sounds below it). Sounds played
// at the output's rate are mixed without resampling, so the capture must match to within the
// 16-bit rounding of the output.
#include <gtest/gtest.h>

#include <cmath>

#include "sound_rig.h"

namespace vt {
namespace {

// Amplitude gain of a level 0 ... 256 as documented: 4000·log10(level/256) hundredths of a dB,
// truncated, then 10^(hundredths / 2000).
double Gain(int level) {
  if (level <= 0) return 0;
  return std::pow(10.0, std::trunc(4000 * std::log10(level / 256.0)) / 2000.0);
}

struct Stream {
  std::vector<int16_t> pcm;  // stereo, 44.1 kHz
  size_t start = 0;          // first frame played
  double left = 1, right = 1;
  // Sample c of frame j of the play (looping over the whole file).
  double At(size_t j, int c) const {
    const size_t frames = pcm.size() / 2;
    return pcm[((start + j) % frames) * 2 + size_t(c)] / 32768.0;
  }
};

std::vector<int16_t> Pcm(const std::string& file) {
  return file.ends_with(".wav") ? WavSamples16(SoundFixtures() + file) : DecodeOgg(SoundFixtures() + file);
}

// The frame of the capture where all streams started together: the offset that best explains
// the first samples after it.
size_t FindStart(const std::vector<int16_t>& cap, const std::vector<Stream>& streams) {
  size_t best = 0;
  double best_err = 1e300;
  for (size_t t0 = 0; t0 + 400 < cap.size() / 2 && t0 < 22050; ++t0) {
    double err = 0;
    for (size_t j = 0; j < 400 && err < best_err; ++j)
      for (int c = 0; c < 2; ++c) {
        double want = 0;
        for (const Stream& s : streams) want += s.At(j, c) * (c ? s.right : s.left);
        err += std::fabs(cap[(t0 + j) * 2 + size_t(c)] / 32768.0 - want);
      }
    if (err < best_err) { best_err = err; best = t0; }
  }
  return best;
}

// The largest difference in 16-bit steps between capture and computed mix over frames
// [from, to) of the plays.
int MaxError(const std::vector<int16_t>& cap, const std::vector<Stream>& streams, size_t t0, size_t from,
             size_t to, size_t* where) {
  int worst = 0;
  for (size_t j = from; j < to && (t0 + j) * 2 + 1 < cap.size(); ++j)
    for (int c = 0; c < 2; ++c) {
      double want = 0;
      for (const Stream& s : streams) want += s.At(j, c) * (c ? s.right : s.left);
      int w = int(std::lround(std::clamp(want * 32768.0, -32768.0, 32767.0)));
      int d = std::abs(cap[(t0 + j) * 2 + size_t(c)] - w);
      if (d > worst) { worst = d; *where = j; }
    }
  return worst;
}

TEST(SoundCapture, MixMatchesVolumePanAndChannelVolume) {
  TestFolder out;
  const std::string wav = out.path() + "mix.wav";
  SoundRig rig(wav);
  SoundNode* channel = rig.Node("S0/music", true);
  SoundNode* a = rig.Node("S0/music/a");
  SoundNode* b = rig.Node("S0/b");
  ASSERT_TRUE(rig.Load(a, "tone44s.wav"));
  ASSERT_TRUE(rig.Load(b, "tone44s.ogg"));
  rig.Post(channel, kReqVolume, 128);
  rig.Post(a, kReqVolume, 256);
  rig.Post(a, kReqPan, 128);
  rig.Post(b, kReqVolume, 200);
  rig.Post(a, kReqPlay, 0);
  rig.Post(b, kReqPlay, 0);
  rig.Run(2500);
  StopSound(rig.e);
  const std::vector<int16_t> cap = WavSamples16(wav);
  // Sound a: level 256 under a channel at 128 plays at level 128; pan 128 leaves the left side
  // and attenuates the right by the pan's 12.04 dB.
  std::vector<Stream> streams(2);
  streams[0].pcm = Pcm("tone44s.wav");
  streams[0].left = Gain(128);
  streams[0].right = Gain(128) * Gain(128);
  streams[1].pcm = Pcm("tone44s.ogg");
  streams[1].left = streams[1].right = Gain(200);
  // From the very first frame: every sound starts at its level with its first sample.
  const size_t t0 = FindStart(cap, streams);
  size_t where = 0;
  EXPECT_LE(MaxError(cap, streams, t0, 0, 44100 * 2, &where), 1) << "at frame " << where;
}

// A minute of eight looping streams of different lengths and start positions, refilled a
// second at a time: every sample of the capture is the computed mix, so no refill boundary and
// no loop point leaves a gap or a glitch.
TEST(SoundCapture, OneMinuteOfEightLoopingStreams) {
  TestFolder out;
  const std::string wav = out.path() + "minute.wav";
  SoundRig rig(wav);
  struct Play { const char* file; int start_ms; };
  const Play plays[] = {{"tone44s.wav", 0},   {"tone44s.ogg", 0},    {"py16.wav", 0},
                        {"tone44s.wav", 700}, {"tone44s.ogg", 1300}, {"py16.wav", 250},
                        {"tone44s.ogg", 2100}, {"tone44s.wav", 1900}};
  std::vector<Stream> streams;
  std::vector<SoundNode*> nodes;
  for (size_t i = 0; i < std::size(plays); ++i) {
    SoundNode* n = rig.Node("S0/s" + std::to_string(i));
    ASSERT_TRUE(rig.Load(n, plays[i].file));
    nodes.push_back(n);
    Stream s;
    s.pcm = Pcm(plays[i].file);
    s.start = size_t(plays[i].start_ms) * 44100 / 1000;
    s.left = s.right = Gain(128);
    streams.push_back(std::move(s));
  }
  for (size_t i = 0; i < nodes.size(); ++i) {
    rig.Post(nodes[i], kReqStartPos, plays[i].start_ms);
    rig.Post(nodes[i], kReqVolume, 128);
  }
  for (SoundNode* n : nodes) rig.Post(n, kReqPlay, 0);
  rig.Run(61000);
  StopSound(rig.e);
  const std::vector<int16_t> cap = WavSamples16(wav);
  const size_t t0 = FindStart(cap, streams);
  size_t where = 0;
  EXPECT_LE(MaxError(cap, streams, t0, 0, size_t(60) * 44100, &where), 1) << "at frame " << where;
}

}  // namespace
}  // namespace vt
