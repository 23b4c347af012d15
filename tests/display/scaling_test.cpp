// The size arithmetic of the display: the scaled picture for every scaling kind, the
// full-screen mode chosen from a mode list, and the aspect rules of a window the user resizes.
#include <gtest/gtest.h>

#include "display/display_state.h"
#include "display/scaling.h"

namespace vt {
namespace {

TEST(ScaledSize, EveryKindOnAWideScreen) {
  struct Case {
    const char* name;
    int32_t lw, lh, tw, th, scaling;
    bool maximised;
    int32_t w, h, kind;
  };
  const Case cases[] = {
      // An 800 × 600 game on 1920 × 1080: the height decides.
      {"fit", 800, 600, 1920, 1080, 1, false, 1440, 1080, kScaleFitHeight},
      {"fit on a tall target", 800, 600, 1000, 1200, 1, false, 1000, 750, kScaleFitWidth},
      // Fill covers the target; the overflow is cut off, not shrunk to half the desktop.
      {"fill", 800, 600, 1920, 1080, 2, false, 1920, 1440, kScaleFitWidth},
      {"stretch", 800, 600, 1920, 1080, 3, false, 1920, 1080, kScaleStretch},
      {"unscaled", 800, 600, 1920, 1080, 0, false, 800, 600, kScaleUnscaled},
      {"a maximised window always fits", 800, 600, 1920, 1080, 3, true, 1440, 1080, kScaleFitHeight},
      // Larger than the desktop: half the desktop, in the game's shape.
      {"unscaled, larger than the desktop", 2560, 1440, 1920, 1080, 0, false, 960, 540, kScaleUnscaled},
      {"4:3 larger than a 16:9 desktop", 2400, 1800, 1920, 1080, 0, false, 720, 540, kScaleUnscaled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScaledSize s = ScaledSizeFor(c.lw, c.lh, c.tw, c.th, c.scaling, c.maximised, 1920, 1080);
    EXPECT_EQ(s.width, c.w);
    EXPECT_EQ(s.height, c.h);
    EXPECT_EQ(s.kind, c.kind);
  }
}

TEST(ScaledSize, DegenerateSizesGiveAUsablePicture) {
  ScaledSize s = ScaledSizeFor(0, 0, 100, 100, 1, false, 1920, 1080);
  EXPECT_GE(s.width, 1);
  EXPECT_GE(s.height, 1);
  s = ScaledSizeFor(800, 600, 0, 0, 1, false, 1920, 1080);
  EXPECT_GE(s.width, 1);
}

TEST(FullScreenMode, SmallestModeOfTheDesktopsShapeThatHoldsTheGame) {
  const std::vector<ModeSize> modes = {{1920, 1080, 32}, {1600, 900, 32}, {1280, 720, 32}, {1024, 768, 32},
                                       {800, 450, 32},   {1280, 720, 16}, {640, 480, 32}};
  ModeSize m = ChooseFullScreenMode(modes, 1920, 1080, 32, 800, 600);
  EXPECT_EQ(m.width, 1280);  // 1024 × 768 is 4:3, 800 × 450 does not hold 600 rows
  EXPECT_EQ(m.height, 720);
  // Nothing qualifies: the desktop's own size.
  m = ChooseFullScreenMode({{1024, 768, 32}}, 1920, 1080, 32, 800, 600);
  EXPECT_EQ(m.width, 1920);
  EXPECT_EQ(m.height, 1080);
  // Another depth does not count.
  m = ChooseFullScreenMode({{1280, 720, 16}}, 1920, 1080, 32, 800, 600);
  EXPECT_EQ(m.width, 1920);
}

TEST(WindowResize, TheDraggedSideDecides) {
  const ClientLimits limits = ClientLimitsFor(800, 600, 1920, 1080);
  EXPECT_EQ(limits.max_width, 1440);
  EXPECT_EQ(limits.max_height, 1080);
  EXPECT_EQ(limits.min_height, 150);
  EXPECT_EQ(limits.min_width, 200);
  struct Case {
    const char* name;
    int32_t new_w, new_h, w, h;
  };
  const Case cases[] = {
      {"right edge to 1000", 1000, 600, 1000, 750},
      {"bottom edge to 300", 800, 300, 400, 300},
      {"corner: the width needs more", 1000, 700, 1000, 750},
      {"corner: the height needs more", 900, 900, 1200, 900},
      {"beyond the desktop", 3000, 600, 1440, 1080},
      {"below the minimum", 100, 600, 200, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t w = 0, h = 0;
    SizeAfterDrag(800, 600, 800, 600, c.new_w, c.new_h, limits, w, h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

TEST(WindowResize, SizeWithinTheDesktopKeepsTheRatio) {
  int32_t w = 0, h = 0;
  SizeWithinDesktop(800, 600, 1920, 1440, 1920, 1080, w, h);  // a 2000-wide request, clamped to 1920
  EXPECT_EQ(w, 1440);
  EXPECT_EQ(h, 1080);
  SizeWithinDesktop(640, 360, 1920, 1080, 1920, 1080, w, h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
}

}  // namespace
}  // namespace vt
