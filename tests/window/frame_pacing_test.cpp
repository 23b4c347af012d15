// Frame pacing: the 16.16 accumulator, early and late frames, and frame skipping.
#include <gtest/gtest.h>

#include "core/engine.h"
#include "window/main_window.h"

namespace vt {
namespace {

TEST(FramePacing, SixtyFramesTakeOneSecondInSixteensAndSeventeens) {
  FrameClock c;
  c.last = 0;
  uint32_t now = 0;
  int sixteens = 0, seventeens = 0;
  for (int i = 0; i < 60; ++i) {
    PaceResult r = PaceStep(c, now);
    EXPECT_EQ(r.skip, 0);
    (r.sleep_ms == 16 ? sixteens : seventeens)++;
    EXPECT_TRUE(r.sleep_ms == 16 || r.sleep_ms == 17) << r.sleep_ms;
    now += r.sleep_ms;
  }
  // 1000/60 truncated to 16.16 loses 40/65536 ms a second, so the first second ends at 999 ms
  // and the carry reaches the following frame.
  EXPECT_EQ(now, 999u);
  EXPECT_EQ(c.last, 999u);
  EXPECT_EQ(sixteens, 21);
  EXPECT_EQ(seventeens, 39);
  EXPECT_EQ(PaceStep(c, now).sleep_ms, 17u);
}

TEST(FramePacing, LateFrames) {
  struct Case { uint32_t late_by; uint8_t frame_skip; int skip; uint32_t last_after; };
  // The first interval at 60 fps is 16 ms; elapsed = 16 + late_by.
  const Case cases[] = {
      {60, 1, 1, 1000 + 76 + 60},   // 60 ms late: skipped, next frame measured late + now
      {60, 0, 0, 1000 + 76 + 60},   // without frame skip never skipped
      {47, 1, 0, 1000 + 63 + 47},   // below three intervals
      {48, 1, 1, 1000 + 64 + 48},   // exactly three intervals
      {300, 1, 0, 1000 + 316},      // very late frames are forgiven: late counts as 0
      {250, 1, 0, 1000 + 266},
  };
  for (const Case& k : cases) {
    FrameClock c;
    c.last = 1000;
    c.frame_skip = k.frame_skip;
    PaceResult r = PaceStep(c, 1000 + 16 + k.late_by);
    EXPECT_EQ(r.skip, k.skip) << k.late_by;
    EXPECT_EQ(r.sleep_ms, 0u);
    EXPECT_EQ(c.last, k.last_after) << k.late_by;
  }
}

}  // namespace
}  // namespace vt
