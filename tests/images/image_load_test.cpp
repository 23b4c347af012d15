// LoadImage: name resolution, the stand-in for a missing image and the grey behind
// transparent pixels.
#include "images/image_test_util.h"

namespace vt {
namespace {

// An empty name and a name with no file both succeed with a 1 × 1 transparent image, stamped with
// the host clock, and record no error.
TEST(ImageLoad, EmptyOrMissingNameGivesOneTransparentPixel) {
  for (const char* name : {"", "no_such_picture"}) {
    SCOPED_TRACE(name);
    DecodeFixture f;
    f.engine.resources.base_folder = FixturePath("");
    DecodedImage image;
    image.has_alpha = 1;
    ASSERT_EQ(LoadImage(f.engine, image, name), 0);
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.has_alpha, 0);
    EXPECT_EQ(PixelAt(image, 0, 0), kTransparentPixel);
    EXPECT_EQ(image.load_time, f.host.NowMs());
    EXPECT_TRUE(f.engine.errors.history.empty());
  }
}

TEST(ImageLoad, NameWithoutExtensionFindsTheFileAndGreysTransparentPixels) {
  DecodeFixture f;
  f.engine.resources.base_folder = FixturePath("");
  DecodedImage image;
  // The name has no extension and differs in case from bmp32.bmp, yet the file is found and its
  // pixels match the reference.
  ASSERT_EQ(LoadImage(f.engine, image, "BMP32"), 0);
  Expected want = ReadExpected("bmp32.bmp");
  ASSERT_EQ(image.width, want.width);
  EXPECT_EQ(image.has_alpha, 1);
  EXPECT_EQ(PixelAt(image, 0, 0), kTransparentPixel);  // alpha 0 in the file
  for (int i = 0; i < want.width * want.height; ++i)
    ASSERT_EQ(PixelAt(image, i % want.width, i / want.width), want.pixels[size_t(i)]);
}

TEST(ImageLoad, DecoderFailureReportsAndFails) {
  DecodeFixture f;
  f.engine.resources.base_folder = FixturePath("");
  DecodedImage image;
  // This file makes the decoder fail: LoadImage returns -1, records error 100090 and sets the quit
  // flag.
  EXPECT_EQ(LoadImage(f.engine, image, "bmp8_rle.bmp"), -1);
  EXPECT_EQ(f.LastError(), 100090);
  EXPECT_EQ(f.engine.life.quit_flag, 1);  // reported with the halt flag
}

}  // namespace
}  // namespace vt
