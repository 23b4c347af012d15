// The real monotonic time every clock shares.
#include "platform/clock.h"

#include <chrono>

namespace vt {

uint64_t Clock::RealMicros() {
  using namespace std::chrono;
  return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace vt
