// The processor scalers against their formulas written out plainly, and their edge cases.
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "present/scale.h"

namespace vt {
namespace {

std::vector<uint32_t> RandomImage(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(size_t(w) * size_t(h));
  for (auto& p : v) p = rng();
  return v;
}

// The bilinear scaler exactly as described: maps in 1/256 pixel, sharpened fractions, per
// channel ((a·(256−f) + b·f) >> 8) horizontally, then vertically.
std::vector<uint32_t> ReferenceBilinear(const std::vector<uint32_t>& src, int sw, int sh, int l, int t, int r, int b,
                                        int dw100, int dh100) {
  const int dw = dw100 / 100, dh = dh100 / 100;
  auto sharpen = [](int64_t f) {
    int v = int((f - 128) * 1.25 + 128);
    return v < 0 ? 0 : v > 255 ? 255 : v;
  };
  auto map = [&](int i, int start, int end, int d100) {
    int64_t span = end - start, div = d100 == 100 ? 100 : d100 - 100, f0 = (start % 100) * 256 / 100;
    int64_t v = d100 >= span ? f0 + (int64_t(i) * 256 * span) / div : ((int64_t(i) * 256 + f0) * span) / div;
    return std::pair<int64_t, int>(start / 100 + (v >> 8), sharpen(v & 255));
  };
  std::vector<uint32_t> out(size_t(dw) * size_t(dh), 0);
  for (int j = 0; j < dh; ++j) {
    auto [y, fy] = map(j, t, b, dh100);
    for (int i = 0; i < dw; ++i) {
      auto [x, fx] = map(i, l, r, dw100);
      if (x < 0 || x >= sw || y < 0 || y >= sh) continue;
      int64_t x1 = std::min<int64_t>(x + 1, sw - 1), y1 = std::min<int64_t>(y + 1, sh - 1);
      uint32_t p00 = src[size_t(y * sw + x)], p01 = src[size_t(y * sw + x1)];
      uint32_t p10 = src[size_t(y1 * sw + x)], p11 = src[size_t(y1 * sw + x1)];
      uint32_t px = 0;
      for (int s = 0; s < 32; s += 8) {
        uint32_t a = (p00 >> s) & 255, bb = (p01 >> s) & 255, c = (p10 >> s) & 255, d = (p11 >> s) & 255;
        uint32_t top = (a * (256 - fx) + bb * fx) >> 8, bottom = (c * (256 - fx) + d * fx) >> 8;
        px |= ((top * (256 - fy) + bottom * fy) >> 8) << s;
      }
      out[size_t(j * dw + i)] = px;
    }
  }
  return out;
}

TEST(Scale, SharpenTableCurve) {
  const uint8_t* t = SharpenTable();
  for (int f = 0; f <= 26; ++f) EXPECT_EQ(t[f], 0) << f;
  EXPECT_EQ(t[27], 1);
  EXPECT_EQ(t[128], 128);
  EXPECT_EQ(t[229], 254);
  for (int f = 230; f < 256; ++f) EXPECT_EQ(t[f], 255) << f;
}

TEST(Scale, BilinearEqualsItsFormula) {
  struct Case { int sw, sh, l, t, r, b, dw100, dh100; };
  const Case cases[] = {
      {80, 60, 0, 0, 7900, 5900, 16000, 12000},   // presentation at 2x
      {13, 7, 0, 0, 1200, 600, 3100, 1700},       // odd sizes
      {50, 40, 0, 0, 4900, 3900, 2000, 1500},     // reduction: the start fraction goes first
      {20, 10, 150, 270, 1730, 880, 3300, 2100},  // sub-pixel source rectangle
      {9, 5, 0, 0, 800, 400, 100, 100},           // a one-pixel destination
      {6, 4, -200, -100, 800, 500, 1400, 900},    // source partly outside: zero fill
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw100 << "x" << c.dh100);
    std::vector<uint32_t> src = RandomImage(c.sw, c.sh, uint32_t(c.sw * 31 + c.dw100));
    std::vector<uint32_t> dst(size_t(c.dw100 / 100) * size_t(c.dh100 / 100), 0xDEADBEEF);
    ScaleBilinear(dst.data(), src.data(), {c.l, c.t, c.r, c.b}, c.sw, c.sh, c.dw100, c.dh100);
    EXPECT_EQ(dst, ReferenceBilinear(src, c.sw, c.sh, c.l, c.t, c.r, c.b, c.dw100, c.dh100));
  }
}

TEST(Scale, BilinearVectorRowsEqualTheScalarReference) {
  // Sizes around the vector widths (4, 8) and their tails, one- and two-pixel sources, the right
  // and bottom edges, rectangles partly or wholly outside, reductions and enlargements.
  struct Case { int sw, sh, l, t, r, b, dw100, dh100; };
  const Case cases[] = {
      {1280, 72, 0, 0, 127900, 7100, 192000, 10800},  // the bench's 1.5x, a strip of it
      {17, 9, 0, 0, 1600, 800, 3300, 2700},            // tails of 1 and 1 after 8 and 4
      {2, 2, 0, 0, 100, 100, 1500, 1300},              // two columns: every column near an edge
      {1, 5, 0, 0, 0, 400, 900, 1100},                 // one column: the scalar path
      {7, 1, 0, 0, 600, 0, 2300, 300},                 // one row
      {40, 30, 0, 0, 3900, 2900, 1100, 700},           // reduction
      {20, 10, 150, 270, 1730, 880, 3300, 2100},       // sub-pixel rectangle
      {6, 4, -250, -100, 850, 550, 1900, 900},         // partly outside on every side
      {8, 8, 900, 900, 1500, 1500, 1600, 1600},        // wholly outside
      {33, 21, 3200, 2000, 3200, 2000, 1300, 500},     // one source pixel, the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw100 << "x" << c.dh100);
    std::vector<uint32_t> src = RandomImage(c.sw, c.sh, uint32_t(c.sw * 7 + c.dh100));
    const size_t n = size_t(c.dw100 / 100) * size_t(c.dh100 / 100);
    std::vector<uint32_t> scalar(n, 0xDEADBEEF), sse2(n, 0xDEADBEEF), avx2(n, 0xDEADBEEF);
    ScaleBilinear(scalar.data(), src.data(), {c.l, c.t, c.r, c.b}, c.sw, c.sh, c.dw100, c.dh100, nullptr,
                  ScaleVector::None);
    ScaleBilinear(sse2.data(), src.data(), {c.l, c.t, c.r, c.b}, c.sw, c.sh, c.dw100, c.dh100, nullptr,
                  ScaleVector::Sse2);
    ScaleBilinear(avx2.data(), src.data(), {c.l, c.t, c.r, c.b}, c.sw, c.sh, c.dw100, c.dh100, nullptr,
                  ScaleVector::Avx2);
    EXPECT_EQ(scalar, ReferenceBilinear(src, c.sw, c.sh, c.l, c.t, c.r, c.b, c.dw100, c.dh100));
    EXPECT_EQ(sse2, scalar);
    EXPECT_EQ(avx2, scalar);
  }
}

TEST(Scale, BilinearLastColumnIsTheLastSourceColumn) {
  // 800 -> 1600: map[1599] = 1599·256·799/1599 = 799·256 exactly, fraction 0.
  std::vector<uint32_t> src = RandomImage(800, 2, 7), dst(1600 * 2);
  ScaleBilinear(dst.data(), src.data(), {0, 0, 79900, 100}, 800, 2, 160000, 200);
  EXPECT_EQ(dst[1599], src[799]);
  EXPECT_EQ(dst[1600 + 1599], src[800 + 799]);
  EXPECT_EQ(dst[0], src[0]);
}

TEST(Scale, NearestPicksFlooredSourcePixels) {
  // 800 -> 1000: step 52428, column 999 -> (999·52428) >> 16 = 799.
  std::vector<uint32_t> src = RandomImage(800, 600, 3), dst(1000 * 750);
  ScaleNearest(dst.data(), src.data(), {0, 0, 799, 599}, 800, 600, 1000, 750);
  EXPECT_EQ(dst[999], src[799]);
  for (int j = 0; j < 750; j += 37)
    for (int i = 0; i < 1000; i += 13) {
      int64_t sx = (i * ((800 * 65536) / 1000)) >> 16, sy = (j * ((600 * 65536) / 750)) >> 16;
      ASSERT_EQ(dst[size_t(j * 1000 + i)], src[size_t(sy * 800 + sx)]) << i << "," << j;
    }
  // A rectangle reaching past the source gives zeros there.
  std::vector<uint32_t> small = RandomImage(4, 4, 5), out(8 * 8);
  ScaleNearest(out.data(), small.data(), {2, 2, 5, 5}, 4, 4, 8, 8);
  EXPECT_EQ(out[0], small[2 * 4 + 2]);
  EXPECT_EQ(out[7], 0u);
  EXPECT_EQ(out[7 * 8], 0u);
}

TEST(Scale, BandsOverTwoThreadsGiveTheSameImage) {
  std::vector<uint32_t> src = RandomImage(81, 61, 9), one(170 * 127), two(170 * 127);
  RowRunner split = [](int32_t rows, const RowBand& band) {
    std::thread worker([&] { band(rows / 2, rows); });
    band(0, rows / 2);
    worker.join();
  };
  ScaleBilinear(one.data(), src.data(), {0, 0, 8000, 6000}, 81, 61, 17000, 12700);
  ScaleBilinear(two.data(), src.data(), {0, 0, 8000, 6000}, 81, 61, 17000, 12700, split);
  EXPECT_EQ(one, two);
  ScaleNearest(one.data(), src.data(), {0, 0, 80, 60}, 81, 61, 170, 127);
  ScaleNearest(two.data(), src.data(), {0, 0, 80, 60}, 81, 61, 170, 127, split);
  EXPECT_EQ(one, two);
}

}  // namespace
}  // namespace vt
