// Window events that change the display: the user resizing, maximising, restoring and moving
// the main window, every event of a sub-window, and the window drag started from the drag layer.
#include "window/window_events.h"

#include <algorithm>

#include "common/sjis.h"
#include "display/display.h"
#include "display/scaling.h"
#include "core/engine.h"
#include "input/input.h"
#include "platform/text_encoding.h"
#include "window/close_question.h"
#include "window/engine_windows.h"
#include "platform/host.h"

namespace vt {
namespace {

void MainResized(Engine& e, int32_t width, int32_t height) {
  DisplayState& d = e.display;
  const WindowState& w = e.windows.windows[0];
  if (width < 1 || height < 1) return;  // minimised
  if (d.full_screen || d.maximised || (width == d.expected_width && height == d.expected_height)) {
    // Full screen, maximised, or the size the display code itself asked for: adopt it.
    d.expected_width = d.expected_height = 0;
    d.client_width = width;
    d.client_height = height;
    ComputeScaledSize(e, width, height);
    return;
  }
  if (!e.config.resizable_frame) {
    // A window without a sizing frame keeps its size whatever resized it.
    d.expected_width = d.client_width;
    d.expected_height = d.client_height;
    e.host->windows().ResizeClientOf(0, d.client_width, d.client_height);
    return;
  }
  // The user dragged the frame: the dragged side decides and the other follows the ratio (of
  // the picture with the menu bar above it).
  const int32_t lh = ContentHeight(e);
  ClientLimits limits = ClientLimitsFor(w.logical_width, lh, d.desktop_width, d.desktop_height);
  int32_t cw = 0, ch = 0;
  SizeAfterDrag(w.logical_width, lh, d.client_width, d.client_height, width, height, limits, cw, ch);
  SizeWithinDesktop(w.logical_width, lh, cw, ch, d.desktop_width, d.desktop_height, cw, ch);
  // The picture follows the size the window has now; a window manager that refuses the
  // corrected size still gets a letterboxed, undistorted picture.
  d.client_width = width;
  d.client_height = height;
  ComputeScaledSize(e, width, height);
  if (cw != width || ch != height) {
    d.expected_width = cw;
    d.expected_height = ch;
    e.host->windows().ResizeClientOf(0, cw, ch);
  }
}

void MainMoved(Engine& e, int32_t x, int32_t y) {
  DisplayState& d = e.display;
  d.windows[0].x = x;
  d.windows[0].y = y;
  if (d.full_screen) return;
  RefreshMonitors(e);
  d.monitor = MonitorOfWindow(e, 0);
  if (d.monitor < int(d.monitors.size()) && d.monitors[size_t(d.monitor)].width > 0) {
    d.desktop_width = d.monitors[size_t(d.monitor)].width;
    d.desktop_height = d.monitors[size_t(d.monitor)].height;
    ApplySizeLimits(e);
  }
}

void SubWindowClose(Engine& e, int index) {
  WindowState& w = e.windows.windows[index];
  switch (w.close_mode) {
    case 0: e.windows.close_requested = 1; return;
    case 1:
      if (AskToEndGame(e, SjisToUtf8Lossy(e.display.windows[index].title))) e.life.quit_flag = 1;
      return;
    case 2: e.life.quit_flag = 1; return;
    default: CloseEngineWindow(e, index); return;
  }
}

void SubWindowEvent(Engine& e, const HostEvent& ev) {
  const int i = ev.window;
  WindowState& w = e.windows.windows[i];
  WindowRecord& r = e.display.windows[i];
  if (w.exists != 1) return;
  switch (ev.type) {
    case HostEvent::Type::CloseRequest: SubWindowClose(e, i); break;
    case HostEvent::Type::Activated: w.active = 1; break;
    case HostEvent::Type::Deactivated: w.active = 0; break;
    case HostEvent::Type::Minimised: r.minimised = 1; w.active = 0; break;
    case HostEvent::Type::Restored: r.minimised = 0; RedrawWindow(e, i); break;
    case HostEvent::Type::Exposed: RedrawWindow(e, i); break;
    case HostEvent::Type::Moved: r.x = ev.x; r.y = ev.y; break;
    case HostEvent::Type::Resized:
      // A sub-window keeps its logical size (with its menu bar above the picture).
      if (ev.width != w.logical_width || ev.height != w.logical_height + r.menu_bar_rows)
        e.host->windows().ResizeClientOf(i, w.logical_width, w.logical_height + r.menu_bar_rows);
      RedrawWindow(e, i);
      break;
    case HostEvent::Type::MouseMove:
      r.cursor_x = ev.x;
      r.cursor_y = ev.y - r.menu_bar_rows;
      r.cursor_inside = 1;
      e.windows.mouse_buttons |= 128;
      break;
    case HostEvent::Type::MouseLeave: r.cursor_inside = 0; break;
    case HostEvent::Type::MouseButton:
      r.cursor_x = ev.x;
      r.cursor_y = ev.y - r.menu_bar_rows;
      if (ev.pressed) e.windows.mouse_buttons |= ev.button == 1 ? 1 : ev.button == 2 ? 2 : ev.button == 3 ? 4 : 0;
      if (ev.pressed && ev.button == 1) NoteDragPress(e, i, r.cursor_x, r.cursor_y);
      break;
    case HostEvent::Type::MouseWheel: e.windows.wheel_delta = ev.wheel; break;
    default: break;
  }
}

}  // namespace

bool HandleWindowEvent(Engine& e, const HostEvent& ev) {
  if (ev.window < 0 || ev.window > 3) return true;
  if (ev.window != 0) {
    SubWindowEvent(e, ev);
    return true;
  }
  DisplayState& d = e.display;
  if (!d.started) return false;
  switch (ev.type) {
    case HostEvent::Type::Resized: MainResized(e, ev.width, ev.height); break;
    case HostEvent::Type::Moved: MainMoved(e, ev.x, ev.y); break;
    case HostEvent::Type::Maximised:
      if (!d.full_screen && !d.maximised) {
        d.maximised = 1;
        d.saved_client_width = d.client_width;
        d.saved_client_height = d.client_height;
      }
      break;
    case HostEvent::Type::Minimised: d.windows[0].minimised = 1; break;
    case HostEvent::Type::Restored:
      d.windows[0].minimised = 0;
      d.maximised = 0;
      RedrawWindow(e, 0);
      break;
    case HostEvent::Type::Exposed: RedrawWindow(e, 0); break;
    case HostEvent::Type::MouseButton:
      if (ev.pressed && ev.button == 1) {
        const WindowState& w = e.windows.windows[0];
        int32_t x = 0, y = 0;
        ClientToLogical(MainPictureArea(e), w.logical_width, w.logical_height, ev.x, ev.y, x, y);
        NoteDragPress(e, 0, x, y);
      }
      break;
    default: break;
  }
  return false;
}

void NoteDragPress(Engine& e, int window, int32_t x, int32_t y) {
  if (DragLayerHit(e, window, x, y)) e.display.drag_request = window;
}

void UpdateWindows(Engine& e) {
  DisplayState& d = e.display;
  if (d.drag_request >= 0) {
    e.host->windows().BeginWindowDrag(d.drag_request);
    d.drag_request = -1;
  }
  if (d.windows[0].minimised) e.windows.windows[0].active = 0;
}

}  // namespace vt
