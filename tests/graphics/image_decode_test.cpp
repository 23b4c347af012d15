// The decoders against files written by other programs: every BMP depth, GIF interlacing,
// transparency and frames, every PNG colour type and depth with tRNS and gAMA, grey and colour
// JPEG. Then broken files: each must fail with its own error and never read past its bytes
// (the sanitizer build catches any read outside the exactly-sized copies made here).
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include "graphics/image_test_util.h"

namespace vt {
namespace {

struct Case {
  const char* file;
  int tolerance;  // per channel; lossy JPEG and gamma tables round differently
};

const Case kCases[] = {
    {"bmp1.bmp", 0}, {"bmp4.bmp", 0}, {"bmp8.bmp", 0}, {"bmp24.bmp", 0}, {"bmp32.bmp", 0},
    {"gif_interlaced.gif", 0}, {"gif_transparent.gif", 0}, {"gif_frames.gif", 0},
    {"png_g1.png", 0}, {"png_g2.png", 0}, {"png_g4.png", 0}, {"png_g8.png", 0}, {"png_g16.png", 0},
    {"png_rgb8.png", 0}, {"png_rgb16.png", 0}, {"png_ga8.png", 0}, {"png_ga16.png", 0},
    {"png_rgba8.png", 0}, {"png_rgba16.png", 0}, {"png_p1.png", 0}, {"png_p2.png", 0},
    {"png_p4.png", 0}, {"png_p8.png", 0}, {"png_p4_trns.png", 0}, {"png_g8_trns.png", 0},
    {"png_rgb16_trns.png", 0}, {"png_gamma.png", 1}, {"png_interlaced.png", 0},
    {"jpeg_colour.jpg", 8}, {"jpeg_grey.jpg", 4}, {"jpeg_progressive.jpg", 8},
};

int ChannelDistance(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int s = 0; s < 32; s += 8) worst = std::max(worst, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
  return worst;
}

TEST(ImageDecode, FilesFromOtherProgramsDecodeToTheirPixels) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    DecodeFixture f;
    Expected want = ReadExpected(c.file);
    DecodedImage image;
    ASSERT_EQ(f.Decode(ReadFixture(c.file), c.file, image), 0) << f.LastError();
    ASSERT_EQ(image.width, want.width);
    ASSERT_EQ(image.height, want.height);
    EXPECT_EQ(image.has_alpha, want.has_alpha);
    EXPECT_EQ(image.pixels.size, 4 * size_t(want.width) * size_t(want.height + 1) + 4);
    int mismatches = 0;
    for (int y = 0; y < want.height; ++y)
      for (int x = 0; x < want.width; ++x) {
        uint32_t got = PixelAt(image, x, y), exp = want.pixels[size_t(y * want.width + x)];
        if (ChannelDistance(got, exp) > c.tolerance && ++mismatches <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << " got " << std::hex << got << " want " << exp;
      }
    EXPECT_TRUE(f.engine.errors.history.empty());
  }
}

TEST(ImageDecode, GifKeepsEveryFrameWithItsControlValues) {
  DecodeFixture f;
  DecodedImage image;
  ASSERT_EQ(f.Decode(ReadFixture("gif_frames.gif"), "gif_frames.gif", image), 0);
  ASSERT_EQ(image.gif_frames.size(), size_t(kMaxGifFrames));
  struct Frame { uint32_t left, top, w, h, seed; };
  const Frame frames[] = {{0, 0, 12, 8, 1}, {3, 2, 5, 4, 2}, {1, 5, 11, 3, 3}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const PixelBuffer& frame = image.gif_frames[size_t(i)];
    const uint8_t* b = frame.bytes();
    const Frame& want = frames[i];
    ASSERT_EQ(frame.size, kGifFrameHeader + want.w * want.h);
    EXPECT_EQ(LoadU32(&b[0]), want.left);
    EXPECT_EQ(LoadU32(&b[4]), want.top);
    EXPECT_EQ(LoadU32(&b[8]), want.w);
    EXPECT_EQ(LoadU32(&b[12]), want.h);
    EXPECT_EQ(LoadU32(&b[24]), 7u);  // delay in 1/100 s
    EXPECT_EQ(LoadU32(&b[32]), 2u);  // the application extension's value (convert -loop 3 writes 2)
    for (uint32_t y = 0; y < want.h; ++y)
      for (uint32_t x = 0; x < want.w; ++x) {
        uint32_t k = (x + y * want.seed + want.seed) % 20;
        const uint8_t* rgb = &b[kGifFramePalette + 3 * b[kGifFrameIndices + y * want.w + x]];
        ASSERT_EQ(rgb[0], k * 29 % 256);
        ASSERT_EQ(rgb[1], k * 71 % 256);
        ASSERT_EQ(rgb[2], k * 113 % 256);
      }
  }
  EXPECT_FALSE(image.gif_frames[3]);
  // A later load of a one-frame GIF into the same image drops the old frames.
  ASSERT_EQ(f.Decode(ReadFixture("gif_interlaced.gif"), "gif_interlaced.gif", image), 0);
  EXPECT_TRUE(image.gif_frames[0]);
  EXPECT_FALSE(image.gif_frames[1]);
}

TEST(ImageDecode, BitmapPaletteShorterThanItsDepthGivesOpaqueBlack) {
  DecodeFixture f;
  std::vector<uint8_t> bytes = ReadFixture("bmp8.bmp");
  StoreU32(&bytes[14 + 32], 2);  // colours used
  DecodedImage image;
  ASSERT_EQ(f.Decode(bytes, "bmp8.bmp", image), 0);
  const size_t offset = LoadU32(&bytes[10]), stride = (size_t(image.width) + 3) & ~size_t(3);
  int kept = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint8_t index = bytes[offset + size_t(image.height - 1 - y) * stride + size_t(x)];
      uint32_t expect = index < 2 ? (LoadU32(&bytes[54 + 4 * index]) | 0xFF000000u) : 0xFF000000u;
      kept += index < 2;
      ASSERT_EQ(PixelAt(image, x, y), expect) << x << "," << y;
    }
  EXPECT_GT(kept, 0);
}

