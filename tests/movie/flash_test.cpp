// Flash movies: the header of the stored, zlib and LZMA variants read from files the test
// writes (and every truncation of them refused cleanly), then FLASH, FLASH_CLOSE and FLASH_INFO
// from compiled scripts: the area rules, the window at twice the output size, the timeline on
// the engine's clock, the cleared answers after a close, the missing-player message and a
// missing file.
#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/engine.h"
#include "core/error_codes.h"
#include "movie/flash_header.h"
#include "support/compiled_game.h"
#include "vm/variables.h"
#include "platform/host.h"

namespace vt {
namespace {

// A movie body: the stage rectangle (bit-packed, 15 bits a field), the rate and the count,
// then a few bytes of tags.
std::vector<uint8_t> Body(int32_t w, int32_t h, uint16_t rate_8_8, uint16_t frames) {
  std::vector<uint8_t> b;
  uint64_t acc = 0;
  int bits = 0;
  auto put = [&](uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      acc = (acc << 1) | ((v >> i) & 1u);
      if (++bits == 8) {
        b.push_back(uint8_t(acc));
        acc = 0;
        bits = 0;
      }
    }
  };
  const int n = 17;
  put(n, 5);
  put(0, n);
  put(uint32_t(w * 20), n);
  put(uint32_t(-20) & ((1u << n) - 1), n);  // ymin -1 pixel: a negative field
  put(uint32_t(h * 20 - 20), n);
  if (bits) put(0, 8 - bits);
  b.push_back(uint8_t(rate_8_8));
  b.push_back(uint8_t(rate_8_8 >> 8));
  b.push_back(uint8_t(frames));
  b.push_back(uint8_t(frames >> 8));
  for (int i = 0; i < 40; ++i) b.push_back(uint8_t(i * 7));
  return b;
}

std::vector<uint8_t> Header(char kind, uint32_t length) {
  return {uint8_t(kind), 'W', 'S', 10, uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
          uint8_t(length >> 24)};
}

std::vector<uint8_t> Stored(const std::vector<uint8_t>& body) {
  std::vector<uint8_t> f = Header('F', uint32_t(body.size() + 8));
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

std::vector<uint8_t> Zlib(const std::vector<uint8_t>& body) {
  std::vector<uint8_t> f = Header('C', uint32_t(body.size() + 8));
  uLongf n = compressBound(uLong(body.size()));
  std::vector<uint8_t> z(n);
  EXPECT_EQ(compress(z.data(), &n, body.data(), uLong(body.size())), Z_OK);
  f.insert(f.end(), z.begin(), z.begin() + long(n));
  return f;
}

// The classic LZMA stream without its 8-byte size: properties, then the data, after a field
// with the compressed size.
std::vector<uint8_t> Lzma(const std::vector<uint8_t>& body) {
  lzma_options_lzma opt;
  lzma_lzma_preset(&opt, 6);
  lzma_stream s = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_alone_encoder(&s, &opt), LZMA_OK);
  std::vector<uint8_t> out(body.size() + 1024);
  s.next_in = body.data();
  s.avail_in = body.size();
  s.next_out = out.data();
  s.avail_out = out.size();
  EXPECT_EQ(lzma_code(&s, LZMA_FINISH), LZMA_STREAM_END);
  out.resize(out.size() - s.avail_out);
  lzma_end(&s);
  std::vector<uint8_t> f = Header('Z', uint32_t(body.size() + 8));
  const uint32_t data = uint32_t(out.size() - 13);
  for (int i = 0; i < 4; ++i) f.push_back(uint8_t(data >> (8 * i)));
  f.insert(f.end(), out.begin(), out.begin() + 5);
  f.insert(f.end(), out.begin() + 13, out.end());
  return f;
}

TEST(FlashHeader, TheThreeVariantsGiveTheSameHeader) {
  const std::vector<uint8_t> body = Body(550, 400, 0x1880, 1234);  // 24.5 frames per second
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    FlashCompression compression;
  };
  const Case cases[] = {{"stored", Stored(body), FlashCompression::None},
                        {"zlib", Zlib(body), FlashCompression::Zlib},
                        {"lzma", Lzma(body), FlashCompression::Lzma}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlashHeader h;
    std::string error;
    ASSERT_TRUE(ReadFlashHeader(c.file.data(), c.file.size(), h, error)) << error;
    EXPECT_EQ(h.compression, c.compression);
    EXPECT_EQ(h.version, 10);
    EXPECT_EQ(h.file_length, body.size() + 8);
    EXPECT_EQ(h.stage_width, 550);
    EXPECT_EQ(h.stage_height, 400);
    EXPECT_EQ(h.frame_count, 1234);
    EXPECT_DOUBLE_EQ(h.frame_rate(), 24.5);
    // Every cut inside the header is refused, never read past.
    const size_t needed = c.compression == FlashCompression::None ? 8 + 13 : 8;
    for (size_t cut = 0; cut < needed; ++cut) {
      std::vector<uint8_t> part(c.file.begin(), c.file.begin() + long(cut));
      EXPECT_FALSE(ReadFlashHeader(part.data(), part.size(), h, error)) << cut;
    }
    for (size_t cut = 0; cut < c.file.size(); ++cut) {
      std::vector<uint8_t> part(c.file.begin(), c.file.begin() + long(cut));
      ReadFlashHeader(part.data(), part.size(), h, error);
    }
  }
  FlashHeader h;
  std::string error;
  const std::string png = "\x89PNG\r\n\x1a\n0000000000000000";
  EXPECT_FALSE(ReadFlashHeader(reinterpret_cast<const uint8_t*>(png.data()), png.size(), h, error));
  EXPECT_FALSE(error.empty());
}

