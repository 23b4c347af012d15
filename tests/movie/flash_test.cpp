// Flash movies: the header of the stored, zlib and LZMA variants read from files the test
// writes (and every truncation of them refused cleanly), how the main timeline ends (a stop, a
// loop, or unreadable), then FLASH, FLASH_CLOSE and FLASH_INFO from compiled scripts: the area
// rules, the window at twice the output size, the timeline on the engine's clock, looping and
// stopping movies, the cleared answers after a close, the missing-player message said once per
// movie, a missing file, and the user's player program started and ended with the movie.
#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "core/engine.h"
#include "core/error_codes.h"
#include "movie/flash_header.h"
#include "movie/flash_player.h"
#include "movie/flash_timeline.h"
#include "support/compiled_game.h"
#include "vm/variables.h"
#include "platform/host.h"

namespace vt {
namespace {

using Bytes = std::vector<uint8_t>;

// Filler after the header that does not read as a timeline (no End tag).
Bytes Filler() {
  Bytes b;
  for (int i = 0; i < 40; ++i) b.push_back(uint8_t(i * 7));
  return b;
}

// A movie body: the stage rectangle (bit-packed, 17 bits a field), the rate and the count,
// then the tags.
Bytes Body(int32_t w, int32_t h, uint16_t rate_8_8, uint16_t frames, const Bytes& tags = Filler()) {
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
  b.insert(b.end(), tags.begin(), tags.end());
  return b;
}

// One tag: the short header for data under 63 bytes, else the long one.
Bytes Tag(uint16_t code, const Bytes& data) {
  Bytes b;
  const bool long_form = data.size() >= 63;
  const uint16_t head = uint16_t(code << 6 | (long_form ? 63 : data.size()));
  b = {uint8_t(head), uint8_t(head >> 8)};
  if (long_form)
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(data.size() >> (8 * i)));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

const Bytes kShowFrame = Tag(1, {}), kEnd = Tag(0, {});
const Bytes kStop = Tag(12, {0x07, 0x00});
// Frames of a movie whose frame `stop` (or none, -1) stops it.
Bytes Frames(int count, int stop) {
  Bytes b;
  for (int i = 0; i < count; ++i) b = Join({b, i == stop ? kStop : Bytes{}, kShowFrame});
  return Join({b, kEnd});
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

TEST(FlashTimeline, StopsLoopsOrCannotTell) {
  using End = FlashTimelineEnd;
  const Bytes sprite_with_stop = Tag(39, Join({{1, 0, 1, 0}, kStop, kShowFrame, kEnd}));
  const Bytes stop_byte_in_data = Tag(12, {0x96, 0x02, 0x00, 0x07, 0x07, 0x00});
  const Bytes bytecode_scripts = Tag(69, {0x08, 0, 0, 0});
  struct Case {
    const char* name;
    Bytes tags;
    End end;
    int64_t stop_frame;
  } cases[] = {
      {"no stop: loops", Frames(3, -1), End::Loops, 0},
      {"stop on the third frame", Frames(5, 2), End::AtStop, 2},
      {"stop on the first frame", Frames(2, 0), End::AtStop, 0},
      {"the first stop counts", Join({kShowFrame, kStop, kShowFrame, kStop, kShowFrame, kEnd}), End::AtStop, 1},
      {"a stop byte inside an action's data", Join({stop_byte_in_data, kShowFrame, kEnd}), End::Loops, 0},
      {"a sprite's own stop", Join({sprite_with_stop, kShowFrame, kEnd}), End::Loops, 0},
      {"a long tag, then a stop", Join({Tag(2, Bytes(100, 0)), kShowFrame, kStop, kShowFrame, kEnd}), End::AtStop, 1},
      {"compiled bytecode scripts", Join({bytecode_scripts, kShowFrame, kEnd}), End::AtLastFrame, 0},
      {"cut before its End", Join({kShowFrame, kShowFrame}), End::AtLastFrame, 0},
      {"a tag longer than the file", Join({kShowFrame, Bytes{2 << 6 | 30, 0, 1, 2}}), End::AtLastFrame, 0},
      {"not a timeline", Filler(), End::AtLastFrame, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes body = Body(320, 240, 10 << 8, 5, c.tags);
    for (const Bytes& file : {Stored(body), Zlib(body), Lzma(body)}) {
      const FlashTimeline t = ReadFlashTimeline(file.data(), file.size());
      EXPECT_EQ(t.end, c.end) << file[0];
      if (c.end == End::AtStop) {
        EXPECT_EQ(t.stop_frame, c.stop_frame) << file[0];
      }
    }
  }
  // Every cut of a stopping movie reads as a stop or as unreadable, never past its end.
  const Bytes file = Zlib(Body(320, 240, 10 << 8, 5, Frames(5, 2)));
  for (size_t cut = 0; cut < file.size(); ++cut) {
    const FlashTimeline t = ReadFlashTimeline(file.data(), cut);
    EXPECT_NE(t.end, End::Loops) << cut;
  }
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

TEST_F(FlashCommands, LoopingMoviesGoOnAndStopsHalt) {
  // 30 frames at 10 a second; 60 engine frames a second.
  dir.Write("loop.swf", Zlib(Body(320, 240, 10 << 8, 30, Frames(30, -1))));
  dir.Write("stop.swf", Zlib(Body(320, 240, 10 << 8, 30, Frames(30, 5))));
  ASSERT_EQ(Run("flash file: \"loop.swf\", start: 1\nwait frames: 230\n"  // 3.8 s: the second pass
                "flash_info playing, result: v[0]\nflash_info frame, result: v[1]\n"
                "flash file: \"stop.swf\", start: 1\nwait frames: 12\n"
                "flash_info playing, result: v[2]\nwait frames: 60\n"
                "flash_info playing, result: v[3]\nflash_info frame, result: v[4]\n",
                320),
            3);
  EXPECT_EQ(V(0), 1);
  EXPECT_GE(V(1), 7);
  EXPECT_LE(V(1), 8);
  EXPECT_EQ(V(2), 1);
  EXPECT_EQ(V(3), 0);
  EXPECT_EQ(V(4), 5);
}

TEST_F(FlashCommands, TheMissingVariableIsSaidOncePerMovieWithoutABox) {
  testing::internal::CaptureStderr();
  ASSERT_EQ(Run("flash file: \"anim.swf\", start: 1\n"
                "repeat 5 {\n  flash_info variable, result: v[0]\n  wait frames: 1\n}\n"
                "flash start: 1\n"
                "repeat 5 {\n  flash_info variable, result: v[1]\n  wait frames: 1\n}\n",
                20),
            3);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(V(0), 0);
  EXPECT_EQ(V(1), 0);
  EXPECT_TRUE(host.dialogs().shown_boxes().empty());
  size_t said = 0;
  for (size_t at = err.find("variable veltan cannot be read"); at != std::string::npos;
       at = err.find("variable veltan cannot be read", at + 1))
    ++said;
  EXPECT_EQ(said, 2u) << err;
}

// The processes whose command line holds `text` (from Linux's /proc).
int ProcessesNaming(const std::string& text) {
  int n = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc", ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    std::ifstream in(it->path() / "cmdline", std::ios::binary);
    const std::string cmd((std::istreambuf_iterator<char>(in)), {});
    if (cmd.find(text) != std::string::npos) ++n;
  }
  return n;
}

// A player that writes the file it was given beside itself and then runs until it is ended.
std::string WritePlayer(TestFolder& folder) {
  folder.Write("player.sh", "#!/bin/sh\nprintf '%s' \"$1\" > '" + folder.path() +
                                "got.txt'\nexec tail -f \"$1\" > /dev/null\n");
  std::filesystem::permissions(folder.path() + "player.sh", std::filesystem::perms::owner_all);
  return folder.path() + "player.sh";
}

// Polls `done` for a few seconds at most: a started player runs on its own, and between the fork
// and its exec its command line is still ours.
bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

TEST_F(FlashCommands, ThePlayerProgramGetsTheFileAndEndsWithTheMovie) {
  TestFolder folder;
  const std::string player = WritePlayer(folder);
  folder.Write("a.swf", "movie a");
  folder.Write("b.swf", "movie b");
  FlashState f;
  StartFlashPlayer(f, player, folder.path() + "a.swf");
  const auto got = [&] {
    std::ifstream in(folder.path() + "got.txt");
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  EXPECT_TRUE(Eventually([&] { return !got().empty(); }));
  EXPECT_EQ(got(), folder.path() + "a.swf");
  StartFlashPlayer(f, player, folder.path() + "b.swf");
  EXPECT_EQ(ProcessesNaming(folder.path() + "a.swf"), 0) << "the next movie's player replaces it";
  EXPECT_TRUE(Eventually([&] { return ProcessesNaming(folder.path() + "b.swf") == 1; }));
  EndFlashPlayer(f);
  EXPECT_EQ(ProcessesNaming(folder.path() + "b.swf"), 0);
}

TEST_F(FlashCommands, NoPlayerOutlivesItsMovieOrTheEngine) {
  TestFolder config;
  config.Write("veltan/flash-player.txt", WritePlayer(config) + "\n");
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  // Started, started again, closed, started: the last is ended when the engine ends.
  ASSERT_EQ(Run("flash file: \"anim.swf\", start: 1\nflash start: 1\nflash_close\n"
                "flash file: \"anim.swf\", start: 1\n"),
            3);
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ProcessesNaming(dir.path()), 0);
}

}  // namespace
}  // namespace vt
