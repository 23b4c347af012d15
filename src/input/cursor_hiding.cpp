// Hiding the main window's cursor while the keyboard is in use, showing it again on mouse use,
// and carrying out the show and hide requests once per frame.
#include "core/engine.h"
#include "input/input.h"
#include "platform/host.h"

namespace vt {

void UpdateCursorHiding(Engine& e) {
  InputState& in = e.input;
  WindowState& w = e.windows.windows[0];
  if (w.cursor_hide) {
    const uint32_t now = e.host->clock().NowMs();
    const KeySlot* k = in.keys;
    if (!w.cursor_hidden_armed && k[kSlotAnyKey].counter > 0) {
      w.cursor_hidden_armed = 1;
      w.arm_time = now;
    }
    // Wrap-safe "now is past arm_time + delay" on the 32-bit millisecond clock.
    if (w.cursor_hidden_armed && int32_t(now - w.arm_time - w.cursor_hide_delay_ms) > 0 && in.cursor_shown)
      in.hide_cursor_request = true;
    const bool mouse_used =
        w.outside_window || (w.show_cursor_on_move && k[kSlotMouseMoved].counter > 0) ||
        (w.show_cursor_on_button &&
         (k[kSlotMouseLeft].counter > 0 || k[kSlotMouseRight].counter > 0 || k[kSlotMouseMiddle].counter > 0)) ||
        (w.show_cursor_on_wheel && (k[kSlotWheelForward].counter > 0 || k[kSlotWheelBackward].counter > 0));
    if (w.cursor_hidden_armed && mouse_used) {
      w.cursor_hidden_armed = 0;
      in.show_cursor_request = true;
    }
  }
  // Showing wins when both were asked for in one frame: the mouse was used last.
  if (in.show_cursor_request) {
    e.host->cursors().ShowCursor(true);
    in.cursor_shown = true;
  } else if (in.hide_cursor_request) {
    e.host->cursors().ShowCursor(false);
    in.cursor_shown = false;
  }
  in.show_cursor_request = in.hide_cursor_request = false;
}

}  // namespace vt
