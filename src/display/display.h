// The display's entry points: start-up and shutdown, the monitors, full screen, the scaled
// picture in the main window's client area, and the window events that change them.
#pragma once
#include <cstdint>

namespace vt {

struct Engine;
struct HostEvent;

// Start-up (after the main window exists): the monitors, the desktop of the window's monitor,
// the initial window size (a game larger than the desktop starts at half the desktop) and the
// size limits of a resizable frame.
void StartDisplay(Engine& e);
// Leaves full screen and closes the sub-windows (before the main window goes).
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

// Window events for the display: size, move, maximise and restore of the main window, and
// every event of a sub-window. True when the event belonged to a sub-window (the main window's
// input and requests must not see it).
bool HandleDisplayEvent(Engine& e, const HostEvent& ev);
// A left press in the main window at logical (x, y): arms the window drag when it lands on a
// coloured pixel of the drag layer.
void NoteDragPress(Engine& e, int window, int32_t x, int32_t y);
// Once per frame after the input update: carries out a pending window drag, and a minimised
// main window stops being active.
void UpdateDisplay(Engine& e);

// Marks a window's whole screen layer for presenting again (after a size or mode change).
void RedrawWindow(Engine& e, int window);

}  // namespace vt
