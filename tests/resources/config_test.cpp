// The project configuration's limits and derived values, and the player's settings file.
#include <gtest/gtest.h>

#include "common/bytes.h"
#include "resources/config.h"

namespace vt {
namespace {

// The header is five magic bytes and eleven zero bytes, then width, height and the settings words.
// The title ends the file after a 16-bit length.
std::vector<uint8_t> ProjectConfig(int32_t w, int32_t h, const std::string& title, int32_t thread = 0) {
  ByteWriter out;
  out.Raw("VTCFG", 5);
  out.Zeros(11);
  out.U32(uint32_t(w));
  out.U32(uint32_t(h));
  out.U32(1);
  for (uint8_t b : {2, 1, 0, 0, 0, 0, 0, 0}) out.U8(b);
  for (uint8_t b : {2, 1, 0, 0}) out.U8(b);
  out.U32(uint32_t(thread));
  out.U32(1);  // debug
  out.U32(1);  // sound
  out.U32(0);  // resizable
  out.U32(1);  // caption
  out.U32(0);
  out.U16(uint16_t(title.size()));
  out.Raw(title.data(), title.size());
  return out.bytes();
}

TEST(ProjectConfig, ScreenSizeLimitsAndTextureSizes) {
  struct Case { int32_t w, h; int code; int32_t tex_w, tex_h; };
  // Each texture side is the next power of two, clamped to 256..4096. Widths over 8192 or under
  // 128, heights under 16, and a zero width alone give 901020. A size of 0 x 0 takes the desktop's
  // 1920 x 1080, giving 2048 x 2048.
  const Case cases[] = {
      {800, 600, 0, 1024, 1024},   {1920, 1080, 0, 2048, 2048}, {5000, 600, 0, 4096, 1024},
      {8192, 16, 0, 4096, 256},    {128, 8192, 0, 256, 4096},   {8193, 600, 901020, 0, 0},
      {127, 600, 901020, 0, 0},    {800, 15, 901020, 0, 0},     {0, 600, 901020, 0, 0},
      {0, 0, 0, 2048, 2048},  // the desktop size (1920 x 1080 here)
  };
  for (const Case& c : cases) {
    EngineConfig cfg;
    auto bytes = ProjectConfig(c.w, c.h, "t");
    EXPECT_EQ(ParseProjectConfig(bytes.data(), bytes.size(), 1920, 1080, cfg), c.code) << c.w << "x" << c.h;
    if (c.code == 0) {
      EXPECT_EQ(cfg.texture_width, c.tex_w) << c.w;
      EXPECT_EQ(cfg.texture_height, c.tex_h) << c.h;
    }
  }
}

TEST(ProjectConfig, TitleThreadingAndTruncation) {
  EngineConfig cfg;
  // A 128-byte title is accepted and 129 bytes is refused. An empty title becomes a single space,
  // and a thread value of 2 is refused.
  auto ok = ProjectConfig(640, 480, std::string(128, 'a'));
  EXPECT_EQ(ParseProjectConfig(ok.data(), ok.size(), 1, 1, cfg), 0);
  EXPECT_EQ(cfg.window_title.size(), 128u);
  EXPECT_EQ(cfg.image_extension_order[0], 2);
  EXPECT_EQ(cfg.sound_extension_order[0], 2);
  auto long_title = ProjectConfig(640, 480, std::string(129, 'a'));
  EXPECT_EQ(ParseProjectConfig(long_title.data(), long_title.size(), 1, 1, cfg), 901000);
  auto empty = ProjectConfig(640, 480, "");
  EngineConfig e2;
  EXPECT_EQ(ParseProjectConfig(empty.data(), empty.size(), 1, 1, e2), 0);
  EXPECT_EQ(e2.window_title, " ");
  auto bad_thread = ProjectConfig(640, 480, "x", 2);
  EXPECT_EQ(ParseProjectConfig(bad_thread.data(), bad_thread.size(), 1, 1, cfg), 901020);
  // A file cut anywhere is an error, never a read past its end.
  for (size_t cut = 0; cut < ok.size(); ++cut) {
    EngineConfig c;
    // Every prefix of a valid file is refused, from zero bytes up to one byte short.
    EXPECT_NE(ParseProjectConfig(ok.data(), cut, 1, 1, c), 0) << cut;
  }
}

TEST(UserSettings, WordsMapToSettings) {
  EngineConfig defaults;
  EXPECT_EQ(defaults.movie_player, 1);
  EXPECT_EQ(defaults.allow_sse, 1);
  EXPECT_EQ(defaults.allow_sse2, 1);
  EXPECT_EQ(defaults.gpu_rendering, 1);

  // Thirty-two words fill the 128-byte settings file. The checks after ApplyUserSettings show how
  // each stored value maps to an internal setting, and that word 9's value of 5 leaves option_9 at
  // 0.
  int32_t words[32] = {};
  words[0] = 0;  // MCI
  words[4] = 0;  // one core
  words[7] = 3;  // stored as internal 0
  words[8] = 3;  // processor path, nearest
  words[9] = 5;  // out of range: ignored
  uint8_t bytes[128];
  for (int i = 0; i < 32; ++i) StoreU32(bytes + 4 * i, uint32_t(words[i]));
  EngineConfig c;
  ApplyUserSettings(bytes, sizeof bytes, c);
  EXPECT_EQ(c.movie_player, 0);
  EXPECT_EQ(c.core_use, 1);
  EXPECT_EQ(c.fullscreen_scaling, 0);
  EXPECT_EQ(c.gpu_rendering, 0);
  EXPECT_EQ(c.smooth_scaling, 0);
  EXPECT_EQ(c.gpu_quality, 0);
  EXPECT_EQ(c.option_9, 0);
  EXPECT_EQ(c.reset_flags[6], 0);

  // A short file leaves the missing words at 0.
  EngineConfig s;
  // Only words 0 and 1 are present. Word 0 is 1, and word 1's bytes are all 9, whatever the byte
  // order.
  uint8_t two_words[8] = {1, 0, 0, 0, 9, 9, 9, 9};
  ApplyUserSettings(two_words, sizeof two_words, s);
  EXPECT_EQ(s.movie_player, 1);
  EXPECT_EQ(s.gpu_rendering, 1);
  EXPECT_EQ(s.fullscreen_scaling, 1);
}

}  // namespace
}  // namespace vt
