// The in-memory encoders read back through the engine's own decoders: every BMP row padding and
// both depths, PNG with and without alpha, JPEG colour and alpha planes; then the PNG gamma
// chunk and a JPEG the library refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "graphics/image_decode.h"
#include "graphics/image_encode.h"
#include "resources/resource.h"

namespace vt {
namespace {

// BGRA words with every channel and the alpha varying, so a swapped or dropped byte shows.
std::vector<uint32_t> Sharp(int w, int h) {
  std::vector<uint32_t> p;
  // For every size the cases use (x up to 4, y up to 3) each channel stays inside 0..255, e.g.
  // alpha at x 4, y 2 is 255 - 20*6 = 135, so no value carries into the next byte.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.push_back(uint32_t(10 + 40 * x) | uint32_t(200 - 30 * y) << 8 | uint32_t(7 * x + 50 * y) << 16 |
                  uint32_t(255 - 20 * (x + y)) << 24);
  return p;
}

// A smooth picture a lossy encoder keeps close.
std::vector<uint32_t> Smooth(int w, int h) {
  std::vector<uint32_t> p;
  // In the 16 x 16 cases blue and green reach 8*15 = 120 and alpha reaches 4*30 = 120, so alpha is
  // never 255 and red is fixed at 128.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.push_back(uint32_t(8 * x) | uint32_t(8 * y) << 8 | uint32_t(128) << 16 | uint32_t(4 * (x + y)) << 24);
  return p;
}

// Failure is recorded with EXPECT, not ASSERT, so the image comes back as the decoder left it and
// the caller's width and height checks stop that case.
DecodedImage Decode(const std::vector<uint8_t>& bytes, int file_type) {
  ResourceFile file;
  file.data = bytes;
  file.file_type = file_type;
  DecodedImage image;
  EXPECT_TRUE(DecodeImage(image, file).ok());
  return image;
}

// Largest absolute difference over the four bytes: 0xFF000010 against 0xFE000013 gives 3.
int ChannelDistance(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int s = 0; s < 32; s += 8) worst = std::max(worst, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
  return worst;
}

// Each case builds a width x height picture, encodes it, decodes the bytes as file_type and
// compares every pixel with expect of the original, within tolerance per channel.
struct Case {
  const char* name;
  int width, height;
  std::function<std::vector<uint32_t>(int, int)> picture;
  int file_type;
  std::function<std::vector<uint8_t>(const ImageView&)> encode;
  std::function<uint32_t(uint32_t)> expect;  // the pixel the file should give back
  int tolerance;
};

uint32_t Opaque(uint32_t p) { return p | 0xFF000000u; }
uint32_t Same(uint32_t p) { return p; }
// Copies the alpha byte into blue, green and red of an opaque pixel: alpha 0x40 gives 0xFF404040,
// which is what the decoded alpha plane must look like.
uint32_t AlphaAsGrey(uint32_t p) { return (p >> 24) * 0x010101u | 0xFF000000u; }

std::vector<uint8_t> Bmp(const ImageView& v, bool alpha) {
  BmpOptions o;
  o.keep_alpha = alpha;
  return EncodeBmp(v, o);
}
std::vector<uint8_t> Png(const ImageView& v, bool alpha, int level) {
  std::vector<uint8_t> out;
  PngOptions o;
  o.keep_alpha = alpha;
  o.level = level;
  EXPECT_TRUE(EncodePng(v, o, out));
  return out;
}
std::vector<uint8_t> Jpeg(const ImageView& v, bool alpha_plane) {
  std::vector<uint8_t> out;
  EXPECT_TRUE(EncodeJpeg(v, {95, alpha_plane}, out));
  return out;
}

TEST(ImageEncode, EncodedImagesDecodeToTheirPixels) {
  const Case cases[] = {
      // Widths 1-4 give every padding of a 24-bit row.
      {"bmp24 w1", 1, 3, Sharp, kFileBmp, [](auto& v) { return Bmp(v, false); }, Opaque, 0},
      {"bmp24 w2", 2, 3, Sharp, kFileBmp, [](auto& v) { return Bmp(v, false); }, Opaque, 0},
      {"bmp24 w3", 3, 2, Sharp, kFileBmp, [](auto& v) { return Bmp(v, false); }, Opaque, 0},
      {"bmp24 w4", 4, 2, Sharp, kFileBmp, [](auto& v) { return Bmp(v, false); }, Opaque, 0},
      {"bmp32", 3, 4, Sharp, kFileBmp, [](auto& v) { return Bmp(v, true); }, Same, 0},
      {"png rgba", 5, 3, Sharp, kFilePng, [](auto& v) { return Png(v, true, 9); }, Same, 0},
      {"png rgb", 5, 3, Sharp, kFilePng, [](auto& v) { return Png(v, false, -1); }, Opaque, 0},
      {"png stored", 5, 3, Sharp, kFilePng, [](auto& v) { return Png(v, true, 0); }, Same, 0},
      {"jpeg colour", 16, 16, Smooth, kFileJpg, [](auto& v) { return Jpeg(v, false); }, Opaque, 6},
      {"jpeg alpha", 16, 16, Smooth, kFileJpg, [](auto& v) { return Jpeg(v, true); }, AlphaAsGrey, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> pixels = c.picture(c.width, c.height);
    const DecodedImage image = Decode(c.encode(PackedView(pixels.data(), c.width, c.height)), c.file_type);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    // The decoded words are read in the order Sharp and Smooth push them, row after row, so index
    // i is x + y * width.
    const auto* got = reinterpret_cast<const uint32_t*>(image.pixels.bytes());
    for (size_t i = 0; i < pixels.size(); ++i)
      EXPECT_LE(ChannelDistance(got[i], c.expect(pixels[i])), c.tolerance) << "pixel " << i;
  }
}

TEST(ImageEncode, RowsAreReadAStrideApart) {
  // A 2 x 2 picture inside a 3-word-wide buffer: the third word of each row is not the image's.
  const uint32_t buffer[6] = {0xFF010203u, 0xFF040506u, 0xFFEEEEEEu, 0xFF070809u, 0xFF0A0B0Cu, 0xFFEEEEEEu};
  // The fourth value is the stride in bytes: 12 bytes skip the 0xFFEEEEEE word after each
  // two-pixel row.
  const ImageView view{reinterpret_cast<const uint8_t*>(buffer), 2, 2, 12};
  // Default options; every pixel already has alpha 0xFF, so the expected words equal the inputs
  // whether or not alpha is kept.
  const DecodedImage image = Decode(EncodeBmp(view), kFileBmp);
  const auto* got = reinterpret_cast<const uint32_t*>(image.pixels.bytes());
  EXPECT_EQ(std::vector<uint32_t>(got, got + 4),
            (std::vector<uint32_t>{0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFF0A0B0Cu}));
}

TEST(ImageEncode, PngCarriesAGammaChunkOnlyWhenAsked) {
  const std::vector<uint32_t> pixels = Sharp(2, 2);
  const std::string chunk = "gAMA";
  for (bool gamma : {false, true}) {
    std::vector<uint8_t> out;
    PngOptions o;
    o.gamma = gamma;
    ASSERT_TRUE(EncodePng(PackedView(pixels.data(), 2, 2), o, out));
    // The search covers the whole file, so gAMA appearing anywhere counts.
    const auto at = std::search(out.begin(), out.end(), chunk.begin(), chunk.end());
    ASSERT_EQ(at != out.end(), gamma);
    if (!gamma) continue;
    // at is the chunk type, so the value starts four bytes on; 45455 means a gamma of 0.45455.
    const uint8_t* value = &*at + 4;  // big-endian, in units of 1/100000
    EXPECT_EQ(uint32_t(value[0]) << 24 | uint32_t(value[1]) << 16 | uint32_t(value[2]) << 8 | value[3], 45455u);
  }
}

TEST(ImageEncode, AJpegTheLibraryRefusesFailsWithItsMessage) {
  const uint32_t pixel = 0;
  std::vector<uint8_t> out;
  std::string error;
  // A view zero pixels wide is what the library refuses here; the empty braces give default
  // options and the message is written through the last argument.
  EXPECT_FALSE(EncodeJpeg(PackedView(&pixel, 0, 1), {}, out, &error));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vt
