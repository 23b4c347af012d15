// Full screen and back. Entering full screen chooses the resolution (the desktop's own with
// keep_desktop_mode, else the smallest fitting mode of the desktop's shape), scales the picture
// for it and asks the host for the switch; leaving restores the window's size and place.
#include <cstdio>

#include "common/sjis.h"
#include "display/display.h"
#include "display/scaling.h"
#include "core/engine.h"
#include "platform/host.h"

namespace vt {
namespace {

void BackToWindowValues(Engine& e) {
  DisplayState& d = e.display;
  d.full_screen = 0;
  d.fullscreen_width = d.fullscreen_height = 0;
  d.client_width = d.saved_client_width;
  d.client_height = d.saved_client_height;
  ComputeScaledSize(e, d.client_width, d.client_height);
}

void CentreCursor(Engine& e) {
  const DisplayState& d = e.display;
  e.host->cursors().WarpCursor(0, d.client_width / 2, d.client_height / 2);
}

int EnterFullScreen(Engine& e) {
  DisplayState& d = e.display;
  const WindowState& w = e.windows.windows[0];
  RefreshMonitors(e);
  d.monitor = MonitorOfWindow(e, 0);
  if (d.monitor < int(d.monitors.size()) && d.monitors[size_t(d.monitor)].width > 0) {
    d.desktop_width = d.monitors[size_t(d.monitor)].width;
    d.desktop_height = d.monitors[size_t(d.monitor)].height;
  }
  // Where the window is now, so that leaving full screen puts it back there.
  WindowFacts f = e.host->windows().GetWindowFacts(0);
  d.saved_window_x = f.x;
  d.saved_window_y = f.y;
  d.saved_client_width = d.client_width;
  d.saved_client_height = d.client_height;
  d.saved_scaled_width = d.scaled_width;
  d.saved_scaled_height = d.scaled_height;

  std::vector<DisplayMode> listed = e.host->windows().ListDisplayModes(d.monitor);
  std::vector<ModeSize> modes;
  for (const DisplayMode& m : listed) modes.push_back({m.width, m.height, m.bits_per_pixel});
  ModeSize chosen{d.desktop_width, d.desktop_height, d.desktop_bits};
  if (!e.config.keep_desktop_mode)
    chosen = ChooseFullScreenMode(modes, d.desktop_width, d.desktop_height, d.desktop_bits, w.logical_width,
                                  w.logical_height);

  DisplayMode mode{chosen.width, chosen.height, chosen.bits, 0};
  FullScreenKind kind = FullScreenKind::Desktop;
  if (!e.config.keep_desktop_mode) {
    kind = FullScreenKind::ChangeMode;
    bool found = false;
    for (const DisplayMode& m : listed)
      if (m.width == chosen.width && m.height == chosen.height && m.bits_per_pixel == d.desktop_bits) {
        mode = m;
        found = true;
        break;
      }
    if (!found) {
      char text[160];
      std::snprintf(text, sizeof text, "PC環境が %d x %d 解像度でのフルスクリーンに対応していません。", chosen.width,
                    chosen.height);
      e.host->dialogs().ShowMessageBox("", text, {{1, "OK", true, true, true}}, MessageBoxIcon::Warning);
      return -1;
    }
  }
  // A window manager keeps a window within its size hints even in full screen: none while there.
  e.host->windows().SetClientSizeLimits(0, 0, 0, 0, 0);
  if (!e.host->windows().SetMainFullScreen(kind, mode)) {
    ApplySizeLimits(e);
    ReportError(e, kErrFullScreenRefused, false);
    return -1;
  }
  d.full_screen = 1;
  d.maximised = 0;
  e.windows.windows[0].maximised = 0;
  d.fullscreen_width = chosen.width;
  d.fullscreen_height = chosen.height;
  d.client_width = chosen.width;
  d.client_height = chosen.height;
  ComputeScaledSize(e, chosen.width, chosen.height);
  CentreCursor(e);
  return 1;
}

void LeaveFullScreen(Engine& e) {
  DisplayState& d = e.display;
  e.host->windows().SetMainFullScreen(FullScreenKind::Windowed, {});
  BackToWindowValues(e);
  // The window comes back with the size and place it had before.
  e.host->windows().ResizeClientOf(0, d.client_width, d.client_height);
  d.expected_width = d.client_width;
  d.expected_height = d.client_height;
  e.host->windows().MoveWindowOf(0, d.saved_window_x, d.saved_window_y);
  RefreshMonitors(e);
  d.monitor = MonitorOfWindow(e, 0);
  if (d.monitor < int(d.monitors.size()) && d.monitors[size_t(d.monitor)].width > 0) {
    d.desktop_width = d.monitors[size_t(d.monitor)].width;
    d.desktop_height = d.monitors[size_t(d.monitor)].height;
  }
  CentreCursor(e);
  d.maximised = 0;
  ApplySizeLimits(e);
}

}  // namespace

int SetFullScreen(Engine& e, int on) {
  DisplayState& d = e.display;
  if ((on != 0) == (d.full_screen != 0)) return 0;
  if (on) return EnterFullScreen(e);
  LeaveFullScreen(e);
  return 1;
}

}  // namespace vt
