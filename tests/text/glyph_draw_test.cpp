// Glyph cells drawn into pixels against the drawing formulas: the tables, gradient rows, the
// 4 x 4 coverage, blend and overwrite modes, boxes dropped whole at an edge. Cells are built by
// hand so every expected pixel can be worked out here.
#include <gtest/gtest.h>

#include <vector>

#include "text/glyph.h"
#include "text_fixture.h"

namespace vt {
namespace {

GlyphCell BlankCell(int s, bool aa) {
  GlyphCell c;
  c.edge = CellSize(s);
  c.antialias = aa;
  c.bits.assign(size_t(c.edge) * size_t(c.row_bytes()), 0xFF);
  return c;
}
void Ink(GlyphCell& c, int x, int y) {
  c.bits[size_t(y) * size_t(c.row_bytes()) + size_t(x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
}

struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  Canvas(int w_, int h_, uint32_t fill = 0) : w(w_), h(h_), px(size_t(w_) * size_t(h_) * 4) {
    for (int i = 0; i < w * h; ++i) std::memcpy(&px[size_t(i) * 4], &fill, 4);
  }
  PixelTarget target() { return {px.data(), w, h}; }
  uint32_t at(int x, int y) const { return PixelAt(px.data(), w, x, y); }
};

TEST(GlyphTables, MatchTheirDefinitions) {
  EXPECT_EQ(CellSize(0), 64);
  EXPECT_EQ(CellSize(24), 160);
  EXPECT_EQ(CellSize(256), 32 * 32 + 64);
  EXPECT_EQ(kNibbleZeroCount[0xFF], 0);
  EXPECT_EQ(kNibbleZeroCount[0x00], 4 + 4 * 256);
  EXPECT_EQ(kNibbleZeroCount[0xF0], 4);        // low nibble all ink: right pixel
  EXPECT_EQ(kNibbleZeroCount[0x5F], 2 * 256);  // 0101 in the high nibble: two ink in the left
  EXPECT_EQ(kCoverageAlpha[0], 0);
  EXPECT_EQ(kCoverageAlpha[15], 240);
  EXPECT_EQ(kCoverageAlpha[16], 255);
  EXPECT_EQ(kCoverageAlpha[31], 255);
}

TEST(GlyphDraw, GradientRowsRunFromTopColourToBottomColour) {
  EXPECT_EQ(GradientRowColour(0xFF0000, 0x0000FF, 0, 3), 0xFF0000u);
  EXPECT_EQ(GradientRowColour(0xFF0000, 0x0000FF, 1, 3), 0x7F007Fu);
  EXPECT_EQ(GradientRowColour(0xFF0000, 0x0000FF, 2, 3), 0x0000FFu);
  EXPECT_EQ(GradientRowColour(0x123456, -1, 5, 9), 0x123456u);  // -1: one colour
  EXPECT_EQ(GradientRowColour(0x123456, 0xFFFFFF, 0, 1), 0x123456u);  // one row: colour1
}

// Plain overwrite: the box becomes opaque black except the ink, which takes its row's colour.
TEST(GlyphDraw, PlainOverwriteFillsTheBoxAndPaintsInk) {
  GlyphCell c = BlankCell(8, false);
  Ink(c, 2, 0);
  Ink(c, 5, 6);  // a 4-row box of size 8 samples every second cell row: row 3 reads row 6
  Ink(c, 7, 3);  // never sampled
  Canvas cv(12, 6, 0x11223344);
  ASSERT_TRUE(DrawGlyphCell(c, cv.target(), 8, 4, 0xFF0000, 0x0000FF, 1, 1, false));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool in_box = x >= 1 && x < 9 && y >= 1 && y < 5;
      uint32_t want = in_box ? 0xFF000000u : 0x11223344u;
      if (x == 3 && y == 1) want = 0xFFFF0000u;                              // row 0: colour1
      if (x == 6 && y == 4) want = 0xFF000000u | GradientRowColour(0xFF0000, 0x0000FF, 3, 4);
      EXPECT_EQ(cv.at(x, y), want) << x << "," << y;
    }
}

TEST(GlyphDraw, PlainBlendTouchesOnlyInk) {
  GlyphCell c = BlankCell(8, false);
  Ink(c, 0, 0);
  Canvas cv(8, 8, 0x40506070);
  ASSERT_TRUE(DrawGlyphCell(c, cv.target(), 8, 8, 0x00FF00, -1, 0, 0, true));
  EXPECT_EQ(cv.at(0, 0), 0xFF00FF00u);
  EXPECT_EQ(cv.at(1, 0), 0x40506070u);
}

// Anti-aliased: each output pixel counts the ink of its 4 x 4 block of the cell.
TEST(GlyphDraw, AntialiasedCoverageAndBlendArithmetic) {
  const int s = 8, h = 8;
  GlyphCell c = BlankCell(s, true);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Ink(c, x, y);  // pixel (0, 0): all 16 samples
  for (int x = 4; x < 8; ++x) Ink(c, x, 1);    // pixel (1, 0): 4 samples
  Ink(c, 8, 4);                                // pixel (2, 1): 1 sample

  Canvas over(s, h, 0x00000000);
  ASSERT_TRUE(DrawGlyphCell(c, over.target(), s, h, 0xA0B0C0, -1, 0, 0, false));
  EXPECT_EQ(over.at(0, 0), 0xFFA0B0C0u);
  EXPECT_EQ(over.at(1, 0), 0x40A0B0C0u);
  EXPECT_EQ(over.at(2, 1), 0x10A0B0C0u);
  EXPECT_EQ(over.at(3, 3), 0x00A0B0C0u);  // overwrite sets every pixel of the box

  // a = 255 (g = 256) onto a transparent pixel: alpha 255 and exactly the row colour.
  Canvas blend(s, h, 0x00FFFFFF);
  ASSERT_TRUE(DrawGlyphCell(c, blend.target(), s, h, 0xA0B0C0, -1, 0, 0, true));
  EXPECT_EQ(blend.at(0, 0), 0xFFA0B0C0u);
  // a = 64 over an opaque grey: g = 65, alpha stays 255, v + (c - v) * 65 / 256.
  Canvas grey(s, h, 0xFF808080);
  ASSERT_TRUE(DrawGlyphCell(c, grey.target(), s, h, 0xFF0000, -1, 0, 0, true));
  const int g = 65;
  const uint32_t red = uint32_t(0x80 + (0xFF - 0x80) * g / 256), other = uint32_t(0x80 + (0 - 0x80) * g / 256);
  EXPECT_EQ(grey.at(1, 0), 0xFF000000u | red << 16 | other << 8 | other);
}

// The blend written out with plain integer division, against the drawing over many pixels.
TEST(GlyphDraw, BlendMatchesTheFormulaOverRandomPixels) {
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int k = 0; k <= 16; ++k) {
    GlyphCell c = BlankCell(1, true);
    for (int i = 0; i < k; ++i) Ink(c, i % 4, i / 4);
    const int a = kCoverageAlpha[size_t(k)], g = a + 1;
    for (int n = 0; n < 3000; ++n) {
      const uint32_t dst = next(), rgb = next() & 0xFFFFFF;
      Canvas cv(1, 1, dst);
      ASSERT_TRUE(DrawGlyphCell(c, cv.target(), 1, 1, int32_t(rgb), -1, 0, 0, true));
      const int d = int(dst >> 24), na = (g + d - g * d / 256 - 1) % 256;
      uint32_t want = uint32_t(na) << 24;
      for (int sh = 0; sh < 24; sh += 8) {
        const int v = int((dst >> sh) & 0xFF), col = int((rgb >> sh) & 0xFF);
        want |= uint32_t(v + (col - v) * g / (na + 1)) << sh;
      }
      ASSERT_EQ(cv.at(0, 0), want) << "k " << k << " dst " << std::hex << dst << " rgb " << rgb;
    }
  }
}

TEST(GlyphDraw, BoxCrossingAnEdgeIsDroppedWhole) {
  const GlyphCell c = BlankCell(24, true);
  struct Case {
    int x, y;
    bool drawn;
  } cases[] = {
      {640 - 24, 0, true},   // right edge of the box on the last column
      {640 - 23, 0, false},  // one pixel further: nothing at all
      {-1, 0, false},
      {0, 100 - 24, true},
      {0, 100 - 23, false},
      {0, -1, false},
  };
  for (const Case& k : cases) {
    Canvas cv(640, 100, 0x12345678);
    EXPECT_EQ(DrawGlyphCell(c, cv.target(), 24, 24, 0xFFFFFF, -1, k.x, k.y, false), k.drawn) << k.x << "," << k.y;
    if (!k.drawn) {
      for (int i = 0; i < 640 * 100; ++i) ASSERT_EQ(cv.at(i % 640, i / 640), 0x12345678u);
    }
  }
}

// A box much flatter than its size gives a row scale below 1; it must still draw.
TEST(GlyphDraw, FlatBoxOfLargeSizeDoesNotDivideByZero) {
  GlyphCell c = BlankCell(256, true);
  Ink(c, 0, 0);
  Canvas cv(300, 4);
  EXPECT_TRUE(DrawGlyphCell(c, cv.target(), 256, 1, 0xFFFFFF, -1, 0, 0, false));
  EXPECT_TRUE(DrawGlyphCell(BlankCell(256, false), cv.target(), 256, 2, 0xFFFFFF, -1, 0, 0, false));
}

}  // namespace
}  // namespace vt
