// The display's entry points: start-up and shutdown, the monitors, full screen, and the scaled
// picture in the main window's client area. The window events that change them are handled in
// window/window_events.h.
#pragma once
#include <cstdint>

namespace vt {

struct Engine;

// Start-up (after the main window exists): the monitors, the desktop of the window's monitor,
// the initial window size (a game larger than the desktop starts at half the desktop) and the
// size limits of a resizable frame.
void StartDisplay(Engine& e);
// Leaves full screen (before the sub-windows and the main window go).
void ShutdownDisplay(Engine& e);

// Rebuilds the monitor table (at most 16 entries).
void RefreshMonitors(Engine& e);
// The monitor holding the window's centre: an index into the monitor table that has a size.
int MonitorOfWindow(Engine& e, int window);

// 1 full screen, 0 windowed. Returns 0 when already in that state, 1 after switching, -1 when
// the switch failed (a message was shown; the game stays windowed).
int SetFullScreen(Engine& e, int on);

// The scaled size of the logical screen for a target of tw × th (scaled size, kind) and its
// centred offset in the current client area; presentation follows.
void ComputeScaledSize(Engine& e, int32_t tw, int32_t th);

// The main window's client area in window points and where the picture sits in it. Drawers
// over the picture (the menu bar) and hit tests use this.
struct ClientArea {
  int32_t width = 0, height = 0;
  int32_t picture_x = 0, picture_y = 0, picture_width = 0, picture_height = 0;
  bool full_screen = false;
  bool maximised = false;
};
ClientArea MainClientArea(const Engine& e);

// Resizes the main window's client area (windowed): within the desktop, keeping the ratio.
void SetMainClientSize(Engine& e, int32_t width, int32_t height);

// Marks a window's whole screen layer for presenting again (after a size or mode change).
void RedrawWindow(Engine& e, int window);

}  // namespace vt