struct FlashCommands : CompiledGame {
  void SetUp() override {
    CompiledGame::SetUp();
    host.dialogs().KeepMessageBoxes(true);
    dir.Write("anim.swf", Zlib(Body(320, 240, 10 << 8, 30)));  // 30 frames at 10 per second: 3 s
  }
  int64_t V(int k) { return GetIntElement(*engine, 1000, k); }
  int Run(const std::string& body, int frames = 3) {
    return RunProgram("global int v[24] = -9\n", body, frames);
  }
};

TEST_F(FlashCommands, AreaRulesAndTheWindowAtTwiceTheOutput) {
  host.presenter().SetOutputSize(640, 480);
  ASSERT_EQ(Run("flash x: 10, y: 20, width: 320, height: 240\n"
                "flash x += 5, width /= 2\n"
                "flash_info x, result: v[0]\nflash_info width, result: v[1]\n"
                "flash file: \"anim.swf\", y: 3\n"  // a new file resets what it does not give
                "flash_info x, result: v[2]\nflash_info y, result: v[3]\n"
                "flash_info width, result: v[4]\nflash_info height, result: v[5]\n"
                "flash x: 100, y: 50, width: 160, height: 120, start: 1, user: 77\n"),
            3);
  EXPECT_EQ(V(0), 15);
  EXPECT_EQ(V(1), 160);
  EXPECT_EQ(V(2), 0);
  EXPECT_EQ(V(3), 3);
  EXPECT_EQ(V(4), 320);
  EXPECT_EQ(V(5), 240);
  const FlashState& f = engine->flash;
  EXPECT_TRUE(f.shown);
  EXPECT_EQ(f.window_x, 200);
  EXPECT_EQ(f.window_y, 100);
  EXPECT_EQ(f.window_width, 320);
  EXPECT_EQ(f.window_height, 240);
}

TEST_F(FlashCommands, TimelineRunsOnTheEngineClockAndCloseClears) {
  // 60 engine frames a second: after 30 waits the timeline is near 0.5 s, frame 5 of 30; after
  // 200 more it rests on its last frame and has stopped.
  ASSERT_EQ(Run("flash file: \"anim.swf\", start: 1, user: 42\n"
                "flash_info total, result: v[0]\nflash_info playing, result: v[1]\nflash_info frame, result: v[2]\n"
                "wait frames: 30\n"
                "flash_info frame, result: v[3]\nflash_info playing, result: v[4]\nflash_info user, result: v[5]\n"
                "wait frames: 200\n"
                "flash_info frame, result: v[6]\nflash_info playing, result: v[7]\n"
                "flash_info variable, result: v[8]\n"
                "flash_close\n"
                "flash_info frame, result: v[9]\nflash_info total, result: v[10]\nflash_info user, result: v[11]\n"
                "flash_info playing, result: v[12]\nflash_info width, result: v[13]\n",
                240),
            3);
  EXPECT_EQ(V(0), 30);
  EXPECT_EQ(V(1), 1);
  EXPECT_EQ(V(2), 0);
  EXPECT_GE(V(3), 4);
  EXPECT_LE(V(3), 5);
  EXPECT_EQ(V(4), 1);
  EXPECT_EQ(V(5), 42);
  EXPECT_EQ(V(6), 29);
  EXPECT_EQ(V(7), 0);
  EXPECT_EQ(V(8), 0);
  ASSERT_FALSE(host.dialogs().shown_boxes().empty());
  EXPECT_NE(host.dialogs().shown_boxes().back().text.find("変数 veltan が見つかりませんでした。"), std::string::npos);
  for (int k = 9; k <= 12; ++k) EXPECT_EQ(V(k), 0) << k;
  EXPECT_EQ(V(13), 320) << "the area stays";
}

TEST_F(FlashCommands, MissingFileHaltsAndAnUnreadableMovieHasNoFrames) {
  dir.Write("broken.swf", std::string("FWS\x0a"));
  ASSERT_EQ(Run("flash file: \"broken.swf\", start: 1\nflash_info total, result: v[0]\n"
                "flash_info playing, result: v[1]\n"),
            3);
  EXPECT_EQ(V(0), 0);
  EXPECT_EQ(V(1), 0);
  EXPECT_EQ(Run("flash file: \"none.swf\", start: 1\n"), 1);
  ASSERT_FALSE(engine->errors.history.empty());
  EXPECT_EQ(engine->errors.history.back().first, kErrFileMissing);
}

TEST_F(FlashCommands, TheUsersPlayerProgramGetsTheFile) {
  // The player is a small script writing its argument into a file beside it.
  TestFolder config;
  const std::string marker = config.path() + "got.txt";
  config.Write("player.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + marker + "'\n");
  std::filesystem::permissions(config.path() + "player.sh", std::filesystem::perms::owner_all);
  config.Write("veltan/flash-player.txt", config.path() + "player.sh\n");
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  ASSERT_EQ(Run("flash file: \"anim.swf\", start: 1\n"), 3);
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  // The player runs on its own; give it a few seconds at most to write its answer.
  for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(marker);
  std::string got((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(std::filesystem::path(got).filename(), "anim.swf");
}

}  // namespace
}  // namespace vt
