// The movie decoder on files ffmpeg wrote in the formats games ship: picture size and timing,
// conversion to the size asked for, the sound stream as 16-bit stereo, odd picture sizes, and
// damaged or foreign files failing cleanly or ending early.
#include <gtest/gtest.h>

#include <cmath>

#include "movie/movie_decoder.h"
#include "movie_fixtures.h"
#include "support/test_folder.h"

namespace vt {
namespace {

// Tallies that DecodeAll fills over one whole decode: the picture count, the sound frames, the
// last timestamp, whether timestamps rose, the size of the last picture and the centre pixel of
// the first.
struct Decoded {
  int pictures = 0;
  size_t sound_frames = 0;
  // Starts at -1 so that a first picture stamped 0 ms still counts as increasing.
  int64_t last_pts = -1;
  bool increasing = true;
  int32_t width = 0, height = 0;
  uint32_t centre = 0;  // of the first picture
};

// Calls Next until it returns End and counts only Picture steps. The same pcm vector is passed to
// every call, and its final size gives sound_frames.
Decoded DecodeAll(MovieDecoder& d) {
  Decoded r;
  MoviePicture p;
  std::vector<int16_t> pcm;
  // Stops the loop after 100000 steps, so a decoder that never reaches End cannot hang the test.
  for (int guard = 0; guard < 100000; ++guard) {
    const MovieDecoder::Step s = d.Next(p, pcm);
    if (s == MovieDecoder::Step::End) break;
    if (s != MovieDecoder::Step::Picture) continue;
    // The centre is row height/2 and column width/2. For 64x48 that is index 24*64+32 = 1568. The
    // size_t casts keep the product out of int.
    if (r.pictures == 0) r.centre = p.pixels[size_t(p.height / 2) * size_t(p.width) + size_t(p.width / 2)];
    ++r.pictures;
    // The comparison is strict, so one repeated timestamp clears increasing for the rest of the
    // run.
    r.increasing = r.increasing && p.pts_ms > r.last_pts;
    r.last_pts = p.pts_ms;
    r.width = p.width;
    r.height = p.height;
    EXPECT_EQ(p.pixels.size(), size_t(p.width) * size_t(p.height));
  }
  // Each stereo frame holds two int16 samples, so the frame count is half the sample count.
  r.sound_frames = pcm.size() / 2;
  return r;
}

// Writes eight-frame movies in every listed format at an even and an odd size, with and without
// sound. Any format the installed ffmpeg cannot write is skipped.
TEST(MovieDecoder, EveryShippedFormatWithAndWithoutSoundAtEvenAndOddSizes) {
  struct Size { int w, h; };
  for (const MovieFormat& f : MovieFormats()) {
    for (Size size : {Size{64, 48}, Size{99, 75}}) {
      for (bool sound : {false, true}) {
        SCOPED_TRACE(std::string(f.name) + " " + std::to_string(size.w) + "x" + std::to_string(size.h) +
                     (sound ? " with sound" : ""));
        const std::string path = MovieFiles::Get().Make(f, size.w, size.h, sound);
        if (path.empty()) continue;  // this ffmpeg cannot write the format
        MovieDecoder d;
        std::string error;
        MovieDecoderOptions o;
        // Sound is asked for at 44100 Hz, and the sound-frame threshold below is in that rate.
        o.audio_rate = 44100;
        ASSERT_TRUE(d.Open(path, o, error)) << error;
        EXPECT_TRUE(d.info().has_video);
        EXPECT_EQ(d.info().has_audio, sound);
        // Some encoders round an odd size down to their colour planes' grid.
        EXPECT_GE(d.info().width, size.w - 1);
        EXPECT_LE(d.info().width, size.w);
        EXPECT_GE(d.info().height, size.h - 1);
        EXPECT_LE(d.info().height, size.h);
        Decoded r = DecodeAll(d);
        // Eight frames were written, and one more or one fewer picture is tolerated.
        EXPECT_GE(r.pictures, 7) << "8 frames were written";
        EXPECT_LE(r.pictures, 9);
        EXPECT_TRUE(r.increasing);
        // At 25 frames per second each frame lasts 40 ms, so the eighth picture starts near 7*40 =
        // 280 ms. The 45 ms tolerance allows about one frame either way.
        EXPECT_NEAR(double(r.last_pts), 7 * 40.0, 45.0) << "25 frames per second";
        EXPECT_EQ(r.width, d.info().width) << "converted at the movie's own size";
        EXPECT_EQ(r.height, d.info().height);
        // The top byte of each pixel is alpha.
        EXPECT_EQ(r.centre >> 24, 0xFFu) << "pictures are opaque";
        if (sound) {
          // 44100*2/10 = 8820 frames, or 0.2 s. This is a floor well under the written length.
          EXPECT_GT(r.sound_frames, 44100u * 2 / 10) << "about 0.32 s of sound";
        } else {
          EXPECT_EQ(r.sound_frames, 0u);
        }
      }
    }
  }
}

// A solid 96x64 movie of colour 0x2050C0 is scaled up to 192x128 and down to 32x21. Its centre
// pixel must stay within 6 of the source colour in each channel.
TEST(MovieDecoder, ConvertsToTheSizeAskedForWithTheMoviesColour) {
  // A solid picture of known colour, shown at twice its size and at a third of it.
  const std::string path = MovieFiles::Get().Make(Format("h264"), 96, 64, false, 4, "color=c=0x2050C0");
  ASSERT_FALSE(path.empty());
  for (auto [w, h] : {std::pair{192, 128}, std::pair{32, 21}}) {
    MovieDecoder d;
    std::string error;
    MovieDecoderOptions o;
    o.out_width = w;
    o.out_height = h;
    o.audio_rate = 0;
    ASSERT_TRUE(d.Open(path, o, error)) << error;
    Decoded r = DecodeAll(d);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
    // Red sits in bits 16-23, green in bits 8-15 and blue in bits 0-7.
    const int red = int(r.centre >> 16 & 255), green = int(r.centre >> 8 & 255), blue = int(r.centre & 255);
    EXPECT_NEAR(red, 0x20, 6);
    EXPECT_NEAR(green, 0x50, 6);
    EXPECT_NEAR(blue, 0xC0, 6);
  }
}

// The player queues pictures decoded and converts each when it is shown: every picture, held
// while the decoder went on to the end, must convert to the same pixels and times as at once.
TEST(MovieDecoder, PicturesKeptDecodedConvertLaterToTheSamePixels) {
  // Each format is a 99x75 movie of 12 frames, converted to 160x120, so both runs scale every
  // picture.
  for (const char* format : {"mpeg1", "h264"}) {
    SCOPED_TRACE(format);
    const std::string path = MovieFiles::Get().Make(Format(format), 99, 75, true, 12);
    if (path.empty()) continue;
    std::vector<MoviePicture> at_once, kept;
    // The first pass converts at once (keep false). The second keeps the decoded frames and
    // converts them only after the decoder has reached End.
    for (bool keep : {false, true}) {
      MovieDecoder d;
      std::string error;
      MovieDecoderOptions o;
      o.out_width = 160;
      o.out_height = 120;
      o.keep_decoded = keep;
      ASSERT_TRUE(d.Open(path, o, error)) << error;
      std::vector<MoviePicture>& out = keep ? kept : at_once;
      MoviePicture p;
      std::vector<int16_t> pcm;
      for (MovieDecoder::Step s; (s = d.Next(p, pcm)) != MovieDecoder::Step::End;) {
        if (s != MovieDecoder::Step::Picture) continue;
        // Only with keep_decoded does a picture carry its decoded frame.
        EXPECT_EQ(p.decoded != nullptr, keep);
        out.push_back(std::move(p));
        // Resets p after the move, so the next Next starts from an empty picture.
        p = MoviePicture{};
      }
      // Convert runs on both lists after End. It must also succeed on pictures that were already
      // converted.
      for (MoviePicture& q : out) ASSERT_TRUE(d.Convert(q));
    }
    ASSERT_EQ(kept.size(), at_once.size());
    // Twelve frames were written, and at most one may be missing.
    ASSERT_GE(kept.size(), 11u);
    for (size_t i = 0; i < kept.size(); ++i) {
      // A converted picture no longer holds its decoded frame.
      EXPECT_FALSE(kept[i].decoded);
      EXPECT_EQ(kept[i].width, 160);
      EXPECT_EQ(kept[i].pts_ms, at_once[i].pts_ms);
      EXPECT_EQ(kept[i].duration_ms, at_once[i].duration_ms);
      EXPECT_TRUE(kept[i].pixels == at_once[i].pixels) << "picture " << i;
    }
  }
}

TEST(MovieDecoder, DamagedAndForeignFilesFailOrEndWithoutHanging) {
  const std::string good = MovieFiles::Get().Make(Format("mpeg1"), 64, 48, true, 12);
  const std::string mp4 = MovieFiles::Get().Make(Format("h264"), 64, 48, true, 12);
  ASSERT_FALSE(good.empty());
  ASSERT_FALSE(mp4.empty());
  std::vector<uint8_t> bytes = MovieFiles::Read(good);
  std::vector<uint8_t> mp4_bytes = MovieFiles::Read(mp4);
  TestFolder dir;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool opens;
  };
  std::vector<uint8_t> scrambled = bytes;
  // XORs every 37th byte from offset 200 on and leaves the first 200 bytes alone.
  for (size_t i = 200; i < scrambled.size(); i += 37) scrambled[i] ^= 0x5A;
  std::vector<uint8_t> zeros = bytes;
  // Zeroes the middle third of the file.
  std::fill(zeros.begin() + long(zeros.size() / 3), zeros.begin() + long(zeros.size() * 2 / 3), 0);
  const std::string text = "this is a text file, not a movie\n";
  // When opens is true, the file may open, and if it does it must end. When opens is false, Open
  // must fail and fill in error.
  const std::vector<Case> cases = {
      {"mpeg cut in half", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() / 2)), true},
      {"mp4 cut before its index", std::vector<uint8_t>(mp4_bytes.begin(), mp4_bytes.begin() + long(mp4_bytes.size() / 2)), false},
      {"scrambled", scrambled, true},
      {"zeroed middle", zeros, true},
      {"text", std::vector<uint8_t>(text.begin(), text.end()), false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case, including the mp4 bytes and the text, is written under the same .mpg name.
    dir.Write("bad.mpg", c.bytes);
    MovieDecoder d;
    std::string error;
    MovieDecoderOptions o;
    const bool opened = d.Open(dir.path() + "bad.mpg", o, error);
    if (!c.opens) {
      EXPECT_FALSE(opened);
      EXPECT_FALSE(error.empty());
      continue;
    }
    if (!opened) continue;  // refusing a damaged file is fine too
    Decoded r = DecodeAll(d);
    // Twelve frames were written, so damage must never yield more than 13 pictures.
    EXPECT_LE(r.pictures, 13);
  }
}

}  // namespace
}  // namespace vt
