// The movie commands from compiled scripts run headless: MOVIE_INFO's values with operators and
// defaults, the window rectangle at 1:1 and 2× output, a movie ending by itself, a screenshot
// during playback, the movie's sound in the audio capture at two volumes, and the errors: a
// movie only inside a pack, damaged and foreign files, an empty rectangle, no name.
#include <png.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/engine.h"
#include "core/error_codes.h"
#include "movie/movie.h"
#include "movie_fixtures.h"
#include "resources/pack_writer.h"
#include "support/compiled_game.h"
#include "vm/variables.h"
#include "platform/host.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// v starts at -9 in every element, so an element the script never wrote differs from a result of
// 0.
constexpr char kDeclarations[] = "global int v[16] = -9\n";

// Compiled-script fixture with message boxes kept and sound enabled, so that movie sound reaches
// the audio path.
struct MovieCommands : CompiledGame {
  void SetUp() override {
    CompiledGame::SetUp();
    host.dialogs().KeepMessageBoxes(true);
    project += "sound = yes\n";  // the movie's sound goes through the (null) audio device
  }
  int64_t V(int k) { return GetIntElement(*engine, 1000, k); }
  // Copies a movie into the game folder as `name`; false (and the test skips) without it.
  bool Place(const std::string& from, const std::string& name) {
    // An empty path means the fixtures could not make that movie.
    if (from.empty()) return false;
    fs::copy_file(from, dir.path() + name, fs::copy_options::overwrite_existing);
    return true;
  }
  int Run(const std::string& body, int frames = 3) { return RunProgram(kDeclarations, body, frames); }
  // Collects only the error codes, in the order they were recorded.
  std::vector<ErrorCode> Errors() {
    std::vector<ErrorCode> r;
    for (auto& h : engine->errors.history) r.push_back(h.first);
    return r;
  }
};

TEST_F(MovieCommands, InfoReadsTheStateWithOperatorsDefaultsAndStop) {
  ASSERT_TRUE(Place(MovieFiles::Get().Make(Format("mpeg1"), 64, 48, true, 25), "op.mpg"));
  // Expected results: x is 10+5 = 15, y is 20-30 = -10, width is 100*2 = 200, and height stays 50.
  // The file is named OP.MPG but written as op.mpg, and no error is expected.
  ASSERT_EQ(Run("movie_play file: \"OP.MPG\", x: 10, y: 20, width: 100, height: 50, volume: 128, action: 1\n"
                "movie_info playing, result: v[0]\n"
                "movie_play x += 5, width *= 2, y -= 30\n"
                "movie_info x, result: v[1]\nmovie_info y, result: v[2]\n"
                "movie_info width, result: v[3]\nmovie_info height, result: v[4]\n"
                "movie_info volume, result: v[5]\n"
                "movie_play file: \"op.mpg\", y: 7\n"  // a new name: the omitted values reset
                "movie_info x, result: v[6]\nmovie_info y, result: v[7]\nmovie_info width, result: v[8]\n"
                "movie_info height, result: v[9]\nmovie_info playing, result: v[10]\n"
                "movie_play action: 1\nmovie_stop\n"
                "movie_info playing, result: v[11]\nmovie_info volume, result: v[12]\n"),
            3);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(V(0), 1);
  EXPECT_EQ(V(1), 15);
  EXPECT_EQ(V(2), -10);
  EXPECT_EQ(V(3), 200);
  EXPECT_EQ(V(4), 50);
  EXPECT_EQ(V(5), 128);
  // 4000*log10(0.5) = -1204.12, and truncating it gives -1204.
  EXPECT_EQ(engine->movie.attenuation, -1204) << "4000 log10(128/256), toward zero";
  EXPECT_EQ(V(6), 0);
  EXPECT_EQ(V(7), 7);
  EXPECT_EQ(V(8), 320) << "the logical screen";
  EXPECT_EQ(V(9), 240);
  EXPECT_EQ(V(10), 0) << "naming a file clears playing";
  EXPECT_EQ(V(11), 0);
  EXPECT_EQ(V(12), 256) << "a stop resets the volume";
  EXPECT_FALSE(engine->present.movie_playing);
}