// Every cut of every file fails with the error of its format, reading only the bytes it has.
TEST(ImageDecode, TruncatedFilesFailWithTheirFormatsError) {
  struct Cut { const char* file; ErrorCode code; };
  const Cut cuts[] = {
      {"bmp1.bmp", 0}, {"bmp24.bmp", 0}, {"bmp32.bmp", 0}, {"gif_frames.gif", 100215},
      {"gif_interlaced.gif", 100215}, {"png_rgba16.png", 100200}, {"png_interlaced.png", 100200},
      {"png_p4_trns.png", 100200}, {"jpeg_colour.jpg", 100210}, {"jpeg_progressive.jpg", 100210},
  };
  for (const Cut& c : cuts) {
    std::vector<uint8_t> whole = ReadFixture(c.file);
    // A bitmap may lack the padding of its last row.
    size_t end = whole.size();
    if (!c.code) {
      size_t row = (size_t(LoadI32(&whole[18])) * LoadU16(&whole[28]) + 7) / 8;
      end -= ((row + 3) & ~size_t(3)) - row;
    }
    for (size_t n = 0; n < end; ++n) {
      SCOPED_TRACE(std::string(c.file) + " cut to " + std::to_string(n));
      DecodeFixture f;
      DecodedImage image;
      std::vector<uint8_t> part(whole.begin(), whole.begin() + long(n));
      ASSERT_NE(f.Decode(part, c.file, image), 0);
      // Bitmaps: a cut header is no bitmap, cut pixel rows are a bad pixel-data offset.
      ErrorCode want = c.code ? c.code : n < 54 ? 100070 : 100080;
      ASSERT_EQ(f.LastError(), want);
    }
  }
}

