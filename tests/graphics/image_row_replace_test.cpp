// Transparent pixels replaced row by row while a decoder writes them (as layer loads ask) give
// the same image as the separate pass over a plain decode, for every fixture; and a decode image
// reused for another file does not carry over "already replaced" from the last one.
#include <cstring>

#include "graphics/image_test_util.h"

namespace vt {
namespace {

TEST(ImageRowReplace, SameAsThePassAfterAPlainDecode) {
  for (const char* name :
       {"png_ga8.png", "png_ga16.png", "png_rgba8.png", "png_rgba16.png", "png_p4_trns.png",
        "png_g8_trns.png", "png_rgb16_trns.png", "png_interlaced.png", "png_rgb8.png",
        "gif_transparent.gif", "bmp32.bmp", "jpeg_colour.jpg", "jpeg_grey.jpg",
        "jpeg_progressive.jpg"}) {
    SCOPED_TRACE(name);
    ResourceFile file;
    file.data = ReadFixture(name);
    file.file_type = FileTypeOfName(name);
    DecodedImage plain, rows;
    ASSERT_TRUE(DecodeImage(plain, file).ok());
    ReplaceTransparentPixels(plain);
    rows.replace_transparent = true;
    ASSERT_TRUE(DecodeImage(rows, file).ok());
    ReplaceTransparentPixels(rows);
    ASSERT_EQ(plain.width, rows.width);
    ASSERT_EQ(plain.height, rows.height);
    ASSERT_EQ(plain.pixels.size, rows.pixels.size);
    EXPECT_EQ(std::memcmp(plain.pixels.bytes(), rows.pixels.bytes(), plain.pixels.size), 0);
  }
}

TEST(ImageRowReplace, AReusedImageIsReplacedForItsNewFile) {
  ResourceFile jpeg, gif;
  jpeg.data = ReadFixture("jpeg_colour.jpg");
  jpeg.file_type = kFileJpg;
  gif.data = ReadFixture("gif_transparent.gif");
  gif.file_type = kFileGif;
  DecodedImage image, expected;
  image.replace_transparent = true;
  ASSERT_TRUE(DecodeImage(image, jpeg).ok());
  ReplaceTransparentPixels(image);
  ASSERT_TRUE(DecodeImage(image, gif).ok());
  ReplaceTransparentPixels(image);
  ASSERT_TRUE(DecodeImage(expected, gif).ok());
  ReplaceTransparentPixels(expected);
  ASSERT_EQ(image.pixels.size, expected.pixels.size);
  EXPECT_EQ(std::memcmp(image.pixels.bytes(), expected.pixels.bytes(), image.pixels.size), 0);
}

}  // namespace
}  // namespace vt
