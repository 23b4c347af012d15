// SOUND, SOUND_DELETE and SOUND_INFO end to end: small scripts compiled by vtcom run headless on
// a game folder holding sound files made by ffmpeg, and the answers of SOUND_INFO, the sound
// tree and the error reports are checked.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/error_codes.h"
#include "resources/pack_format.h"
#include "resources/pack_writer.h"
#include "resources/resource.h"
#include "sound_fixtures.h"
#include "support/compiled_game.h"
#include "vm/variables.h"

namespace vt {
namespace {

class SoundCommands : public CompiledGame {
 protected:
  void SetUp() override {
    CompiledGame::SetUp();
    for (const char* f : {"tone44s.ogg", "tone44s.wav", "py16.wav", "float.wav", "chained.ogg"})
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

// What a player hears, through --audio-capture: the sound from its very first sample, each play
// whole, and nothing after the last play.
TEST_F(SoundCommands, CaptureHoldsEverySampleOfBothPlays) {
  TestFolder out;
  const std::string wav = out.path() + "heard.wav";
  extra_args = {"--audio-capture", wav};
  ASSERT_EQ(RunProgram("", "wait frames: 2\nsound path: \"se\", file: \"py16.wav\", plays: 2, play: 1\n", 150), 3);
  const std::vector<int16_t> heard = WavSamples16(wav);
  const std::vector<int16_t> file = WavSamples16(SoundFixtures() + "py16.wav");
  ASSERT_FALSE(file.empty());
  // The file's first frame is not silent, so the first sound in the capture is where it starts.
  const auto first = std::find_if(heard.begin(), heard.end(), [](int16_t v) { return v != 0; });
  const size_t start = size_t(first - heard.begin()) & ~size_t(1);
  ASSERT_GE(heard.size(), start + 2 * file.size());
  for (size_t i = 0; i < 2 * file.size(); ++i)
    ASSERT_EQ(heard[start + i], file[i % file.size()]) << "sample " << i << " of the two plays";
  const auto last = std::find_if(heard.rbegin(), heard.rend(), [](int16_t v) { return v != 0; });
  EXPECT_EQ(size_t(heard.rend() - last) - start, 2 * file.size());
}

// A file the sound thread refuses is shown, and ends the run as an error, even when the game
// ends itself before the next frame.
class RefusedSoundFile : public SoundCommands,
                         public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(RefusedSoundFile, IsShownWhenTheGameEndsFirst) {
  const auto [file, shown] = GetParam();
  host.dialogs().KeepMessageBoxes(true);
  EXPECT_EQ(RunProgram("", std::string("sound path: \"x\", file: \"") + file + "\", play: 1\nend_engine\n", 10), 1);
  const auto& boxes = host.dialogs().shown_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "DEBUG Message");
  EXPECT_NE(boxes[0].text.find(shown), std::string::npos) << boxes[0].text;
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedSoundFile,
                         ::testing::Values(std::pair{"float.wav", "10200"},
                                           std::pair{"chained.ogg", "複数曲連結OGGには対応していません。"}));

// A pack entry plays as the type it was stored with, whatever its name says: a WAV stored under
// an ".ogg" name plays as WAV, and an entry stored as an image is refused with error 100030.
TEST_F(SoundCommands, KindComesFromTheStoredFileType) {
  const std::vector<uint8_t> pcm = ReadBytes(SoundFixtures() + "py16.wav");
  std::vector<uint8_t> pack;
  std::string error;
  ASSERT_TRUE(WritePackArchive({{"se\\w.ogg", pcm}, {"se\\p.wav", pcm}}, pack, error)) << error;
  // The type byte follows each entry's masked name.
  auto set_type = [&](std::string name, uint8_t type) {
    MaskPackName(name);
    const std::vector<uint8_t> stored(name.begin(), name.end());
    const auto at = std::search(pack.begin(), pack.end(), stored.begin(), stored.end());
    ASSERT_NE(at, pack.end());
    at[std::ptrdiff_t(stored.size())] = type;
  };
  set_type("se\\w.ogg", kFileWav);
  set_type("se\\p.wav", kFilePng);
  dir.Write("data.vpf", pack);
  ASSERT_EQ(RunProgram("global int r\n",
                       "sound path: \"w\", file: \"se/w.ogg\", play: 1\n"
                       "sound_info path: \"w\", kind: 1, result: r\n"
                       "sound path: \"p\", file: \"se/p.wav\", play: 1\n",
                       10),
            1);
  EXPECT_EQ(Int(0), kSoundWav);
  ASSERT_TRUE(Reported(kErrUnsupportedFileType));
  EXPECT_NE(engine->errors.last_text.find("se/p.wav"), std::string::npos) << engine->errors.last_text;
}

// A full request ring refuses the unload before a reload or a delete (error 110200); the sound
// is unloaded all the same once the ring has room, and the command goes on.
TEST_F(SoundCommands, UnloadRefusedByAFullRingStillHappens) {
  ASSERT_EQ(RunProgram("global text name\n",
                       "sound path: \"a\", file: \"py16.wav\", play: 1\n"
                       "sound path: \"b\", file: \"py16.wav\", play: 1\n"
                       "repeat 1100 {\n  sound path: \"a\", pan: 256\n}\n"
                       "sound_delete path: \"a\"\n"
                       "repeat 1100 {\n  sound path: \"b\", pan: 256\n}\n"
                       "sound path: \"b\", file: \"tone44s.wav\", play: 1\n"
                       "sound_info path: \"b\", file: 1, result: name\n",
                       5),
            3);
  EXPECT_TRUE(Reported(kErrSoundQueueFull));
  EXPECT_EQ(Find("S0/a"), nullptr);
  ASSERT_FALSE(engine->sound.removed.empty());
  EXPECT_EQ(engine->sound.removed.back()->record->state, kSoundIdle);
  EXPECT_EQ(std::string(GetTextElement(*engine, 1000, 0)), "tone44s.wav");
}

}  // namespace
}  // namespace vt
