// Presentation state: which path shows the frames, what each window shows, and the display
// values the placement of the image depends on.
#pragma once
#include <cstdint>
#include <vector>

#include "present/scale.h"

namespace vt {

struct Engine;

// The composed image of one display as presentation sees it: the screen layer's pixels and
// the parts of its record that decide whether and what to present.
struct ScreenFrame {
  const uint32_t* pixels = nullptr;  // BGRA rows top-down, width × height
  int32_t width = 0, height = 0;
  int64_t x = 0, y = 0;              // the node's position
  bool visible = true;
  bool changed = true;               // something under the node changed since the last frame
  int32_t present_width = 0;         // size of the area recomposed since the last presented frame
  int32_t present_height = 0;
  int32_t present_top = 0;           // its first row
  // Rows at the top of the image that lie above the picture (a window's menu bar): they are
  // drawn at the picture's scale directly above it, outside the picture's place.
  int32_t rows_above = 0;
};

// Fills `frame` for display `window`; false when the display has no screen layer.
using ScreenSource = bool (*)(Engine& e, int window, ScreenFrame& frame);
// May put another image in place of the frame a window is about to be presented with (the
// picture with the menus over and above it); the screen layer itself stays as composed.
using FrameOverlay = void (*)(Engine& e, int window, ScreenFrame& frame);

struct PresentState {
  // Replaces the composed screen buffers (tests); null: the layer tree's screen nodes.
  ScreenSource screen_source = nullptr;
  // Installed by the menus; null: windows show their screen layer as it is.
  FrameOverlay overlay = nullptr;
  // Spreads the scalers' rows over the worker pool; empty: the calling thread.
  RowRunner row_runner;
  bool gpu_active = false;           // the GPU path presents display 0
  bool capability_checked = false;   // the shader-support message is shown once per process
  bool shows_frame[4] = {};          // the window currently shows a frame (not blanked)
  // Display values (kept by the display-mode code): full-screen presentation, its size and
  // fit mode (0 centred, 1 fit width, 2 fit height, 3 stretch), and a flag raised when the
  // display mode or window style changed.
  bool fullscreen_mode = false;      // display-mode full screen
  bool fullscreen_window = false;    // maximised-window full screen
  int32_t fullscreen_width = 0, fullscreen_height = 0;
  int32_t fit_mode = 0;
  bool display_changed = false;
  bool movie_playing = false;
  std::vector<uint32_t> scale_buffer;  // the processor path's output-sized image
  // The picture's place in the main window's client area (window points), kept by the display
  // code after every size change; when set it decides the placement instead of the values above.
  bool picture_placed = false;
  int32_t picture_x = 0, picture_y = 0, picture_width = 0, picture_height = 0;
  int32_t client_width = 0, client_height = 0;
  bool letterbox_stale = false;  // the processor path paints the borders black first
};

}  // namespace vt
