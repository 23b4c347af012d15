// The engine's windows (index 0 is the main window), the requests the window records for
// scripts, and the frame clock that paces the main loop.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct LayerRecord;
template <class R> struct TreeNode;
using LayerNode = TreeNode<LayerRecord>;

struct WindowState {
  int index = 0;
  int32_t logical_width = 640;
  int32_t logical_height = 480;
  uint8_t show_after_first_frame = 1;
  int8_t exists = -1;          // -1 never created, 1 exists, 0 closed
  uint8_t close_mode = 1;      // 0 record only, 1 ask, 2 close and end, 3 close this window
  uint8_t maximise_allowed = 1;
  uint8_t minimise_allowed = 1;
  uint8_t active = 0;
  uint8_t maximised = 0;
  int32_t cursor_x = 0, cursor_y = 0;  // logical coordinates
  uint8_t outside_screen = 1;     // the cursor is outside the logical screen
  uint8_t outside_window = 1;     // the cursor is outside the client area (letterbox included)
  // Hiding the cursor after keyboard use (main window): the option, its delay, what shows the
  // cursor again, and the armed state.
  uint8_t cursor_hide = 0;
  uint32_t cursor_hide_delay_ms = 2000;
  uint8_t show_cursor_on_move = 1;
  uint8_t show_cursor_on_button = 1;
  uint8_t show_cursor_on_wheel = 1;
  uint8_t cursor_hidden_armed = 0;
  uint32_t arm_time = 0;
  LayerNode* root_layer = nullptr;  // the screen node drawn into this window
};

// The frame clock of PaceFrame: a 16.16 accumulator spreads fractional milliseconds.
struct FrameClock {
  int32_t frames_per_second = 60;
  uint8_t frame_skip = 1;
  uint32_t last = 0;
  uint32_t acc = 0;
  uint32_t last_second = 0;
  int32_t ticks_this_second = 0;
  int32_t drawn_this_second = 0;
  int32_t measured_fps = 0;   // ticks of the past second
  int32_t drawn_fps = 0;      // drawn frames of the past second
  uint8_t skip_next = 0;      // PaceFrame's result for the next tick
};

struct WindowSystemState {
  WindowState windows[4];
  FrameClock clock;
  uint64_t tick_count = 0;
  int32_t frame_removal_timer = 0;
  bool close_confirmation_open = false;
  // Requests recorded for scripts.
  int64_t last_menu_command = 0;
  uint8_t close_requested = 0;
  uint8_t minimise_requested = 0;
  uint8_t maximise_requested = 0;
  uint8_t double_click_request = 0;  // window index + 1
  uint32_t mouse_buttons = 0;        // 1 left, 2 right, 4 middle, 128 moved
  int32_t wheel_delta = 0;
  int32_t last_key = 0;
  std::vector<std::string> dropped_files;  // CP932 paths
};

}  // namespace vt
