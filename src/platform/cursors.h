// The mouse cursor: where it is on the desktop, shown or hidden, the numbered system shapes,
// colour cursors and moving it. No system type here.
#pragma once
#include <cstdint>

namespace vt {

enum class CursorResult : uint8_t { Ok, NoBitmap, NoCursor };

class Cursors {
 public:
  virtual ~Cursors() = default;
  // Mouse position in desktop coordinates (the four-corner exit of developer mode reads it).
  virtual void GetGlobalCursor(int& x, int& y) = 0;
  virtual void ShowCursor(bool visible) = 0;
  // Shapes: 0 arrow, 1 I-beam, 2 wait, 3 cross, 4 up arrow, 5 size NW-SE, 6 size NE-SW,
  // 7 size W-E, 8 size N-S, 9 size all, 10 no, 11 hand, 12 arrow and wait, 13 help.
  virtual void SetSystemCursor(int shape) = 0;
  // A colour cursor from BGRA pixels with straight alpha.
  virtual CursorResult SetColourCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hot_x,
                                       int32_t hot_y) = 0;
  // The size a colour cursor must have.
  virtual void CursorSize(int32_t& width, int32_t& height) = 0;
  // Puts the cursor at client point (x, y) of a window.
  virtual void WarpCursor(int window, int32_t x, int32_t y) = 0;
};

}  // namespace vt
