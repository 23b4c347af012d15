// The host's clock: milliseconds that wrap like a 32-bit counter, microseconds, sleeping, and
// the machine's real monotonic time. No system type here.
#pragma once
#include <cstdint>

namespace vt {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t NowMs() = 0;
  virtual uint64_t NowMicros() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
  // Real elapsed time from the machine's monotonic clock, also in headless runs (whose NowMs is
  // virtual): the script watchdog measures with it. Every port shares this one (clock.cpp).
  virtual uint64_t RealMicros();
};

}  // namespace vt
