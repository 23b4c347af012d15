// LoadImage: name resolution, the stand-in for a missing image and the grey behind
// transparent pixels.
#include "graphics/image_test_util.h"
#include "platform/host.h"

namespace vt {
namespace {

// The empty name and a name with no file both yield a 1 x 1 image stamped with the host clock and
// report nothing.
TEST(ImageLoad, EmptyOrMissingNameGivesOneTransparentPixel) {
  for (const char* name : {"", "no_such_picture"}) {
    SCOPED_TRACE(name);
    DecodeFixture f;
    f.engine.resources.base_folder = FixturePath("");
    DecodedImage image;
    // Set beforehand so the check below shows LoadImage clears it.
    image.has_alpha = 1;
    ASSERT_EQ(LoadImage(f.engine, image, name), 0);
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.has_alpha, 0);
    EXPECT_EQ(PixelAt(image, 0, 0), kTransparentPixel);
    EXPECT_EQ(image.load_time, f.host.clock().NowMs());
    EXPECT_TRUE(f.engine.errors.history.empty());
  }
}

TEST(ImageLoad, NameWithoutExtensionFindsTheFileAndGreysTransparentPixels) {
  DecodeFixture f;
  f.engine.resources.base_folder = FixturePath("");
  DecodedImage image;
  // The name differs from bmp32.bmp in case and has no extension, yet resolves to that file.
  ASSERT_EQ(LoadImage(f.engine, image, "BMP32"), 0);
  Expected want = ReadExpected("bmp32.bmp");
  ASSERT_EQ(image.width, want.width);
  EXPECT_EQ(image.has_alpha, 1);
  // ReadExpected maps every alpha-0 pixel to kTransparentPixel as well, so the loop compares the
  // whole image after replacement.
  EXPECT_EQ(PixelAt(image, 0, 0), kTransparentPixel);  // alpha 0 in the file
  for (int i = 0; i < want.width * want.height; ++i)
    ASSERT_EQ(PixelAt(image, i % want.width, i / want.width), want.pixels[size_t(i)]);
}

TEST(ImageLoad, DecoderFailureReportsAndFails) {
  DecodeFixture f;
  f.engine.resources.base_folder = FixturePath("");
  DecodedImage image;
  // The file is a compressed 8-bit bitmap, refused with 100090 as in the decode tests.
  EXPECT_EQ(LoadImage(f.engine, image, "bmp8_rle.bmp"), -1);
  EXPECT_EQ(f.LastError(), 100090);
  EXPECT_EQ(f.engine.life.quit_flag, 1);  // reported with the halt flag
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

TEST(ImageLoad, LayerRecordTakesTheImageAndKeepsItOnFailure) {
  DecodeFixture f;
  f.engine.resources.base_folder = FixturePath("");
  LayerRecord record;
  ASSERT_EQ(LoadLayerImage(f.engine, record, "gif_frames.gif"), 0);
  EXPECT_EQ(record.width, 12);
  EXPECT_EQ(record.height, 8);
  // The record takes the GIF's frame list; frames[2] is its third frame.
  ASSERT_EQ(record.frames.size(), size_t(kMaxGifFrames));
  EXPECT_TRUE(record.frames[2]);
  EXPECT_EQ(record.pixels.size, PixelBufferBytes(12, 8));
  const uint8_t* before = record.pixels.bytes();
  // The failing load leaves the pixel buffer pointer, width and frame list as the first load set
  // them.
  EXPECT_EQ(LoadLayerImage(f.engine, record, "bmp8_rle.bmp"), -1);
  EXPECT_EQ(record.pixels.bytes(), before);
  EXPECT_EQ(record.width, 12);
  EXPECT_TRUE(record.frames[2]);  // the frame list stays with the record
}

}  // namespace
}  // namespace vt
