// LAYER_INFO from compiled scripts: every property of a layer inside a group, points of the
// display inside and outside the layer and the display, opaque bounds, and the missing layer.
#include <gtest/gtest.h>

#include <string>

#include "core/engine.h"
#include "core/error_codes.h"
#include "support/bmp_fixture.h"
#include "support/compiled_game.h"
#include "vm/variables.h"

namespace vt {
namespace {

// B = 10x + y, G = 100, R = 200; transparent in column 0 and row 0, elsewhere 100 + 40x + y.
uint32_t Sprite(int x, int y) {
  // Column 0 and row 0 get alpha 0; elsewhere alpha is 100 + 40x + y, so (2, 1) gives 181 and (3,
  // 2) gives 222.
  uint32_t a = (x == 0 || y == 0) ? 0 : uint32_t(100 + 40 * x + y);
  // Packed as 0xAARRGGBB: red 200, green 100 and blue 10x + y.
  return uint32_t(10 * x + y) | (100u << 8) | (200u << 16) | (a << 24);
}
// The colour without alpha: (2, 1) gives red 200, green 100, blue 21, that is 0xC86415.
int64_t SpriteColour(int x, int y) { return int64_t(Sprite(x, y) & 0xFFFFFF); }

struct LayerInfo : CompiledGame {
  void SetUp() override {
    CompiledGame::SetUp();
    // A 4 x 3 sprite with an alpha channel, and a 2 x 2 layer in which every pixel is fully
    // transparent.
    dir.Write("sprite.bmp", Bmp32(4, 3, Sprite));
    dir.Write("clear.bmp", Bmp32(2, 2, [](int, int) { return 0x00FFFFFFu; }));
  }
  // Globals are numbered from 1000 in declaration order, so v is 1000 and s 1001.
  int64_t Int(int element) { return GetIntElement(*engine, 1000, element); }
  std::string Text(int element) {
    const char* t = GetTextElement(*engine, 1001, element);
    // A null text reads as "<null>" so that it cannot pass for the empty text.
    return t ? t : "<null>";
  }
  int Run(const std::string& body) {
    // s starts as "old" so a command that writes the empty text can be told from one that writes
    // nothing.
    return RunProgram("global int v[40]\nglobal text s[4] = \"old\"\n",
                      "layer_set path: \"g/\", width: 100, height: 100, x: 10, y: 20, priority: 1\n"
                      "layer_set path: \"g/spr\", image: \"sprite.bmp\", x: 5, y: 6, priority: 7, opacity: 200,"
                      " blend: 3, visible: 2, mask_opacity: 99, mask_param: 12, tag: 4\n"
                      "layer_set path: \"other\", share: \"g/spr\", priority: 2\n"
                      "layer_set path: \"clear\", image: \"clear.bmp\", priority: 3\n" + body);
  }
};

TEST_F(LayerInfo, EveryPropertyOfALayer) {
  ASSERT_EQ(Run("layer_info path: \"g/spr\", result: v[0], exists\n"
                "layer_info path: \"g/spr\", result: v[1], visible\n"
                "layer_info path: \"g/spr\", result: v[2], opacity\n"
                "layer_info path: \"g/spr\", result: v[3], mask_opacity\n"
                "layer_info path: \"g/spr\", result: v[4], mask_param\n"
                "layer_info path: \"g/spr\", result: v[5], x\n"
                "layer_info path: \"g/spr\", result: v[6], y\n"
                "layer_info path: \"g/spr\", result: v[7], priority\n"
                "layer_info path: \"g/spr\", result: v[8], blend\n"
                "layer_info path: \"g/spr\", result: v[9], width\n"
                "layer_info path: \"g/spr\", result: v[10], height\n"
                "layer_info path: \"g/spr\", result: v[11], references\n"
                "layer_info path: \"g/spr\", result: v[12], tag\n"
                "layer_info path: \"g/\", result: v[13], width\n"
                "layer_info path: \"g/spr\", result: s[0], mask_path\n"
                "layer_info path: \"nothing\", result: v[14], exists\n"
                "v[15] = 5\nlayer_info path: \"g/nothing\", result: v[15], width\n"
                "layer_info path: \"nothing\", result: s[1], mask_path\n"
                // Several given: the first in the property order wins (opacity before x).
                "layer_info path: \"g/spr\", result: v[16], x, opacity\n"),
            3);
  // x and y are the 5 and 6 given relative to the group; references is 2 because "other" shares
  // the sprite; the missing layer gives 0, and v[15], set to 5 before, is overwritten with 0.
  const int64_t want[] = {1, 2, 200, 99, 12, 5, 6, 7, 3, 4, 3, 2, 4, 100, 0, 0, 200};
  for (int k = 0; k < 17; ++k) EXPECT_EQ(Int(k), want[k]) << "v[" << k << "]";
  // The sprite has no mask, so its mask path overwrites "old" with the empty text.
  EXPECT_EQ(Text(0), "");
  EXPECT_EQ(Text(1), "") << "a missing layer leaves the empty text";
  // Missing layers inside existing folders report nothing.
  EXPECT_TRUE(engine->errors.history.empty());
}

TEST_F(LayerInfo, PixelsUnderDisplayPointsAndAtLayerCoordinates) {
  // The sprite's pixel (x, y) lies at display point (15 + x, 26 + y).
  ASSERT_EQ(Run("layer_info path: \"g/spr\", result: v[0], colour_at: 0, px: 17, py: 27\n"
                "layer_info path: \"g/spr\", result: v[1], alpha_at: 0, px: 17, py: 27\n"
                "layer_info path: \"g/spr\", result: v[2], pixel_at: 0, px: 18, py: 28\n"
                "layer_info path: \"g/spr\", result: v[3], colour_at: 0, px: 19, py: 27\n"  // x = width
                "layer_info path: \"g/spr\", result: v[4], colour_at: 0, px: 14, py: 27\n"  // left of it
                "layer_info path: \"g/spr\", result: v[5], colour_at: 0, px: 320, py: 27\n"  // off the display
                "layer_info path: \"g/spr\", result: v[6], colour_at: 0, px: -1, py: 27\n"
                "layer_info path: \"g/spr\", result: v[7], alpha_at: 7, px: 17, py: 27\n"  // display clamped to 3
                "layer_info path: \"g/spr\", result: v[8], colour_xy, px: 2, py: 1\n"
                "layer_info path: \"g/spr\", result: v[9], colour_xy, px: 4, py: 0\n"
                "layer_info path: \"g/spr\", result: v[10], colour_xy, px: 0, py: -1\n"
                "layer_info path: \"g/spr\", result: v[11], pixel_at: 0, px: 16, py: 27\n"),
            3);
  // The group at (10, 20) plus the sprite at (5, 6) puts sprite pixel (2, 1) under display point
  // (17, 27).
  EXPECT_EQ(Int(0), SpriteColour(2, 1));
  EXPECT_EQ(Int(1), 100 + 80 + 1);
  // Display point (18, 28) is sprite pixel (3, 2), returned whole as 0xAARRGGBB; with alpha 222
  // the top bit is set, so the 32-bit value is negative.
  EXPECT_EQ(Int(2), int64_t(int32_t(Sprite(3, 2)))) << "alpha 222: a negative 32-bit value";
  EXPECT_LT(Int(2), 0);
  // Display x 19 is 15 + 4, one past the sprite's last column, so no pixel is there and the result
  // is -1.
  EXPECT_EQ(Int(3), -1);
  EXPECT_EQ(Int(4), -1);
  EXPECT_EQ(Int(5), -1);
  EXPECT_EQ(Int(6), -1);
  // Asked on display 7, taken as display 3, the same point still gives the alpha 181.
  EXPECT_EQ(Int(7), 181) << "display 7 is taken as display 3";
  // colour_xy takes layer coordinates directly; (4, 0) is one past the last column and (0, -1)
  // above the first row, both -1.
  EXPECT_EQ(Int(8), SpriteColour(2, 1));
  EXPECT_EQ(Int(9), -1);
  EXPECT_EQ(Int(10), -1);
  // Sprite pixel (1, 1) has alpha 141, also above 127, so this value is negative as well.
  EXPECT_EQ(Int(11), int64_t(int32_t(Sprite(1, 1))));
}

TEST_F(LayerInfo, OpaqueBoundsAndAFullyTransparentLayer) {
  ASSERT_EQ(Run("layer_info path: \"g/spr\", result: v[0], bounds: 1\n"
                "layer_info path: \"g/spr\", result: v[1], bounds: 2\n"
                "layer_info path: \"g/spr\", result: v[2], bounds: 3\n"
                "layer_info path: \"g/spr\", result: v[3], bounds: 4\n"
                "layer_info path: \"g/spr\", result: v[4], bounds: 5\n"
                "layer_info path: \"clear\", result: v[5], bounds: 1\n"
                "layer_info path: \"clear\", result: v[6], bounds: 2\n"
                "layer_info path: \"clear\", result: v[7], bounds: 3\n"
                "layer_info path: \"clear\", result: v[8], bounds: 4\n"),
            3);
  // The sprite's opaque pixels span columns 1 to 3 and rows 1 to 2, and the expected values are
  // taken from those edges; "clear" has no opaque pixel, so each of its queries gives -1.
  const int64_t want[] = {1, 2, 1, 3, 0, -1, -1, -1, -1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(Int(k), want[k]) << "v[" << k << "]";
}

TEST_F(LayerInfo, ColourAtLayerCoordinatesNeedsBothAndNumbersNeedANumericVariable) {
  // Only px is given, so the command reports the missing coordinate and the script stops.
  ASSERT_EQ(Run("layer_info path: \"g/spr\", result: v[0], colour_xy, px: 1\n"), 1);
  ASSERT_FALSE(engine->errors.history.empty());
  EXPECT_EQ(engine->errors.history.back().first, kErrCoordinatesMissing);
  // width is a number and s[0] is text, so the variable's type is refused.
  ASSERT_EQ(Run("layer_info path: \"g/spr\", result: s[0], width\n"), 1);
  EXPECT_EQ(engine->errors.history.back().first, kErrWrongVariableType);
}

// A layer (not a folder) in the middle of a path is a missing folder, named in the report;
// a missing layer in an existing folder is not an error.
TEST_F(LayerInfo, ALayerUsedAsAFolderIsAMissingFolder) {
  // v[1] is set only if the script goes past the layer_info line.
  ASSERT_EQ(Run("v[0] = 5\nlayer_info path: \"g/spr/x\", result: v[0], exists\nv[1] = 1\n"), 1);
  ASSERT_EQ(engine->errors.history.size(), 1u);
  EXPECT_EQ(engine->errors.history[0].first, kErrParentMissing);
  // The report names the layer used as a folder in brackets.
  EXPECT_NE(engine->errors.history[0].second.find("[spr]"), std::string::npos)
      << engine->errors.history[0].second;
  EXPECT_EQ(Int(1), 0) << "the script stops at the report";
}

}  // namespace
}  // namespace vt
