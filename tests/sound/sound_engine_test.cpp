// The sound tree at start-up, and the sound thread's behaviour on the virtual clock: plays
// counted to the limit with a loop start, fades over time, channel volume and pause reaching the
// sounds below, focus pausing, the level query, the silent clip, the full request ring and a
// failing file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "core/error_codes.h"
#include "sound_rig.h"
#include "vm/script_paths.h"
#include "platform/host.h"

namespace vt {
namespace {

// Start-up makes the one channel below the root that game sounds live under.
TEST(SoundEngine, TreeStartsWithTheS0Channel) {
  HeadlessHost host;
  Engine e{host};
  CreateSoundTree(e);
  ASSERT_NE(e.sound.tree.root->first_child, nullptr);
  EXPECT_EQ(e.sound.tree.root->first_child->name, "S0");
  EXPECT_EQ(e.sound.tree.root->first_child->priority, 1);
}

TEST(SoundEngine, SilentClipLoopsOnTheRootChannel) {
  SoundRig rig;
  rig.Run(100);
  SoundNode* root = FindNode(rig.e.sound.tree.root, "ROOT", kSelectLeaf);
  ASSERT_TRUE(root);
  auto r = rig.Read(root);
  EXPECT_EQ(r.state, kSoundSteady);
  EXPECT_EQ(r.volume, 2);
  EXPECT_EQ(r.duration, 10);  // 1872 bytes at 176,400 per second
}

// Two plays with a loop start of 1500 ms on a 3 s file: after the first end the position
// continues at 1.5 s; after the second the sound stops and its file is released.
TEST(SoundEngine, PlaysCountedToTheLimitWithLoopStart) {
  SoundRig rig;
  SoundNode* n = rig.Node("S0/se");
  ASSERT_TRUE(rig.Load(n, "tone44s.wav"));
  rig.Post(n, kReqLoopStart, 1500);
  { std::lock_guard<std::mutex> lock(rig.e.sound.lock); n->record->play_limit = 2; }
  rig.Post(n, kReqPlays, 2);
  ASSERT_TRUE(rig.Post(n, kReqPlay, 0, true));
  rig.Run(2900);
  EXPECT_EQ(rig.Read(n).plays_done, 0);
  rig.Run(200);
  EXPECT_EQ(rig.Read(n).plays_done, 1);
  EXPECT_NEAR(double(rig.PositionMs(n)), 1500 + 100, 30);
  rig.Run(1300);
  EXPECT_EQ(rig.Read(n).state, kSoundSteady);
  rig.Run(200);
  auto r = rig.Read(n);
  EXPECT_EQ(r.state, kSoundIdle);
  EXPECT_FALSE(r.has_file);
  EXPECT_EQ(r.play_limit, 0);
}

TEST(SoundEngine, FadesFollowTheClockAndStopFadesOut) {
  SoundRig rig;
  SoundNode* n = rig.Node("S0/bgm");
  ASSERT_TRUE(rig.Load(n, "tone44s.ogg"));
  rig.Post(n, kReqFadeTarget, 256);
  ASSERT_TRUE(rig.Post(n, kReqPlay, 1000, true));
  rig.Run(500);
  EXPECT_EQ(rig.Read(n).state, kSoundFading);
  EXPECT_NEAR(rig.Read(n).volume, 128, 8);
  rig.Run(520);
  EXPECT_EQ(rig.Read(n).state, kSoundSteady);
  EXPECT_EQ(rig.Read(n).volume, 256);
  // The stop is taken at the next tick (up to 20 ms later) and the level read at the last tick.
  rig.Post(n, kReqStop, 1000);
  rig.Run(500);
  EXPECT_EQ(rig.Read(n).state, kSoundStopping);
  EXPECT_NEAR(rig.Read(n).volume, 128, 12);
  rig.Run(540);
  EXPECT_EQ(rig.Read(n).state, kSoundIdle);
  EXPECT_EQ(rig.Read(n).volume, 256);  // ready for the next play
}

// A play request on a sound that fades out first tears it down, then starts it afresh.
TEST(SoundEngine, PlayWhileFadingOutRestarts) {
  SoundRig rig;
  SoundNode* n = rig.Node("S0/bgm");
  ASSERT_TRUE(rig.Load(n, "tone44s.wav"));
  ASSERT_TRUE(rig.Post(n, kReqPlay, 0, true));
  rig.Run(700);
  rig.Post(n, kReqStop, 1000);
  rig.Run(100);
  ASSERT_TRUE(rig.Post(n, kReqPlay, 0, true));
  rig.Run(50);
  EXPECT_GE(rig.Read(n).state, kSoundFading);
  EXPECT_LT(rig.PositionMs(n), 100);
}

std::vector<uint8_t> ConstantWav(int bits, int value) {
  std::vector<uint8_t> b(44 + 44100 * 2 * bits / 8);
  auto u32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i)); };
  std::memcpy(b.data(), "RIFF", 4); u32(4, uint32_t(b.size() - 8));
  std::memcpy(b.data() + 8, "WAVEfmt ", 8); u32(16, 16);
  b[20] = 1; b[22] = 2; u32(24, 44100); u32(28, 44100 * 2 * bits / 8); b[32] = uint8_t(2 * bits / 8); b[34] = uint8_t(bits);
  std::memcpy(b.data() + 36, "data", 4); u32(40, uint32_t(b.size() - 44));
  for (size_t i = 44; i < b.size(); i += size_t(bits / 8)) {
    if (bits == 16) { b[i] = uint8_t(value); b[i + 1] = uint8_t(uint16_t(value) >> 8); }
    else b[i] = uint8_t(value);
  }
  return b;
}

