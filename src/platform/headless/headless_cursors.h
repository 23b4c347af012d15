// The headless cursor: a desktop position tests set, and a record of every shape, colour cursor
// and warp the engine asked for.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/cursors.h"

namespace vt {

class HeadlessCursors : public Cursors {
 public:
  void GetGlobalCursor(int& x, int& y) override { x = x_; y = y_; }
  void ShowCursor(bool visible) override { visible_ = visible; }
  void SetSystemCursor(int shape) override { system_cursor_ = shape; }
  CursorResult SetColourCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hot_x,
                               int32_t hot_y) override;
  void CursorSize(int32_t& width, int32_t& height) override { width = height = 32; }
  void WarpCursor(int window, int32_t x, int32_t y) override { warps_.push_back({window, x, y}); }

  // ---- Test controls and what the engine asked.
  void SetGlobalCursor(int x, int y) { x_ = x; y_ = y; }
  int system_cursor() const { return system_cursor_; }
  struct ColourCursor { std::vector<uint32_t> pixels; int32_t width = 0, height = 0, hot_x = 0, hot_y = 0; };
  const ColourCursor& colour_cursor() const { return colour_cursor_; }
  struct Warp { int window; int32_t x, y; };
  const std::vector<Warp>& warps() const { return warps_; }

 private:
  int x_ = 100, y_ = 100;
  bool visible_ = true;
  int system_cursor_ = 0;
  ColourCursor colour_cursor_;
  std::vector<Warp> warps_;
};

}  // namespace vt