TEST(ImageDecode, CorruptFilesGiveTheirErrors) {
  auto patched = [](const char* file, size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b = ReadFixture(file);
    for (size_t i = 0; i < bytes.size(); ++i) b[at + i] = bytes[i];
    return b;
  };
  auto le32 = [](int32_t v) {
    return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  };
  struct Broken { const char* what; const char* name; std::vector<uint8_t> bytes; ErrorCode code; };
  std::vector<uint8_t> psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0, 9};
  const Broken cases[] = {
      {"bitmap signature", "a.bmp", patched("bmp24.bmp", 0, {'B', 'X'}), 100070},
      {"pixel offset below 11", "a.bmp", patched("bmp24.bmp", 10, le32(10)), 100080},
      {"pixel offset past the end", "a.bmp", patched("bmp24.bmp", 10, le32(1 << 30)), 100080},
      {"compressed 8-bit bitmap", "a.bmp", ReadFixture("bmp8_rle.bmp"), 100090},
      {"compressed 4-bit bitmap", "a.bmp", patched("bmp4.bmp", 14 + 16, le32(2)), 100090},
      {"bitmap too wide", "a.bmp", patched("bmp24.bmp", 18, le32(8193)), 100091},
      {"bitmap negative width", "a.bmp", patched("bmp24.bmp", 18, le32(-3)), 100091},
      {"bitmap top-down", "a.bmp", patched("bmp24.bmp", 22, le32(-7)), 100092},
      {"PNG header checksum", "a.png", patched("png_rgb8.png", 29, {0xEE}), 100200},
      {"PNG data checksum", "a.png", patched("png_rgb8.png", 40, {0x00, 0x00, 0x00}), 100200},
      {"not a PNG", "a.png", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 100200},
      {"not a JPEG", "a.jpg", {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3}, 100210},
      {"empty JPEG", "a.jpg", {}, 100210},
      {"GIF unknown block", "a.gif", patched("gif_interlaced.gif", ReadFixture("gif_interlaced.gif").size() - 1, {'X'}), 100215},
      {"GIF screen too large", "a.gif", patched("gif_frames.gif", 6, {0x01, 0x21}), 100091},
      {"GIF LZW code size", "a.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 12, 0, ';'}, 100215},
      {"Photoshop file", "a.psd", psd, 100220},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.what);
    DecodeFixture f;
    DecodedImage image;
    EXPECT_NE(f.Decode(c.bytes, c.name, image), 0);
    EXPECT_TRUE(f.Reported(c.code)) << f.LastError();
  }
}

// A PNG whose header says 8193 pixels is refused before any row is read. The header checksum
// must be right for the size check to be reached.
TEST(ImageDecode, PngWiderThanTheLimitIsRefused) {
  std::vector<uint8_t> b = ReadFixture("png_rgb8.png");
  StoreU32(&b[16], 0x01200000);  // 8193 big-endian
  uLong crc = crc32(0, &b[12], 17);
  b[29] = uint8_t(crc >> 24); b[30] = uint8_t(crc >> 16); b[31] = uint8_t(crc >> 8); b[32] = uint8_t(crc);
  DecodeFixture f;
  DecodedImage image;
  EXPECT_NE(f.Decode(b, "a.png", image), 0);
  EXPECT_EQ(f.LastError(), 100091);
}

// The decoders run without an engine: each failure carries the error to report and, for a JPEG
// or GIF refused for its size, the reason reported before it, in that order when reported.
TEST(ImageDecode, FailuresCarryTheirErrorsWithoutAnEngine) {
  std::vector<uint8_t> big_gif = ReadFixture("gif_frames.gif");
  big_gif[6] = 0x01;
  big_gif[7] = 0x21;  // 8449 pixels wide
  struct Row { const char* what; uint8_t type; std::vector<uint8_t> bytes; ErrorCode error, detail; };
  const Row rows[] = {
      {"bitmap", kFileBmp, ReadFixture("bmp24.bmp"), 0, 0},
      {"cut bitmap", kFileBmp, {'B', 'M'}, 100070, 0},
      {"empty JPEG", kFileJpg, {}, 100210, 0},
      {"GIF too large", kFileGif, big_gif, 100215, 100091},
      {"Photoshop", kFilePsd, {'8', 'B', 'P', 'S'}, 100220, 0},
      {"no image", kFileWav, {1, 2, 3}, 100030, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ResourceFile file;
    file.data = r.bytes;
    file.file_type = r.type;
    DecodedImage image;
    ImageDecodeResult result = DecodeImage(image, file);
    EXPECT_EQ(result.ok(), r.error == 0);
    EXPECT_EQ(result.error, r.error);
    EXPECT_EQ(result.detail, r.detail);
  }
  DecodeFixture f;
  DecodedImage image;
  ASSERT_NE(f.Decode(big_gif, "a.gif", image), 0);
  ASSERT_EQ(f.engine.errors.history.size(), 2u);
  EXPECT_EQ(f.engine.errors.history[0].first, 100091);
  EXPECT_EQ(f.engine.errors.history[1].first, 100215);
}

}  // namespace
}  // namespace vt
