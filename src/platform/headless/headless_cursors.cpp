// The headless colour cursor: its pixels kept for tests.
#include "platform/headless/headless_cursors.h"

#include <cstddef>

namespace vt {

CursorResult HeadlessCursors::SetColourCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hot_x,
                                              int32_t hot_y) {
  colour_cursor_.pixels.assign(pixels, pixels + size_t(width) * size_t(height));
  colour_cursor_.width = width;
  colour_cursor_.height = height;
  colour_cursor_.hot_x = hot_x;
  colour_cursor_.hot_y = hot_y;
  return CursorResult::Ok;
}

}  // namespace vt
