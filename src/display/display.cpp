// Start-up and shutdown of the display, the monitor table, the scaled picture and where it
// sits in the client area. Presentation reads the placement from PresentState, which is kept
// in step here after every size change.
#include "display/display.h"

#include <algorithm>

#include "display/scaling.h"
#include "core/engine.h"
#include "graphics/layer_tree.h"
#include "platform/host.h"

namespace vt {
namespace {

// Hands the picture's place to presentation and asks for the window to be drawn again.
void PlacePicture(Engine& e) {
  DisplayState& d = e.display;
  PresentState& p = e.present;
  // The picture and the menu bar above it are centred together.
  d.offset_x = (d.client_width - d.scaled_width) / 2;
  d.offset_y = (d.client_height - d.scaled_height - d.menu_bar_height) / 2 + d.menu_bar_height;
  const bool moved = !p.picture_placed || p.picture_x != d.offset_x || p.picture_y != d.offset_y ||
                     p.picture_width != d.scaled_width || p.picture_height != d.scaled_height ||
                     p.client_width != d.client_width || p.client_height != d.client_height;
  p.picture_placed = d.client_width > 0 && d.client_height > 0;
  p.picture_x = d.offset_x;
  p.picture_y = d.offset_y;
  p.picture_width = d.scaled_width;
  p.picture_height = d.scaled_height;
  p.client_width = d.client_width;
  p.client_height = d.client_height;
  if (moved) {
    p.letterbox_stale = true;
    RedrawWindow(e, 0);
  }
}

}  // namespace

void RedrawWindow(Engine& e, int window) {
  LayerNode* node = e.windows.windows[window].root_layer;
  if (!node || !node->record) return;
  node->record->full_refresh = 1;
  MarkChanged(node);
}

void RefreshMonitors(Engine& e) {
  DisplayState& d = e.display;
  d.monitors.clear();
  for (const MonitorInfo& m : e.host->windows().ListMonitors()) {
    if (d.monitors.size() >= 16) break;
    d.monitors.push_back({m.x, m.y, m.width, m.height});
  }
  if (d.monitors.empty()) {
    DesktopInfo desk = e.host->windows().GetDesktopInfo();
    d.monitors.push_back({0, 0, desk.width, desk.height});
  }
}

int MonitorOfWindow(Engine& e, int window) {
  const DisplayState& d = e.display;
  int index = e.host->windows().MonitorOfWindow(window);
  auto has_size = [&](int i) {
    return i >= 0 && i < int(d.monitors.size()) && d.monitors[size_t(i)].width > 0 && d.monitors[size_t(i)].height > 0;
  };
  if (has_size(index)) return index;
  for (int i = 0; i < 16; ++i)
    if (has_size(i)) return i;
  return 0;
}

// The desktop is the monitor that holds the main window.
static void AdoptMonitor(Engine& e) {
  DisplayState& d = e.display;
  RefreshMonitors(e);
  d.monitor = MonitorOfWindow(e, 0);
  if (d.monitor < int(d.monitors.size()) && d.monitors[size_t(d.monitor)].width > 0) {
    d.desktop_width = d.monitors[size_t(d.monitor)].width;
    d.desktop_height = d.monitors[size_t(d.monitor)].height;
  }
}

void StartDisplay(Engine& e) {
  DisplayState& d = e.display;
  const WindowState& w = e.windows.windows[0];
  DesktopInfo desk = e.host->windows().GetDesktopInfo();
  d.desktop_width = desk.width;
  d.desktop_height = desk.height;
  d.desktop_bits = desk.bits_per_pixel;
  AdoptMonitor(e);
  d.windows[0].title = e.config.window_title.empty() ? " " : e.config.window_title;
  d.windows[0].visible = 1;
  // A game larger than the desktop starts in a window of half the desktop.
  ScaledSize s = ScaledSizeFor(w.logical_width, w.logical_height, w.logical_width, w.logical_height, 0, false,
                               d.desktop_width, d.desktop_height);
  d.client_width = d.scaled_width = s.width;
  d.client_height = d.scaled_height = s.height;
  d.scale_kind = s.kind;
  if (s.width != w.logical_width || s.height != w.logical_height) {
    e.host->windows().ResizeClientOf(0, s.width, s.height);
    d.expected_width = s.width;
    d.expected_height = s.height;
  }
  d.started = true;
  ApplySizeLimits(e);
  PlacePicture(e);
}

void ShutdownDisplay(Engine& e) {
  if (!e.display.started) return;
  if (e.display.full_screen) SetFullScreen(e, 0);
  e.display.started = false;
}

void ComputeScaledSize(Engine& e, int32_t tw, int32_t th) {
  DisplayState& d = e.display;
  const WindowState& w = e.windows.windows[0];
  // In a window the picture always fits the client area; the scaling setting is for full screen.
  const bool fit = !d.full_screen;
  // In a window the menu bar's rows are scaled with the picture below them.
  const int32_t content = ContentHeight(e);
  ScaledSize s = ScaledSizeFor(w.logical_width, content, tw, th, e.config.fullscreen_scaling, fit,
                               fit ? 0 : d.desktop_width, fit ? 0 : d.desktop_height);
  d.scaled_width = s.width;
  d.scaled_height = s.height;
  d.menu_bar_height = 0;
  if (content != w.logical_height && content > 0) {
    d.scaled_height = std::max<int32_t>(1, int32_t(int64_t(s.height) * w.logical_height / content));
    d.menu_bar_height = s.height - d.scaled_height;
  }
  d.scale_kind = s.kind;
  PlacePicture(e);
}

ClientArea MainClientArea(const Engine& e) {
  const DisplayState& d = e.display;
  ClientArea a;
  a.width = d.client_width;
  a.height = d.client_height;
  a.picture_x = d.offset_x;
  a.picture_y = d.offset_y;
  a.picture_width = d.scaled_width;
  a.picture_height = d.scaled_height;
  a.full_screen = d.full_screen != 0;
  a.maximised = d.maximised != 0;
  return a;
}

void SetMainClientSize(Engine& e, int32_t width, int32_t height) {
  DisplayState& d = e.display;
  const WindowState& w = e.windows.windows[0];
  int32_t cw = 0, ch = 0;
  const int32_t content = ContentHeight(e);
  const int64_t content_height = int64_t(std::max(height, 1)) * content / std::max(w.logical_height, 1);
  SizeWithinDesktop(w.logical_width, content, std::max(width, 1),
                    int32_t(std::clamp<int64_t>(content_height, 1, INT32_MAX)), d.desktop_width, d.desktop_height,
                    cw, ch);
  ApplySizeLimits(e);
  if (!d.full_screen && !d.maximised) {
    e.host->windows().ResizeClientOf(0, cw, ch);
    d.expected_width = cw;
    d.expected_height = ch;
    d.client_width = cw;
    d.client_height = ch;
    ComputeScaledSize(e, cw, ch);
  } else {
    // Remembered for when the window comes back from full screen or the maximised state.
    d.saved_client_width = cw;
    d.saved_client_height = ch;
  }
}

int32_t ContentHeight(const Engine& e) {
  const DisplayState& d = e.display;
  return e.windows.windows[0].logical_height + (d.full_screen ? 0 : d.menu_bar_rows);
}

void ApplySizeLimits(Engine& e) {
  const DisplayState& d = e.display;
  if (!d.started) return;
  // Full screen and a maximised window take the whole monitor whatever its shape.
  if (d.full_screen || d.maximised) {
    e.host->windows().SetClientSizeLimits(0, 0, 0, 0, 0);
    return;
  }
  const WindowState& w = e.windows.windows[0];
  ClientLimits l = ClientLimitsFor(w.logical_width, ContentHeight(e), d.desktop_width, d.desktop_height);
  e.host->windows().SetClientSizeLimits(0, l.min_width, l.min_height, l.max_width, l.max_height);
}

void SetMenuBarRows(Engine& e, int32_t rows) {
  DisplayState& d = e.display;
  rows = std::max(rows, 0);
  if (d.menu_bar_rows == rows) return;
  const int32_t old_rows = d.menu_bar_rows;
  d.menu_bar_rows = rows;
  if (!d.started) return;
  ApplySizeLimits(e);
  const int32_t lh = std::max(e.windows.windows[0].logical_height, 1);
  if (d.full_screen) {
    // The bar covers the picture's top there; the window it comes back to has room for it.
    const int64_t change = int64_t(rows - old_rows) * d.saved_scaled_height / lh;
    d.saved_client_height = int32_t(std::clamp<int64_t>(d.saved_client_height + change, 1, INT32_MAX));
    return;
  }
  if (d.maximised) {
    ComputeScaledSize(e, d.client_width, d.client_height);
    return;
  }
  // The picture keeps its size: the window grows or shrinks by the bar at the picture's scale.
  const int32_t bar = int32_t(int64_t(rows) * d.scaled_height / lh);
  const int32_t cw = d.client_width, ch = std::max(d.client_height - d.menu_bar_height + bar, 1);
  e.host->windows().ResizeClientOf(0, cw, ch);
  d.expected_width = d.client_width = cw;
  d.expected_height = d.client_height = ch;
  ComputeScaledSize(e, cw, ch);
}

void ToggleMainMaximised(Engine& e) {
  DisplayState& d = e.display;
  if (d.full_screen) return;
  if (d.maximised) {
    e.host->windows().SetWindowShow(0, WindowShow::Restore);
    return;
  }
  e.windows.maximise_requested = 1;
  if (!e.windows.windows[0].maximise_allowed) return;
  // A window manager maximises a window only with a sizing frame and only as far as its limits.
  e.host->windows().SetWindowFrame(0, true, d.windows[0].maximise_box);
  e.host->windows().SetClientSizeLimits(0, 0, 0, 0, 0);
  e.host->windows().SetWindowShow(0, WindowShow::Maximise);
}

void MainWindowRestored(Engine& e) {
  const DisplayState& d = e.display;
  if (d.full_screen) return;
  if (!e.config.resizable_frame) e.host->windows().SetWindowFrame(0, false, d.windows[0].maximise_box);
  ApplySizeLimits(e);
}

}  // namespace vt
