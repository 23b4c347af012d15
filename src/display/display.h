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

// Resizes the main window so that the picture is width × height (windowed): within the
// desktop, keeping the ratio; a menu bar adds its height above it.
void SetMainClientSize(Engine& e, int32_t width, int32_t height);

// The main window's menu bar: `rows` logical rows above the picture in a window (0: none). The
// window grows or shrinks by the bar; the picture keeps its size.
void SetMenuBarRows(Engine& e, int32_t rows);
// The logical height of what the main window shows in its client area: the picture, with the
// menu bar above it in a window. The aspect rules for the window use it.
int32_t ContentHeight(const Engine& e);
// Tells the window system the client sizes the user may give the main window: none in full
// screen or maximised, else the range of the content's aspect ratio within the desktop.
void ApplySizeLimits(Engine& e);

// The script's maximise toggle for the main window (windowed only): a maximised window is
// restored; otherwise the request is recorded and, when maximise_allowed, carried out: the
// window gets a sizing frame and loses its size limits while it stays maximised.
void ToggleMainMaximised(Engine& e);
// The main window left the maximised (or minimised) state: the sizing frame lent for the
// maximised state goes again unless resizable_frame, and the size limits come back.
void MainWindowRestored(Engine& e);

// Marks a window's whole screen layer for presenting again (after a size or mode change).
void RedrawWindow(Engine& e, int window);

}  // namespace vt
