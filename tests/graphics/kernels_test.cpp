// Pixel kernels: blend formulas at their special points, kernel arithmetic against hand-worked
// values, and every vector kernel against the scalar reference on awkward rows.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/engine.h"
#include "graphics/blend_modes.h"
#include "graphics/graphics.h"
#include "graphics/pixel_kernels.h"
#include "graphics/pixel_tables.h"
#include "platform/headless/headless_host.h"

namespace vt {
namespace {

TEST(BlendFormula, SpecialPoints) {
  struct Case {
    int mode, d, s, f;
  };
  const Case cases[] = {
      {0, 10, 200, 200},  {1, 200, 100, 255}, {1, 3, 4, 7},      {2, 100, 40, 0},
      {2, 40, 100, 60},   {3, 255, 77, 77},   {3, 128, 128, 64}, {4, 0, 0, 0},
      {4, 0, 1, 255},     {4, 100, 50, 127},  {4, 10, 200, 255}, {5, 0, 77, 77},
      {5, 128, 128, 192}, {6, 3, 9, 9},       {7, 3, 9, 3},      {8, 9, 3, 6},
      {9, 255, 255, 0},   {9, 128, 0, 128},   {10, 128, 17, 17}, {10, 64, 255, 128},
      {10, 255, 255, 255}, {10, 255, 0, 253}, {11, 100, 255, 255}, {11, 100, 0, 100},
      {12, 255, 0, 255},  {12, 0, 255, 0},    {12, 100, 0, 0},   {13, 100, 100, 0},
      {13, 200, 200, 145}, {14, 33, 128, 33}, {14, 100, 64, 50}, {16, 77, 0, 0},
      {16, 77, 255, 255}, {16, 100, 128, 100}, {16, 200, 64, 145}, {17, 100, 128, 100},
      {17, 0, 255, 254},  {17, 10, 0, 0},     {18, 200, 50, 100}, {18, 10, 200, 145},
      {15, 100, 128, 100}, {15, 0, 255, 15}, {15, 200, 0, 136}, {15, 20, 255, 47},
  };
  const PixelTables& t = Tables();
  for (const Case& c : cases) {
    EXPECT_EQ(BlendFormula(c.mode, c.d, c.s), c.f) << "mode " << c.mode << " d " << c.d << " s " << c.s;
    if (c.mode >= kFirstTabledMode) {
      EXPECT_EQ(BlendTableOf(c.mode)[c.s][c.d], c.f);
    }
  }
  EXPECT_EQ(t.div_256[1][255], 65280);
  EXPECT_EQ(t.scale_by_255[2][255 + 255], 2);
  EXPECT_EQ(t.scale_by_256[256][0], -255);
}

// One pixel through a kernel set: dst, src and (for masked kernels) the mask's blue byte.
struct Px {
  uint8_t b, g, r, a;
};

TEST(Kernels, ArithmeticAtHandWorkedPoints) {
  PixelKernels k = MakePixelKernels(KernelLevel::Scalar);
  auto run = [](BlendKernel f, Px d, Px s, int opacity) {
    f(&d.b, &s.b, opacity, 4);
    return d;
  };
  // Opaque copy takes all four bytes, alpha included.
  Px p = run(k.opaque[BlendSlot(0, 256)], {1, 2, 3, 4}, {9, 8, 7, 6}, 256);
  EXPECT_EQ(p.a, 6);
  // Opaque 50%: d + ((s - d) * 128 >> 8), arithmetic shift rounds towards minus infinity.
  p = run(k.opaque[BlendSlot(0, 128)], {0, 255, 100, 0}, {255, 0, 101, 255}, 128);
  EXPECT_EQ(p.b, 127);
  EXPECT_EQ(p.g, 127);  // 255 + (-255*128 >> 8) = 255 - 128
  EXPECT_EQ(p.r, 100);
  EXPECT_EQ(p.a, 127);
  // Alpha: weight sA + 1; alpha 255 gives s, alpha 0 stays within one unit, alpha byte kept.
  p = run(k.alpha[BlendSlot(0, 256)], {10, 200, 50, 33}, {250, 0, 60, 255}, 256);
  EXPECT_EQ(p.b, 250);
  EXPECT_EQ(p.g, 0);
  EXPECT_EQ(p.a, 33);
  p = run(k.alpha[BlendSlot(0, 256)], {10, 200, 50, 33}, {250, 0, 60, 0}, 256);
  EXPECT_EQ(p.b, 10);
  EXPECT_EQ(p.g, 199);
  // Alpha with opacity: k = (a*sA + a) >> 8 = (100*255 + 100) >> 8 = 100.
  p = run(k.alpha[BlendSlot(0, 100)], {0, 0, 0, 0}, {255, 255, 255, 255}, 100);
  EXPECT_EQ(p.b, 99);
  // Subtract with s < d leaves 0.
  p = run(k.opaque[BlendSlot(2, 256)], {100, 5, 0, 0}, {50, 9, 0, 0}, 256);
  EXPECT_EQ(p.b, 0);
  EXPECT_EQ(p.g, 4);

  // Masks: a hard edge at progress 0 draws nothing, at 256 everything with (opacity*256) >> 8.
  int32_t ramp[256];
  BuildMaskRamp(ramp, 0, 256, 256);
  Px d{10, 20, 30, 40}, s{200, 200, 200, 200};
  uint8_t mask[4] = {255, 0, 0, 0};
  k.opaque_masked[BlendSlot(0, 256)](&d.b, &s.b, mask, ramp, 4);
  EXPECT_EQ(d.b, 10);
  BuildMaskRamp(ramp, 256, 256, 128);
  EXPECT_EQ(ramp[0], 128);
  k.opaque_masked[BlendSlot(0, 128)](&d.b, &s.b, mask, ramp, 4);
  EXPECT_EQ(d.b, 105);
  EXPECT_EQ(d.a, 40);
  // Soft ramp: weights rise with the mask value, low entries may go negative (skipped).
  BuildMaskRamp(ramp, 128, 64, 256);
  EXPECT_EQ(ramp[0], 128 + 32 * 128 - 128 * 64 + 1);
  EXPECT_EQ(ramp[255], 256);
  for (int e = 1; e < 256; ++e) EXPECT_GE(ramp[e], ramp[e - 1]);
  Px before{1, 2, 3, 4};
  d = before;
  mask[0] = 0;
  k.alpha_masked[0](&d.b, &s.b, mask, ramp, 4);
  EXPECT_EQ(std::memcmp(&d, &before, 4), 0);

  // Alpha-correct over onto transparent black takes the source colour and alpha.
  d = {0, 0, 0, 0};
  s = {90, 60, 30, 128};
  k.memory.over(&d.b, &s.b, 4);
  EXPECT_EQ(d.b, 90);
  EXPECT_EQ(d.a, 128);
  d = {0, 0, 0, 255};
  k.memory.over(&d.b, &s.b, 4);  // onto opaque: colour moves by sA/255, alpha stays 255
  EXPECT_EQ(d.a, 255);
  EXPECT_EQ(d.b, 45);
  // Cross-fade and the 2x2 reduction.
  uint8_t s1[4] = {0, 100, 200, 255}, s2[4] = {255, 100, 0, 0}, out[4];
  k.memory.cross_fade(out, s1, s2, 64, 4);
  EXPECT_EQ(out[0], 63);
  EXPECT_EQ(out[2], 150);
  uint8_t quad[16] = {0, 0, 0, 0, 4, 8, 12, 255, 1, 1, 1, 1, 4, 4, 4, 4};
  k.memory.reduce2(out, quad, 8, 4);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 3);
  EXPECT_EQ(out[3], 65);
}

// Every entry of every table at each vector level equals the scalar reference, on random rows
// of awkward lengths with unaligned starts; opacities cover 0..256 and masks both ramp shapes.
TEST(Kernels, VectorVersionsEqualTheReference) {
  const PixelKernels ref = MakePixelKernels(KernelLevel::Scalar);
  std::vector<KernelLevel> levels;
  if (SupportedKernelLevel() >= KernelLevel::Sse2) levels.push_back(KernelLevel::Sse2);
  if (SupportedKernelLevel() >= KernelLevel::Avx2) levels.push_back(KernelLevel::Avx2);
  if (levels.empty()) GTEST_SKIP() << "no vector level on this processor";
  std::mt19937 rng(12345);
  const int lengths[] = {1, 3, 7, 8, 9, 33};
  const int opacities[] = {1, 77, 128, 255, 256};
  std::vector<uint8_t> dst0(4 * 80 + 8), src(4 * 80 + 8), mask(4 * 80 + 8), a(4 * 80 + 8), b(4 * 80 + 8);
  auto fill = [&](std::vector<uint8_t>& v) {
    for (auto& x : v) {
      // Mix extremes in, where saturation and rounding go wrong.
      uint32_t r = rng();
      x = (r & 7) == 0 ? 0 : (r & 7) == 1 ? 255 : uint8_t(r >> 8);
    }
  };
  int32_t ramp[256];
  for (KernelLevel level : levels) {
    const PixelKernels vk = MakePixelKernels(level);
    for (int len : lengths)
      for (int offset = 0; offset < 3; ++offset)
        for (int opacity : opacities) {
          const size_t n = size_t(4 * len), off = size_t(offset * 4 + offset);
          fill(dst0);
          fill(src);
          fill(mask);
          BuildMaskRamp(ramp, int(rng() % 257), (opacity & 1) ? 256 : int(rng() % 256), opacity);
          auto check = [&](const char* what, int slot, auto call_ref, auto call_vec) {
            a = dst0;
            b = dst0;
            call_ref(a.data() + off);
            call_vec(b.data() + off);
            ASSERT_EQ(a, b) << what << " slot " << slot << " level " << int(level) << " len " << len
                            << " offset " << offset << " opacity " << opacity;
          };
          for (int mode = 0; mode < kBlendModeCount; ++mode) {
            const int slot = BlendSlot(mode, opacity);
            const uint8_t* s = src.data() + off + 1;
            const uint8_t* m = mask.data() + offset;
            check("opaque", slot, [&](uint8_t* d) { ref.opaque[slot](d, s, opacity, n); },
                  [&](uint8_t* d) { vk.opaque[slot](d, s, opacity, n); });
            check("alpha", slot, [&](uint8_t* d) { ref.alpha[slot](d, s, opacity, n); },
                  [&](uint8_t* d) { vk.alpha[slot](d, s, opacity, n); });
            check("opaque masked", slot, [&](uint8_t* d) { ref.opaque_masked[slot](d, s, m, ramp, n); },
                  [&](uint8_t* d) { vk.opaque_masked[slot](d, s, m, ramp, n); });
            check("alpha masked", slot, [&](uint8_t* d) { ref.alpha_masked[mode * 2](d, s, m, ramp, n); },
                  [&](uint8_t* d) { vk.alpha_masked[mode * 2](d, s, m, ramp, n); });
          }
          const uint8_t* s = src.data() + off + 2;
          const uint8_t* s2 = mask.data() + 1;
          check("cross fade", 8, [&](uint8_t* d) { ref.memory.cross_fade(d, s, s2, opacity, n); },
                [&](uint8_t* d) { vk.memory.cross_fade(d, s, s2, opacity, n); });
          check("cross fade in place", 8, [&](uint8_t* d) { ref.memory.cross_fade(d, d, s2, opacity, n); },
                [&](uint8_t* d) { vk.memory.cross_fade(d, d, s2, opacity, n); });
          check("over", 20, [&](uint8_t* d) { ref.memory.over(d, s, n); },
                [&](uint8_t* d) { vk.memory.over(d, s, n); });
          check("over a", 21, [&](uint8_t* d) { ref.memory.over_opacity(d, s, opacity, n); },
                [&](uint8_t* d) { vk.memory.over_opacity(d, s, opacity, n); });
          check("reduce2", 19, [&](uint8_t* d) { ref.memory.reduce2(d, src.data(), 4 * 40, n / 2); },
                [&](uint8_t* d) { vk.memory.reduce2(d, src.data(), 4 * 40, n / 2); });
        }
  }
}

// The scalar reference itself follows the per-byte formula for every mode and weight.
TEST(Kernels, ReferenceFollowsFormula) {
  const PixelKernels k = MakePixelKernels(KernelLevel::Scalar);
  for (int mode = 0; mode < kBlendModeCount; ++mode)
    for (int d = 0; d < 256; d += 5)
      for (int s = 0; s < 256; s += 3) {
        const int f = BlendFormula(mode, d, s);
        uint8_t px[4] = {uint8_t(d), uint8_t(d), uint8_t(d), uint8_t(d)};
        uint8_t sp[4] = {uint8_t(s), uint8_t(s), uint8_t(s), uint8_t(s)};
        k.opaque[BlendSlot(mode, 256)](px, sp, 256, 4);
        ASSERT_EQ(px[0], f) << mode;
        uint8_t q[4] = {uint8_t(d), uint8_t(d), uint8_t(d), uint8_t(d)};
        k.opaque[BlendSlot(mode, 200)](q, sp, 200, 4);
        ASSERT_EQ(q[1], uint8_t(d + (((f - d) * 200) >> 8))) << mode;
      }
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

TEST(KernelSelection, FollowsProcessorAndSwitches) {
  HeadlessHost host;
  Engine e(host);
  const KernelLevel best = SupportedKernelLevel();
  struct Case {
    uint8_t sse, sse2;
    KernelLevel level;
  };
  const KernelLevel basic = best >= KernelLevel::Sse2 ? KernelLevel::Sse2 : KernelLevel::Scalar;
  const Case cases[] = {{0, 0, KernelLevel::Scalar}, {1, 0, basic}, {0, 1, best}, {1, 1, best}};
  for (const Case& c : cases) {
    e.config.allow_sse = c.sse;
    e.config.allow_sse2 = c.sse2;
    SelectPixelKernels(e);
    EXPECT_EQ(e.graphics.kernels.level, c.level) << int(c.sse) << int(c.sse2);
    EXPECT_EQ(e.graphics.kernels.vector_paths, c.sse && best != KernelLevel::Scalar);
  }
}

}  // namespace
}  // namespace vt