// At 320x240 output the rectangle is taken 1:1. At 640x480 every field doubles, so 10,20,100,50
// becomes 20,40,200,100. With no rectangle given, the movie fills the output.
TEST_F(MovieCommands, RectangleFollowsTheOutputScale) {
  ASSERT_TRUE(Place(MovieFiles::Get().Make(Format("mpeg2"), 64, 48, false, 25), "m.mpg"));
  struct Case {
    int32_t out_w, out_h;
    const char* args;
    MovieRect want;
  };
  const Case cases[] = {
      {320, 240, "", {0, 0, 320, 240}},
      {320, 240, ", x: 10, y: 20, width: 100, height: 50", {10, 20, 100, 50}},
      {640, 480, "", {0, 0, 640, 480}},
      {640, 480, ", x: 10, y: 20, width: 100, height: 50", {20, 40, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    host.presenter().SetOutputSize(c.out_w, c.out_h);
    // Each case is a separate run with its own output size.
    ASSERT_EQ(Run(std::string("movie_play file: \"m.mpg\", action: 1") + c.args + "\nmovie_info playing, result: v[0]\n"),
              3);
    EXPECT_EQ(V(0), 1);
    EXPECT_EQ(engine->movie.out_x, c.want.x);
    EXPECT_EQ(engine->movie.out_y, c.want.y);
    EXPECT_EQ(engine->movie.out_width, c.want.width);
    EXPECT_EQ(engine->movie.out_height, c.want.height);
  }
}

TEST_F(MovieCommands, AMovieThatEndsByItselfReadsNotPlayingAndTheLayersComeBack) {
  host.presenter().SetOutputSize(320, 240);  // keeps the window's contents readable after the run
  for (bool sound : {false, true}) {
    SCOPED_TRACE(sound ? "with sound" : "silent");
    // 8 frames at 25 per second: 320 ms, about 20 engine frames.
    ASSERT_TRUE(Place(MovieFiles::Get().Make(Format("vp8"), 64, 48, sound, 8, "color=c=0x2050C0"), "short.webm"));
    // v[1] counts the engine frames the movie read as playing. The 90-frame limit leaves room for
    // the movie to end first.
    ASSERT_EQ(Run("movie_play file: \"short.webm\", action: 1\n"
                  "v[1] = 0\n"
                  "loop {\n  movie_info playing, result: v[0]\n  if v[0] == 0 { break }\n  v[1] += 1\n"
                  "  wait frames: 1\n}\n",
                  90),
              3);
    EXPECT_EQ(V(0), 0);
    // The movie lasts about 320 ms, which is about 19 frames at the floor. The cap of 40 allows
    // slack.
    EXPECT_GE(V(1), 19);
    EXPECT_LE(V(1), 40);
    EXPECT_FALSE(engine->present.movie_playing);
    std::vector<uint32_t> window;
    int32_t w = 0, h = 0;
    host.presenter().ReadBackWindow(window, w, h);  // the window is closed by now; its last contents stay
    ASSERT_EQ(window.size(), size_t(320) * 240);
    const uint32_t centre = window[size_t(h / 2) * size_t(w) + size_t(w / 2)];
    // The movie's blue channel is 0xC0, so a low blue byte at the centre shows the screen, not the
    // movie.
    EXPECT_LT(centre & 0xFF, 0x40u) << "the (black) screen was presented again over the movie";
  }
}

// Reads a PNG as BGRA.
std::vector<uint32_t> ReadPng(const std::string& path, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_BGRA;
  // One uint32_t per BGRA pixel. A row stride of 0 means the rows are tightly packed. On failure
  // the function returns empty and leaves w and h unchanged.
  std::vector<uint32_t> pixels(size_t(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  w = int(image.width);
  h = int(image.height);
  return pixels;
}

// The screenshot is taken at engine frame 12. The rectangle 40,30,240,180 covers the centre
// (160,120) but not the point (10,10).
TEST_F(MovieCommands, ScreenshotDuringPlaybackShowsTheMoviePicture) {
  ASSERT_TRUE(Place(MovieFiles::Get().Make(Format("h264"), 96, 64, true, 25, "color=c=0x2050C0"), "blue.mp4"));
  const std::string shot = dir.path() + "shot.png";
  extra_args = {"--screenshot", "12:" + shot};
  ASSERT_EQ(Run("movie_play file: \"blue.mp4\", x: 40, y: 30, width: 240, height: 180, action: 1\n", 14), 3);
  int w = 0, h = 0;
  std::vector<uint32_t> px = ReadPng(shot, w, h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  const uint32_t c = px[size_t(120) * 320 + 160];
  EXPECT_NEAR(int(c >> 16 & 255), 0x20, 6);
  EXPECT_NEAR(int(c >> 8 & 255), 0x50, 6);
  EXPECT_NEAR(int(c & 255), 0xC0, 6);
  EXPECT_EQ(px[size_t(10) * 320 + 10] & 0xFFFFFF, 0u) << "outside the movie's rectangle";
}

// The colour at the centre of a screenshot, 0xRRGGBB.
uint32_t CentreOf(const std::string& shot) {
  int w = 0, h = 0;
  const std::vector<uint32_t> px = ReadPng(shot, w, h);
  // An unreadable shot yields 0xFFFFFFFF, which is not Near either colour checked below.
  return px.empty() ? 0xFFFFFFFFu : px[size_t(h / 2) * size_t(w) + size_t(w / 2)] & 0xFFFFFF;
}

// True when each of the three low bytes differs by at most 8.
bool Near(uint32_t got, uint32_t want) {
  for (int shift : {0, 8, 16})
    if (std::abs(int(got >> shift & 255) - int(want >> shift & 255)) > 8) return false;
  return true;
}

// Naming blue.mpg without an action leaves red playing, so frame 12 still shows red. The later
// action starts blue, which shows by frame 30.
TEST_F(MovieCommands, ANewNameWaitsForTheNextStart) {
  const MovieFormat& mpeg = Format("mpeg1");
  ASSERT_TRUE(Place(MovieFiles::Get().Make(mpeg, 64, 48, false, 50, "color=c=0xC02020"), "red.mpg"));
  ASSERT_TRUE(Place(MovieFiles::Get().Make(mpeg, 64, 48, false, 50, "color=c=0x2050C0"), "blue.mpg"));
  const std::string during = dir.path() + "during.png", after = dir.path() + "after.png";
  extra_args = {"--screenshot", "12:" + during, "--screenshot", "30:" + after};
  ASSERT_EQ(Run("movie_play file: \"red.mpg\", action: 1\nwait frames: 3\n"
                "movie_play file: \"blue.mpg\"\nwait frames: 15\nmovie_play action: 1\n",
                32),
            3);
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(Near(CentreOf(during), 0xC02020)) << std::hex << CentreOf(during) << ": the red movie goes on";
  EXPECT_TRUE(Near(CentreOf(after), 0x2050C0)) << std::hex << CentreOf(after) << ": the next start plays the new name";
}

// The root mean square of the captured samples from `from` seconds on, over `seconds`.
double CapturedRms(const std::string& wav, double from, double seconds) {
  std::vector<uint8_t> b = MovieFiles::Read(wav);
  // Skips the 12-byte RIFF header. Each chunk then has a 4-byte id and a 4-byte little-endian
  // size, and the loop walks them until it finds "data".
  size_t pos = 12;
  while (pos + 8 <= b.size()) {
    const uint32_t size = uint32_t(b[pos + 4] | b[pos + 5] << 8 | b[pos + 6] << 16 | uint32_t(b[pos + 7]) << 24);
    if (std::string(b.begin() + long(pos), b.begin() + long(pos) + 4) == "data") break;
    pos += 8 + size;
  }
  // Steps over the data chunk's own 8-byte header. If no data chunk was found, pos is past the end
  // and the result is 0.
  pos += 8;
  double sum = 0;
  size_t n = 0;
  // Each frame is 4 bytes of 16-bit stereo. Starting at 0.15 s skips 6615 frames, or 26460 bytes.
  // The sum covers seconds*44100*2 samples.
  for (size_t i = pos + size_t(from * 44100) * 4; i + 1 < b.size() && n < size_t(seconds * 44100 * 2); i += 2, ++n) {
    const double s = int16_t(b[i] | b[i + 1] << 8) / 32768.0;
    sum += s * s;
  }
  return n ? std::sqrt(sum / double(n)) : 0;
}

TEST_F(MovieCommands, MovieSoundReachesTheAudioCaptureAtItsVolume) {
  ASSERT_TRUE(Place(MovieFiles::Get().Make(Format("theora"), 64, 48, true, 25), "tone.ogv"));
  double rms[2] = {};
  for (int k = 0; k < 2; ++k) {
    const std::string wav = dir.path() + "cap" + std::to_string(k) + ".wav";
    extra_args = {"--audio-capture", wav};
    // The first run plays at volume 256 and the second at 128, each with its own capture file.
    ASSERT_EQ(Run(std::string("movie_play file: \"tone.ogv\", action: 1, volume: ") + (k ? "128" : "256") + "\n", 40),
              3);
    // Measures 0.4 s starting 0.15 s in.
    rms[k] = CapturedRms(wav, 0.15, 0.4);
  }
  EXPECT_GT(rms[0], 0.05) << "a 1 kHz tone at ffmpeg's level of 1/8 has an rms near 0.088";
  // The attenuation of -1204, read as hundredths of a decibel, gives an amplitude of
  // 10^(-1204/2000), which is about 0.25.
  EXPECT_NEAR(rms[1] / rms[0], 0.25, 0.02) << "level 128 is -12.04 dB";
}

// The movie exists only inside data.vpf. The run returns 1 with a single missing-file error.
TEST_F(MovieCommands, MovieOnlyInsideAPackIsMissing) {
  const std::string movie = MovieFiles::Get().Make(Format("mpeg1"), 64, 48, false);
  ASSERT_FALSE(movie.empty());
  std::vector<uint8_t> pack;
  std::string error;
  ASSERT_TRUE(WritePackArchive({{"packed.mpg", MovieFiles::Read(movie)}}, pack, error)) << error;
  dir.Write("data.vpf", pack);
  EXPECT_EQ(Run("movie_play file: \"packed.mpg\", action: 1\n"), 1);
  EXPECT_EQ(Errors(), std::vector<ErrorCode>{kErrFileMissing});
}

TEST_F(MovieCommands, BadFilesAndRectanglesAreReportedAndTheRunGoesOn) {
  const std::string mp4 = MovieFiles::Get().Make(Format("h264"), 64, 48, true, 12);
  const std::string mpg = MovieFiles::Get().Make(Format("mpeg1"), 64, 48, true, 12);
  ASSERT_FALSE(mp4.empty());
  ASSERT_FALSE(mpg.empty());
  std::vector<uint8_t> mp4_bytes = MovieFiles::Read(mp4), mpg_bytes = MovieFiles::Read(mpg);
  std::vector<uint8_t> corrupt = mpg_bytes;
  // Every 29th byte from offset 300 on is replaced by byte*7+1.
  for (size_t i = 300; i < corrupt.size(); i += 29) corrupt[i] = uint8_t(corrupt[i] * 7 + 1);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* args;
    std::vector<ErrorCode> errors;
  };
  const std::string text = "not a movie at all";
  // Files that cannot start give kErrMovieCannotPlay. The corrupt and truncated mpeg start without
  // error and must still end within 60 frames.
  const std::vector<Case> cases = {
      {"truncated mp4", {mp4_bytes.begin(), mp4_bytes.begin() + long(mp4_bytes.size() / 2)}, "", {kErrMovieCannotPlay}},
      {"text file", {text.begin(), text.end()}, "", {kErrMovieCannotPlay}},
      {"zero width", mpg_bytes, ", width: 0", {kErrMovieCannotPlay}},
      {"negative height", mpg_bytes, ", height: -5", {kErrMovieCannotPlay}},
      {"corrupt but readable", corrupt, "", {}},
      {"truncated mpeg", {mpg_bytes.begin(), mpg_bytes.begin() + long(mpg_bytes.size() / 3)}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("bad.mpg", c.bytes);
    ASSERT_EQ(Run(std::string("movie_play file: \"bad.mpg\", action: 1") + c.args +
                      "\nmovie_info playing, result: v[0]\nwait frames: 60\nmovie_info playing, result: v[1]\n",
                  70),
              3);
    EXPECT_EQ(Errors(), c.errors);
    // Only a movie that failed to start must read not playing right away.
    if (!c.errors.empty()) {
      EXPECT_EQ(V(0), 0) << "a movie that could not start is not playing";
    }
    EXPECT_EQ(V(1), 0) << "and a damaged one ends";
  }
  // No name at all, and an empty one.
  ASSERT_EQ(Run("movie_play action: 1\nmovie_play file: \"\", action: 1\nmovie_info playing, result: v[0]\n"), 3);
  EXPECT_EQ(Errors(), (std::vector<ErrorCode>{kErrMovieNameEmpty, kErrMovieNameEmpty}));
  EXPECT_EQ(V(0), 0);
}

}  // namespace
}  // namespace vt
