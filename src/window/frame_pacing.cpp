// Fixed-rate frame pacing: a 16.16 accumulator spreads the fractional milliseconds of the frame
// interval, late frames catch up, and very late frames are forgiven.
#include "core/engine.h"
#include "window/main_window.h"
#include "platform/host.h"

namespace vt {

PaceResult PaceStep(FrameClock& c, uint32_t now) {
  PaceResult r;
  int32_t fps = c.frames_per_second > 0 ? c.frames_per_second : 60;
  uint32_t step = uint32_t((1000u * 65536u) / uint32_t(fps));
  c.acc = (c.acc % 65536u) + step;
  uint32_t interval = c.acc / 65536u;
  uint32_t elapsed = now - c.last;
  if (elapsed < interval) {
    r.sleep_ms = interval - elapsed;
    c.last += interval;
  } else {
    uint32_t late = elapsed - interval;
    if (late >= 250) late = 0;
    r.skip = (c.frame_skip && late >= 3 * interval) ? 1 : 0;
    c.last = now + late;
  }
  return r;
}

int PaceFrame(Engine& e) {
  FrameClock& c = e.windows.clock;
  uint32_t now = e.host->clock().NowMs();
  PaceResult r = PaceStep(c, now);
  if (r.sleep_ms) e.host->clock().SleepMs(r.sleep_ms);
  // Publish the counters once per wall-clock second.
  uint32_t second = e.host->clock().NowMs() / 1000;
  if (second != c.last_second) {
    c.last_second = second;
    c.measured_fps = c.ticks_this_second;
    c.drawn_fps = c.drawn_this_second;
    c.ticks_this_second = 0;
    c.drawn_this_second = 0;
  }
  return r.skip;
}

}  // namespace vt