// The level query reads one sample at the play cursor: a 16-bit -32768 is 32768, an 8-bit 0 is
// 128; a paused sound holds no buffer and answers -1.
TEST(SoundEngine, LevelQueryAndPauseReleasingTheBuffer) {
  TestFolder dir;
  dir.Write("low16.wav", ConstantWav(16, -32768));
  dir.Write("low8.wav", ConstantWav(8, 0));
  SoundRig rig("", dir.path());
  SoundNode* a = rig.Node("S0/a");
  SoundNode* b = rig.Node("S0/b");
  ASSERT_TRUE(rig.Load(a, "low16.wav"));
  ASSERT_TRUE(rig.Load(b, "low8.wav"));
  ASSERT_TRUE(rig.Post(a, kReqPlay, 0, true));
  ASSERT_TRUE(rig.Post(b, kReqPlay, 0, true));
  rig.Run(300);
  EXPECT_EQ(rig.Level(a, 0), 32768);
  EXPECT_EQ(rig.Level(a, 1), 32768);
  EXPECT_EQ(rig.Level(b, 1), 128);
  const int64_t before = rig.PositionMs(a);
  ASSERT_TRUE(rig.Post(a, kReqPause, 1, true));
  EXPECT_EQ(rig.Level(a, 0), -1);
  rig.Run(500);
  EXPECT_NEAR(double(rig.PositionMs(a)), double(before), 25);
  ASSERT_TRUE(rig.Post(a, kReqPause, 0, true));
  rig.Run(200);
  EXPECT_EQ(rig.Level(a, 0), 32768);
  EXPECT_NEAR(double(rig.PositionMs(a)), double(before + 200), 30);
}

// Pausing a channel pauses every sound below it; the sounds keep their own flag clear and come
// back when the channel resumes.
TEST(SoundEngine, ChannelPauseReachesChildren) {
  SoundRig rig;
  SoundNode* ch = rig.Node("S0/music", true);
  SoundNode* n = rig.Node("S0/music/bgm");
  ASSERT_TRUE(rig.Load(n, "tone44s.ogg"));
  ASSERT_TRUE(rig.Post(n, kReqPlay, 0, true));
  rig.Run(200);
  ASSERT_TRUE(rig.Post(ch, kReqPause, 1, true));
  auto r = rig.Read(n);
  EXPECT_EQ(r.buffer, 0);
  EXPECT_NE(r.pause_time, 0u);
  EXPECT_EQ(r.paused, 0);
  rig.Run(300);
  // A sound resumed on its own stays paused while its channel is.
  ASSERT_TRUE(rig.Post(n, kReqPause, 0, true));
  EXPECT_EQ(rig.Read(n).buffer, 0);
  ASSERT_TRUE(rig.Post(ch, kReqPause, 0, true));
  EXPECT_NE(rig.Read(n).buffer, 0);
  EXPECT_EQ(rig.Read(n).pause_time, 0u);
}

