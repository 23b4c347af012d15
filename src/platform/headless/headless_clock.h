// The virtual clock: time moves only when the engine sleeps or a test advances it.
#pragma once
#include "platform/headless/headless_context.h"

namespace vt {

class HeadlessClock : public Clock {
 public:
  explicit HeadlessClock(HeadlessContext& context) : c_(context) {}
  uint32_t NowMs() override { return uint32_t(c_.micros / 1000); }
  uint64_t NowMicros() override { return c_.micros; }
  void SleepMs(uint32_t ms) override { c_.micros += uint64_t(ms) * 1000; }

  // ---- Test controls.
  void Advance(uint32_t ms) { c_.micros += uint64_t(ms) * 1000; }
  void SetNowMs(uint32_t ms) { c_.micros = uint64_t(ms) * 1000; }

 private:
  HeadlessContext& c_;
};

}  // namespace vt
