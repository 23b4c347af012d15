// LAYER_DRAW end to end: scripts compiled by vtcom draw, scale, pad, trim, cross-fade and swap
// layers loaded from small bitmaps, run headless, and the layer records are compared with
// values worked out here. Then the command's errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine.h"
#include "graphics/layer_tree.h"
#include "platform/headless/headless_host.h"
#include "support/bmp_fixture.h"
#include "support/compiled_game.h"

namespace vt {
namespace {

// The pictures of the bitmaps, as 0xRRGGBB.
uint32_t PicA(int x, int y) { return uint32_t(x * 7 + y * 3) << 16 | uint32_t(x * 5) << 8 | uint32_t(y * 11); }
// Red falls from 200 as x grows, green rises by 9 per row and blue stays 77, so on the 9 x 7
// bitmaps every channel fits its byte and the picture differs from PicA's.
uint32_t PicB(int x, int y) { return uint32_t(200 - x) << 16 | uint32_t(y * 9) << 8 | 77u; }

// Each test gets a 128 x 48 project and four bitmaps: two 9 x 7 pictures to combine, a 200 x 100
// one to enlarge and a 100 x 50 one to pad and crop.
struct LayerDraw : CompiledGame {
  void SetUp() override {
    CompiledGame::SetUp();
    // Message boxes are kept so a test can look at them through shown_boxes afterwards, as the
    // pad-to-nothing case does.
    host.dialogs().KeepMessageBoxes(true);
    project = "screen = 128 x 48\n";
    dir.Write("a.bmp", Bmp24(9, 7, PicA));
    dir.Write("b.bmp", Bmp24(9, 7, PicB));
    dir.Write("wide.bmp", Bmp24(200, 100, PicA));
    dir.Write("pad.bmp", Bmp24(100, 50, PicB));
  }
  // The tests expect 3 when the script ran to its end and 1 when a reported error stopped it.
  int Run(const std::string& body) { return RunProgram("", body); }
  LayerNode* Node(const std::string& path) {
    // Paths are taken below the W0 node of the layer tree; kSelectAny finds groups such as "g/" as
    // well as plain layers.
    return FindNode(engine->graphics.layers.root, "W0/" + path, kSelectAny);
  }
  // Returns the record of the layer at the path, recording a failure when it is missing; a shared
  // default-constructed record stands in then, so the checks that follow still have something to
  // read.
  LayerRecord& L(const std::string& path) {
    LayerNode* n = Node(path);
    EXPECT_TRUE(n && n->record) << path;
    static LayerRecord none;
    return n && n->record ? *n->record : none;
  }
  // Reads one pixel as a 32-bit word, rows packed at exactly width words each; the expected values
  // are written as 0xAARRGGBB.
  static uint32_t At(const LayerRecord& r, int x, int y) {
    return reinterpret_cast<const uint32_t*>(r.pixels.bytes())[size_t(y) * size_t(r.width) + size_t(x)];
  }
};

// Loads the two 9 x 7 pictures as hidden layers "a" and "b"; most tests put these lines before
// their own.
constexpr char kLoad[] =
    "layer_set path: \"a\", image: \"a.bmp\", priority: 1, visible: 0\n"
    "layer_set path: \"b\", image: \"b.bmp\", priority: 2, visible: 0\n";

// Each target pixel (x, y) must come from source pixel (x / 2, y / 2): (399, 199) reads (199, 99).
// The second identical draw goes into the 400 x 200 buffer the first one made, and the result must
// not change.
TEST_F(LayerDraw, NearestScalingDoublesEveryPixel) {
  ASSERT_EQ(Run("layer_set path: \"w\", image: \"wide.bmp\", priority: 1, visible: 0\n"
                "layer_draw source: \"w\", dest: \"t\", scale, width: 400, height: 200\n"
                "layer_draw source: \"w\", dest: \"t\", scale, width: 400, height: 200\n"),
            3)
      << engine->errors.last_text;
  const LayerRecord& t = L("t");
  ASSERT_EQ(t.width, 400);
  ASSERT_EQ(t.height, 200);
  // The sampled columns and rows include both edges of the doubled picture, where a scaling that
  // rounds the other way would read past the source.
  for (int y : {0, 1, 57, 199})
    for (int x : {0, 3, 250, 399}) EXPECT_EQ(At(t, x, y), 0xFF000000u | PicA(x / 2, y / 2)) << x << "," << y;
}

TEST_F(LayerDraw, ScalingIntoATargetOfThatSizeRedrawsIt) {
  // The second scale draws into the buffer the first one made, with the second picture.
  ASSERT_EQ(Run(std::string(kLoad) +
                "layer_draw source: \"a\", dest: \"t\", scale, width: 18, height: 14\n"
                "layer_draw source: \"b\", dest: \"t\", scale, width: 18, height: 14\n"),
            3)
      << engine->errors.last_text;
  const LayerRecord& t = L("t");
  // (17, 13) is the last pixel of the target; halved it is (8, 6), the last pixel of "b", so the
  // whole buffer was redrawn from the second picture.
  EXPECT_EQ(At(t, 17, 13), 0xFF000000u | PicB(8, 6));
}

TEST_F(LayerDraw, PadCropTrimAndFills) {
  ASSERT_EQ(Run("layer_set path: \"p\", image: \"pad.bmp\", priority: 1, visible: 0\n"
                "layer_draw source: \"p\", dest: \"q\", pad, left: 10, top: 10, right: 0, bottom: 0\n"
                "layer_draw source: \"p\", dest: \"c\", pad, left: -3, top: -2, right: -4, bottom: -5\n"
                // A layer made transparent, then an opaque block inside it, then trimmed.
                "layer_set path: \"t\", image: \"a.bmp\", priority: 3, visible: 0\n"
                "layer_draw source: \"t\", fill_raw, p: 0\n"
                "layer_draw source: \"t\", fill, p: 0x123456, left: 2, top: 1, right: 5, bottom: 3\n"
                "layer_draw source: \"t\", dest: \"t15\", trim, p: 15\n"
                "layer_draw source: \"t\", dest: \"t0\", trim, p: 0\n"
                "layer_draw source: \"t\", dest: \"t8\", trim, p: 8\n"
                // Alpha 255 over the whole layer means no alpha at all.
                "layer_draw source: \"t0\", set_alpha, p: 255\n"),
            3)
      << engine->errors.last_text;
  // Padding 100 x 50 by 10 on the left and top gives 110 x 60; the new margin is transparent grey
  // 0x00808080, which turns alpha on.
  const LayerRecord& q = L("q");
  ASSERT_EQ(q.width, 110);
  ASSERT_EQ(q.height, 60);
  EXPECT_EQ(q.has_alpha, 1);
  // (9, 30) lies in the left margin and (50, 9) in the top one; (10, 10) is where source pixel (0,
  // 0) lands, and (109, 59) holds (99, 49).
  EXPECT_EQ(At(q, 9, 30), 0x00808080u);
  EXPECT_EQ(At(q, 50, 9), 0x00808080u);
  EXPECT_EQ(At(q, 10, 10), 0xFF000000u | PicB(0, 0));
  EXPECT_EQ(At(q, 109, 59), 0xFF000000u | PicB(99, 49));
  // Negative padding crops: 100 - 3 - 4 = 93 wide and 50 - 2 - 5 = 43 high, starting at source
  // pixel (3, 2); nothing transparent was added, so alpha stays off.
  const LayerRecord& c = L("c");
  ASSERT_EQ(c.width, 93);
  ASSERT_EQ(c.height, 43);
  EXPECT_EQ(c.has_alpha, 0);
  EXPECT_EQ(At(c, 0, 0), 0xFF000000u | PicB(3, 2));
  // The fill region is inclusive: left 2 to right 5 is 4 columns and top 1 to bottom 3 is 3 rows,
  // and trimming with p 15 on every side leaves exactly that block, its fill opaque.
  const LayerRecord& t15 = L("t15");
  ASSERT_EQ(t15.width, 4);
  ASSERT_EQ(t15.height, 3);
  EXPECT_EQ(At(t15, 0, 0), 0xFF123456u);
  // Trimming with p 0 removes nothing, and the later set_alpha of 255 turns alpha off again.
  EXPECT_EQ(L("t0").width, 9);
  EXPECT_EQ(L("t0").height, 7);
  EXPECT_EQ(L("t0").has_alpha, 0);
  // With p 8 only the single transparent row above the block goes: 7 - 1 = 6 rows; the three rows
  // below it would have left 4.
  EXPECT_EQ(L("t8").width, 9);
  EXPECT_EQ(L("t8").height, 6);
  EXPECT_EQ(L("t").width, 9);  // fills keep the layer's size
  // Pixels outside the block keep the raw fill of 0, alpha included.
  EXPECT_EQ(At(L("t"), 0, 0), 0u);
}

TEST_F(LayerDraw, CrossFadeDifferenceSwapAndFilters) {
  ASSERT_EQ(Run(std::string(kLoad) +
                "layer_draw source: \"a\", dest: \"b\", third: \"x\", crossfade, p: 127\n"
                "layer_set path: \"a2\", image: \"a.bmp\", priority: 4, visible: 0\n"
                "layer_draw source: \"a\", dest: \"a2\", difference\n"
                "layer_set path: \"bb\", image: \"b.bmp\", priority: 5, visible: 0, x: 7\n"
                "layer_draw source: \"a\", dest: \"bb\", swap\n"
                // A filter over a region without a second layer crops the layer to the region.
                "layer_set path: \"n\", image: \"a.bmp\", priority: 6, visible: 0\n"
                "layer_draw source: \"n\", negative, left: 2, top: 3, right: 20, bottom: 4\n"
                // Into a second layer: region-sized, the source unchanged.
                "layer_draw source: \"b\", dest: \"br\", brightness, p: 0, left: 1, top: 1, right: 3, bottom: 2\n"),
            3)
      << engine->errors.last_text;
  // A new third layer has no image yet: nothing is drawn into it.
  EXPECT_EQ(L("x").width, 1);
  // Difference of equal layers leaves the target fully transparent.
  const LayerRecord& a2 = L("a2");
  // "a2" holds the same picture as "a", so every channel's difference, alpha too, is 0 at each of
  // the 63 pixels.
  for (int yy = 0; yy < 7; ++yy)
    for (int xx = 0; xx < 9; ++xx) ASSERT_EQ(At(a2, xx, yy), 0u);
  EXPECT_EQ(a2.has_alpha, 1);
  // Names (of different lengths), priorities and positions are exchanged: the pictures trade
  // places, each keeping the other's name.
  EXPECT_EQ(At(L("a"), 0, 0), 0xFF000000u | PicB(0, 0));
  // After the swap the layer named "bb" shows picture A, while "a" shows picture B.
  EXPECT_EQ(At(L("bb"), 0, 0), 0xFF000000u | PicA(0, 0));
  // Position and priority stay with each name: "a" keeps x 0 and priority 1, "bb" keeps x 7 and
  // priority 5.
  EXPECT_EQ(L("a").x, 0);
  EXPECT_EQ(L("bb").x, 7);
  EXPECT_EQ(Node("a")->priority, 1);
  EXPECT_EQ(Node("bb")->priority, 5);
  // The region runs from column 2 to 20 and rows 3 to 4; clipped to the 9-wide layer that is
  // columns 2 to 8, so 7 x 2, and its first pixel is source (2, 3) with the colour bits inverted
  // and alpha kept at 255.
  const LayerRecord& n = L("n");
  ASSERT_EQ(n.width, 7);
  ASSERT_EQ(n.height, 2);
  EXPECT_EQ(At(n, 0, 0), 0xFF000000u | (0xFFFFFFu ^ PicA(2, 3)));
  // Columns 1 to 3 and rows 1 to 2 make a 3 x 2 target; brightness 0 lowers each channel by 128,
  // stopping at 0: PicB(1, 1) has red 199, green 9, blue 77, giving 71, 0, 0.
  const LayerRecord& br = L("br");
  ASSERT_EQ(br.width, 3);
  ASSERT_EQ(br.height, 2);
  const uint32_t src = PicB(1, 1);
  auto dark = [](uint32_t v) { return v > 128 ? v - 128 : 0; };
  EXPECT_EQ(At(br, 0, 0), 0xFF000000u | dark(src >> 16) << 16 | dark((src >> 8) & 255) << 8 | dark(src & 255));
  // The source layer "b" itself is left as it was.
  EXPECT_EQ(At(L("b"), 1, 1), 0xFF000000u | src);
}

// "x" is loaded from a.bmp first so the fade has an image to draw into, unlike the new third layer
// of the previous test.
TEST_F(LayerDraw, CrossFadeIntoAThirdLayerAtZeroMiddleAndEnd) {
  for (int p : {0, 127, 255}) {
    ASSERT_EQ(Run(std::string(kLoad) + "layer_set path: \"x\", image: \"a.bmp\", priority: 3, visible: 0\n" +
                  "layer_draw source: \"a\", dest: \"b\", third: \"x\", crossfade, p: " + std::to_string(p) +
                  "\n"),
              3)
        << engine->errors.last_text;
    // Each p runs the whole script again, so the record is looked up anew after every run.
    const LayerRecord& x = L("x");
    // The weight is out of 256: p 0 gives 1, p 127 gives 128 (half way) and p 255 gives 256, which
    // yields picture B exactly.
    const int w = std::min(p + 1, 256);
    for (int yy = 0; yy < 7; ++yy)
      for (int xx = 0; xx < 9; ++xx) {
        const uint32_t a = 0xFF000000u | PicA(xx, yy), b = 0xFF000000u | PicB(xx, yy);
        uint32_t want = 0;
        for (int c = 0; c < 32; c += 8) {
          const int va = int((a >> c) & 255), vb = int((b >> c) & 255);
          // Each of the four bytes, alpha included, moves from a towards b by (vb - va) * w / 256,
          // the shift rounding towards minus infinity: blue 0 to 77 at w 128 gives 0 + (77 * 128
          // >> 8) = 38; both alphas are 255, so alpha stays 255.
          want |= uint32_t(va + (((vb - va) * w) >> 8)) << c;
        }
        ASSERT_EQ(At(x, xx, yy), want) << p;
      }
  }
}

// Copies a 9 x 7 group holding one visible layer, runs a layer_draw with no operation, and a blur
// on a layer that does not exist; none of them stops the script.
TEST_F(LayerDraw, GroupSourceAndNoOperation) {
  ASSERT_EQ(Run("layer_set path: \"g/\", width: 9, height: 7, priority: 1, visible: 0\n"
                "layer_set path: \"g/a\", image: \"a.bmp\", priority: 1\n"
                "layer_draw source: \"g/\", dest: \"copy\", copy\n"
                "layer_set path: \"keep\", image: \"b.bmp\", priority: 2, visible: 0\n"
                "layer_draw source: \"keep\"\n"
                "layer_draw source: \"nobody\", blur, p: 3\n"),
            3)
      << engine->errors.last_text;
  // Only the colour of the group's picture is compared; its alpha is masked off.
  EXPECT_EQ(At(L("copy"), 4, 3) & 0xFFFFFFu, PicA(4, 3));
  // With no operation named, "keep" is left with its own picture.
  EXPECT_EQ(At(L("keep"), 4, 3), 0xFF000000u | PicB(4, 3));
}

TEST_F(LayerDraw, ErrorsAndRefusals) {
  struct Case {
    const char* script;
    int code;
  };
  // Each script runs after "a" and "b" are loaded: a group as destination, operations given too
  // few layers or a region, parameters past their ranges, inverted source or target regions, and
  // pads of 5000 or near INT64_MAX on both sides.
  const Case cases[] = {
      {"layer_draw source: \"a\", dest: \"g/\", copy\n", 101291},
      {"layer_draw source: \"a\", over\n", 101298},
      {"layer_draw source: \"a\", crossfade, p: 3\n", 101298},
      {"layer_draw source: \"a\", copy\n", 101296},
      {"layer_draw source: \"a\", swap\n", 101297},
      {"layer_draw source: \"a\", dest: \"b\", swap, left: 1\n", 101281},
      {"layer_draw source: \"a\", rotate: 1, p: 30, top: 2\n", 101282},
      {"layer_draw source: \"a\", mosaic, p: 2, right: 4\n", 101283},
      {"layer_draw source: \"a\", scatter, p: 2, bottom: 4\n", 101284},
      {"layer_draw source: \"a\", blur, p: 257\n", 101000},
      {"layer_draw source: \"a\", threshold, p: 257\n", 101000},
      {"layer_draw source: \"a\", mirror_h, p: 2\n", 101000},
      {"layer_draw source: \"a\", trim, p: 16\n", 101000},
      {"layer_draw source: \"a\", scale, width: 8193, height: 4\n", 101000},
      {"layer_draw source: \"a\", scale, width: 0, height: 4\n", 101000},
      {"layer_draw source: \"a\", scale, width: 4, height: -2\n", 101000},
      {"layer_draw source: \"a\", scale30: 1, width: 4, height: 4, src_left: 800, src_right: 100\n", 101000},
      {"layer_draw source: \"a\", negative, left: 5, right: 2\n", 101000},
      {"layer_draw source: \"a\", pad, left: 5000, right: 5000\n", 104030},
      {"layer_draw source: \"a\", pad, left: 0x7FFFFFFFFFFFFFFF, right: 0x7FFFFFFFFFFFFFFF\n", 104030},
      {"layer_draw source: \"a\", scale, width: 0x7FFFFFFFFFFFFFFF, height: 4\n", 101000},
  };
  // Each case must stop the script with its own error code, the text of the error shown when it
  // does not.
  for (const Case& c : cases) {
    EXPECT_EQ(Run(std::string(kLoad) + c.script), 1) << c.script;
    EXPECT_EQ(engine->errors.last_code, c.code) << c.script << engine->errors.last_text;
  }
  // Extreme parameters where the command has no limit run without harm.
  for (const char* script : {
           "layer_draw source: \"a\", dest: \"b\", crossfade, p: 0x7FFFFFFFFFFFFFFF\n",
           "layer_draw source: \"a\", brightness, p: -0x7FFFFFFFFFFFFFFF\n",
           "layer_draw source: \"a\", saturation, p: -0x7FFFFFFFFFFFFFFF\n",
           "layer_draw source: \"a\", threshold, p: -0x7FFFFFFFFFFFFFFF\n",
           "layer_draw source: \"a\", wave, p: 0x7FFFFFFFFFFFFFFF, q: 0x7FFFFFFFFFFFFFFF\n",
           "layer_draw source: \"a\", swirl, p: -0x7FFFFFFFFFFFFFFF\n",
           "layer_draw source: \"a\", dest: \"c\", scale30: 1, width: 5, height: 5, src_left: -0x7FFFFFFFFFFFFFFF\n",
           "layer_draw source: \"a\", dest: \"c\", scale20: 1, width: 5, height: 5, src_right: 0x7FFFFFFFFFFFFFFF\n",
           "layer_draw source: \"a\", dest: \"b\", over, left: -0x7FFFFFFFFFFFFFFF\n",
       })
    EXPECT_EQ(Run(std::string(kLoad) + script), 3) << script << engine->errors.last_text;
  // Padding to nothing says so in a message box and leaves the layer alone.
  EXPECT_EQ(Run(std::string(kLoad) + "layer_draw source: \"a\", pad, left: -5, right: -5\n"), 3);
  // Padding the 9-wide layer by -5 on both sides leaves -1 columns; a message box reports it, the
  // script goes on and the layer keeps its width.
  ASSERT_FALSE(host.dialogs().shown_boxes().empty());
  EXPECT_EQ(L("a").width, 9);
}

TEST_F(LayerDraw, EveryScalingMethodAndRotationRuns) {
  // Enlarging, reducing and 1:1 with each method: sizes as asked, and a flat picture stays flat.
  dir.Write("flat.bmp", Bmp24(7, 5, [](int, int) { return 0x336699u; }));
  std::string body = "layer_set path: \"f\", image: \"flat.bmp\", priority: 1, visible: 0\n";
  const char* methods[] = {"scale", "scale20: 1", "scale30: 1", "scale40: 1", "scale40: 2", "scale40: 3",
                           "scale40: 4", "scale50: 1"};
  // Enlarging, 1:1 and reducing sizes for the 7 x 5 picture.
  const int sizes[][2] = {{15, 11}, {7, 5}, {3, 2}};
  // Eight methods times three sizes name the targets s0 to s23 in drawing order.
  int n = 0;
  for (const char* m : methods)
    for (auto& s : sizes)
      body += "layer_draw source: \"f\", dest: \"s" + std::to_string(n++) + "\", " + m +
              ", width: " + std::to_string(s[0]) + ", height: " + std::to_string(s[1]) + "\n";
  // A quarter turn, a turn of -540 degrees (one and a half turns, so a half turn), and 33 degrees.
  body += "layer_draw source: \"f\", dest: \"r90\", rotate: 2, p: 90\n"
          "layer_draw source: \"f\", dest: \"r180\", rotate: 2, p: -540\n"
          "layer_draw source: \"f\", dest: \"r33\", rotate: 1, p: 33\n";
  ASSERT_EQ(Run(body), 3) << engine->errors.last_text;
  // Counting again from 0 matches each target to the method and size it was drawn with.
  n = 0;
  for (const char* m : methods)
    for (auto& s : sizes) {
      const LayerRecord& r = L("s" + std::to_string(n++));
      ASSERT_EQ(r.width, s[0]) << m;
      ASSERT_EQ(r.height, s[1]) << m;
      // scale40 with 1 to 3 draws only when reducing or at 1:1; enlarged by them, the target's
      // centre stays 0, while scale40: 4 and the others draw at every size.
      const bool reduction_only = std::string(m).rfind("scale40", 0) == 0 && std::string(m) != "scale40: 4";
      const bool drawn = !reduction_only || (s[0] <= 7 && s[1] <= 5);
      EXPECT_EQ(At(r, s[0] / 2, s[1] / 2), drawn ? 0xFF336699u : 0u) << m << " " << s[0];
    }
  // The turned layer is 7 wide like the source; a quarter turn of a 7 x 5 picture cannot cover it,
  // so it gains alpha, while the half turn covers it exactly and stays opaque.
  EXPECT_EQ(L("r90").width, 7);
  EXPECT_EQ(At(L("r90"), 3, 2), 0xFF336699u);
  EXPECT_EQ(L("r90").has_alpha, 1);
  EXPECT_EQ(L("r180").has_alpha, 0);
  EXPECT_EQ(L("r33").has_alpha, 1);
  // The centre (3, 2) still holds the flat colour after any of the turns.
  EXPECT_EQ(At(L("r33"), 3, 2), 0xFF336699u);
}

// Text drawn into a layer takes the chosen font slot's style; plain (not anti-aliased) red
// glyphs leave pure red pixels inside the text's box and nothing beyond where the text ends.
TEST_F(LayerDraw, DrawTextUsesTheChosenFontSlot) {
  ASSERT_EQ(Run("layer_set path: \"p\", image: \"pad.bmp\", priority: 1, visible: 0\n"
                "font_settings slot: 1, antialias: 0, colour1: 0xFF0000, colour2: 0xFF0000, size: 24, height: 24\n"
                "layer_draw source: \"p\", font: 1, draw_text, text: \"AB\", left: 2, top: 2\n"),
            3)
      << engine->errors.last_text;
  const LayerRecord& p = L("p");
  // red counts pure red pixels; changed_far counts pixels from column 60 on that no longer match
  // pad.bmp.
  int red = 0, changed_far = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) {
      const uint32_t v = At(p, x, y) & 0xFFFFFF;
      if (v == 0xFF0000) {
        ++red;
        // Two glyphs at size 24 from (2, 2) must stay within 48 columns and 24 rows of that
        // corner.
        EXPECT_TRUE(x >= 2 && x < 2 + 2 * 24 && y >= 2 && y < 2 + 24) << x << "," << y;
      }
      if (x >= 60 && v != PicB(x, y)) ++changed_far;
    }
  // More than 40 red pixels shows that text was actually drawn.
  EXPECT_GT(red, 40);
  EXPECT_EQ(changed_far, 0);
}

}  // namespace
}  // namespace vt
