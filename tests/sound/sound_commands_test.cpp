// SOUND, SOUND_DELETE and SOUND_INFO end to end: small scripts compiled by vtcom run headless on
// a game folder holding sound files made by ffmpeg, and the answers of SOUND_INFO, the sound
// tree and the error reports are checked.
#include <gtest/gtest.h>

#include "core/error_codes.h"
#include "sound_fixtures.h"
#include "support/compiled_game.h"
#include "vm/variables.h"

namespace vt {
namespace {

class SoundCommands : public CompiledGame {
 protected:
  void SetUp() override {
    CompiledGame::SetUp();
    for (const char* f : {"tone44s.ogg", "tone44s.wav", "py16.wav"})
      dir.Write(f, ReadBytes(SoundFixtures() + f));
  }
  int64_t Int(int var) { return GetIntElement(*engine, 1000 + var, 0); }
  bool Reported(ErrorCode code) {
    for (auto& [c, text] : engine->errors.history)
      if (c == code) return true;
    return false;
  }
  SoundNode* Find(const std::string& path, int selector = kSelectLeaf) {
    return FindNode(engine->sound.tree.root, path, selector);
  }
};

TEST_F(SoundCommands, PlayAndQuery) {
  ASSERT_EQ(RunProgram("global int r[12]\n",
                       "sound path: \"bgm\", file: \"tone44s\", play: 1, volume: 200, fade: 300\n"
                       "wait frames: 30\n"
                       "sound_info path: \"bgm\", playing: 1, result: r[0]\n"
                       "sound_info path: \"bgm\", kind: 1, result: r[1]\n"
                       "sound_info path: \"bgm\", plays: 1, duration: 1, result: r[2]\n"
                       "sound_info path: \"bgm\", volume: 1, result: r[3]\n"
                       "sound_info path: \"bgm\", channels: 1, result: r[4]\n"
                       "sound_info path: \"bgm\", rate: 1, result: r[5]\n"
                       "sound_info path: \"bgm\", position: 1, result: r[6]\n"
                       "sound_info path: \"nobody\", volume: 1, result: r[7]\n"
                       "sound_info path: \"bgm\", level_left: 1, result: r[8]\n",
                       40),
            3);
  const int32_t r = 1000;
  auto at = [&](int i) { return GetIntElement(*engine, r, i); };
  EXPECT_EQ(at(0), 1);
  EXPECT_EQ(at(1), 1);  // "tone44s" resolves to the Ogg file first
  EXPECT_EQ(at(2), 3000);  // the second group answers in order, the duration last
  EXPECT_EQ(at(3), 200);
  EXPECT_EQ(at(4), 2);
  EXPECT_EQ(at(5), 44100);
  EXPECT_NEAR(double(at(6)), 500, 60);
  EXPECT_EQ(at(7), 0);
  EXPECT_GE(at(8), 0);
  EXPECT_LE(at(8), 32768);
}

TEST_F(SoundCommands, MissingNodesFilesAndChannels) {
  ASSERT_EQ(RunProgram("global int r[4]\n",
                       // A sound that does not exist, given no file: nothing is created.
                       "sound path: \"ghost\", volume: 100\n"
                       // A file that is found nowhere: the earlier sound is unloaded, the rest ignored.
                       "sound path: \"bgm\", file: \"tone44s.wav\", play: 1\n"
                       "sound path: \"bgm\", file: \"missing\", play: 1, volume: 10\n"
                       "sound_info path: \"bgm\", playing: 1, result: r[0]\n"
                       "sound_info path: \"bgm\", volume: 1, result: r[1]\n"
                       // A file for a channel that does not exist.
                       "sound path: \"music/\", file: \"tone44s\"\n",
                       10),
            1);
  EXPECT_EQ(Find("S0/ghost"), nullptr);
  EXPECT_EQ(GetIntElement(*engine, 1000, 0), 0);
  EXPECT_NE(GetIntElement(*engine, 1000, 1), 10);
  EXPECT_TRUE(Reported(kErrSoundFileForChannel));
}

// Deleting a channel unloads and removes every sound below it, then the channel.
TEST_F(SoundCommands, DeleteChannel) {
  ASSERT_EQ(RunProgram("global int r[2]\n",
                       "sound path: \"ch/\", volume: 128\n"
                       "sound path: \"ch/a\", file: \"tone44s.wav\", play: 1\n"
                       "sound path: \"ch/b\", file: \"py16.wav\", play: 1\n"
                       "wait frames: 5\n"
                       "sound_delete path: \"ch/\"\n"
                       "sound_info path: \"ch/a\", loaded: 1, result: r[0]\n"
                       "sound path: \"keep\", file: \"py16\", play: 1, volume: 200\n"
                       "wait frames: 10\n"
                       "sound path: \"keep\", play: 0, fade: 1000, volume: 100\n"
                       "wait frames: 3\n"
                       "sound_info path: \"keep\", playing: 1, result: r[1]\n",
                       25),
            3);
  EXPECT_EQ(Find("S0/ch", kSelectGroup), nullptr);
  EXPECT_EQ(Find("S0/ch/a"), nullptr);
  EXPECT_EQ(GetIntElement(*engine, 1000, 0), 0);
  // A volume given with a stop becomes the fade target; the stop fades from the current level.
  EXPECT_EQ(GetIntElement(*engine, 1000, 1), 1);
  SoundNode* keep = Find("S0/keep");
  ASSERT_TRUE(keep);
  EXPECT_EQ(keep->record->state, kSoundStopping);
}

}  // namespace
}  // namespace vt
