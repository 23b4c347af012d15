// The display records: full screen or windowed, the monitors, the client area and where the
// scaled picture sits in it, the script-visible properties of the four engine windows, and
// the cursor. The display code (src/display/) keeps them; presentation reads the placement.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct MonitorRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// What scripts set on a window beyond the frame-step records of WindowState.
struct WindowRecord {
  int32_t x = 0, y = 0;          // screen position requested by the script (or last seen)
  int64_t opacity = 255;         // stored only
  int32_t visible = 0;           // 0 hidden, >= 1 shown
  std::string title = " ";       // CP932; a single space when empty
  std::string menu_path;         // CP932 path in the menu tree ("" = no menu bar)
  std::string shape_layer;       // CP932 layer path of the window shape ("" = full rectangle)
  std::string drag_layer;        // CP932 layer path that moves the window when clicked
  uint8_t topmost = 0;
  uint8_t maximise_box = 1;
  uint8_t minimised = 0;
  int32_t flash_count = 0, flash_interval_ms = 0;
  int32_t cursor_x = 0, cursor_y = 0;  // sub-windows: last cursor position on the picture
  uint8_t cursor_inside = 0;
  int32_t menu_bar_rows = 0;     // sub-windows: the menu bar's rows above the picture
};

// The cursor the script chose with MOUSE_CURSOR.
struct CursorRecord {
  int32_t mode = 2;            // 0 always hidden, 1 auto-hide, 2 always shown
  int32_t system_shape = 0;    // 0 arrow, 1-13 the numbered system cursors
  bool from_layer = false;     // a colour cursor made from a layer is in use
  int32_t hot_x = 0, hot_y = 0;
};

// Scale kinds of the picture inside the client area.
enum ScaleKind : int32_t { kScaleUnscaled = 0, kScaleFitWidth = 1, kScaleFitHeight = 2, kScaleStretch = 3 };

struct DisplayState {
  bool started = false;
  uint8_t full_screen = 0;
  uint8_t maximised = 0;          // the main window is maximised in windowed mode
  int32_t desktop_width = 0, desktop_height = 0, desktop_bits = 32;
  int32_t client_width = 0, client_height = 0;   // window points (the mode's size in full screen)
  int32_t scaled_width = 0, scaled_height = 0;   // the picture's size in the client area
  int32_t offset_x = 0, offset_y = 0;            // the picture's top-left in the client area
  // The menu bar above the picture in a window: its logical rows (0 without a bar), and its
  // height in the client area at the picture's scale. In full screen it covers the picture.
  int32_t menu_bar_rows = 0, menu_bar_height = 0;
  int32_t scale_kind = kScaleUnscaled;
  int32_t saved_client_width = 0, saved_client_height = 0;
  int32_t saved_scaled_width = 0, saved_scaled_height = 0;
  int32_t saved_window_x = 0, saved_window_y = 0;  // where the window was before full screen
  int32_t monitor = 0;                             // index of the monitor holding the main window
  std::vector<MonitorRect> monitors;               // at most 16
  int32_t fullscreen_width = 0, fullscreen_height = 0;  // the resolution in use in full screen
  WindowRecord windows[4];
  CursorRecord cursor;
  // A left press on a coloured pixel of the drag layer: the next frame starts the window move.
  int32_t drag_request = -1;  // window index, -1 none
  // Set while the display code resizes the window itself, so its own resize event is not
  // taken for a drag by the user.
  int32_t expected_width = 0, expected_height = 0;
};

}  // namespace vt