// With keep-running off, an inactive window pauses every sound (buffers released) and delays
// their fades; coming back restarts each where it was.
TEST(SoundEngine, FocusPausing) {
  SoundRig rig;
  rig.e.life.keep_running_when_inactive = 0;
  rig.e.windows.windows[0].active = 1;
  SoundNode* n = rig.Node("S0/bgm");
  ASSERT_TRUE(rig.Load(n, "tone44s.wav"));
  rig.Post(n, kReqFadeTarget, 256);
  ASSERT_TRUE(rig.Post(n, kReqPlay, 1000, true));
  rig.Run(500);
  const int32_t level = rig.Read(n).volume;
  const int64_t pos = rig.PositionMs(n);
  rig.e.windows.windows[0].active = 0;
  rig.Run(2000);
  EXPECT_EQ(rig.Read(n).buffer, 0);
  EXPECT_EQ(rig.Read(n).volume, level);
  EXPECT_NEAR(double(rig.PositionMs(n)), double(pos), 25);
  rig.e.windows.windows[0].active = 1;
  rig.Run(250);
  EXPECT_NE(rig.Read(n).buffer, 0);
  EXPECT_NEAR(double(rig.PositionMs(n)), double(pos + 250), 45);
  EXPECT_NEAR(rig.Read(n).volume, level + 64, 12);  // the fade went on from where it stopped
}

// Without the thread taking requests the ring holds 1,023; the 1,024th is refused with
// kErrSoundQueueFull and the earlier ones are kept.
TEST(SoundEngine, FullRequestRing) {
  HeadlessHost host;
  host.dialogs().SetQuiet(true);
  Engine e(host);
  SoundNode node;
  for (int i = 0; i < 1023; ++i) ASSERT_GE(PostSoundRequest(e, &node, kReqVolume, i), 0);
  EXPECT_TRUE(e.errors.history.empty());
  EXPECT_EQ(PostSoundRequest(e, &node, kReqVolume, 0), -1);
  ASSERT_FALSE(e.errors.history.empty());
  EXPECT_EQ(e.errors.history.back().first, kErrSoundQueueFull);
  EXPECT_EQ(e.sound.queue.write - e.sound.queue.read, 1023);
  EXPECT_EQ(e.life.quit_flag, 0);
}

// A file the decoder refuses stops the sound thread: the waiting request gives up instead of
// hanging, and the next frame shows the message and ends the run.
TEST(SoundEngine, FailingFileEndsTheRun) {
  TestFolder dir;
  dir.Write("broken.ogg", std::string(3000, 'x'));
  SoundRig rig("", dir.path());
  rig.host.dialogs().KeepMessageBoxes(true);
  SoundNode* n = rig.Node("S0/bad");
  EXPECT_FALSE(rig.Load(n, "broken.ogg"));
  ServiceSound(rig.e);
  EXPECT_EQ(rig.e.life.quit_flag, 1);
  ASSERT_EQ(rig.host.dialogs().shown_boxes().size(), 1u);
  EXPECT_EQ(rig.host.dialogs().shown_boxes()[0].caption, "DEBUG Message");
  EXPECT_NE(rig.host.dialogs().shown_boxes()[0].text.find("1030"), std::string::npos);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// A host on the machine's clock that is not headless: the engine runs its real sound thread,
// with the null device following real time.
class RealClock : public Clock {
 public:
  uint32_t NowMs() override { return uint32_t(NowMicros() / 1000); }
  uint64_t NowMicros() override { return RealMicros(); }
  void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};
class RealClockHost : public HeadlessHost {
 public:
  RealClockHost() {
    SetHeadless(false);
    Replace<RealClock>();
  }
};

// The sound thread takes requests, plays, and is joined cleanly at shutdown.
TEST(SoundThread, RunsAndJoins) {
  RealClockHost host;
  host.dialogs().SetQuiet(true);
  Engine e(host);
  e.resources.base_folder = SoundFixtures();
  e.config.sound_output = 1;
  CreateSoundTree(e);
  OpenSound(e);
  StartSound(e);
  ASSERT_TRUE(e.sound.threaded);
  SoundNode* n;
  {
    std::lock_guard<std::mutex> lock(e.sound.lock);
    n = CreateNode(e, e.sound.tree.root, "S0/bgm", NodeKind::Leaf, 1);
    AttachSoundRecord(e, n)->kind = kSoundOgg;
  }
  ASSERT_TRUE(WaitForSoundRequest(e, PostSoundRequest(e, n, kReqLoad, 0, "tone22m.ogg")));
  ASSERT_TRUE(WaitForSoundRequest(e, PostSoundRequest(e, n, kReqPlay, 0)));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  {
    std::lock_guard<std::mutex> lock(e.sound.lock);
    EXPECT_GE(n->record->state, kSoundFading);
    EXPECT_GT(n->record->bytes_played, 0);
  }
  StopSound(e);
  EXPECT_FALSE(e.sound.thread.joinable());
}

}  // namespace
}  // namespace vt
