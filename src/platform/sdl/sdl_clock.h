// The SDL clock: SDL's millisecond ticks, microseconds from the performance counter since the
// clock was made, and SDL's sleep.
#pragma once
#include <SDL.h>

#include "platform/clock.h"

namespace vt {

class SdlClock : public Clock {
 public:
  SdlClock() : counter_start_(SDL_GetPerformanceCounter()) {}
  uint32_t NowMs() override { return SDL_GetTicks(); }
  uint64_t NowMicros() override {
    const uint64_t ticks = SDL_GetPerformanceCounter() - counter_start_;
    return ticks * 1000000ull / SDL_GetPerformanceFrequency();
  }
  void SleepMs(uint32_t ms) override { SDL_Delay(ms); }

 private:
  uint64_t counter_start_;
};

}  // namespace vt
