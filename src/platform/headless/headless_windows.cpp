// The headless window system: the main window, the event queue, displays and the records of
// every window request, size changes answered with a Resized event as a window system would.
#include "platform/headless/headless_windows.h"

namespace vt {

// The spec becomes the shared context's main-window state, which the presenter sizes its picture
// by and GetWindowFacts reads. Record 0 mirrors it for position and frame, e.g. 800×600 on a
// 1920×1080 desktop at (560, 240).
bool HeadlessWindows::CreateMainWindow(const WindowSpec& spec) {
  c_.spec = spec;
  c_.title = spec.title;
  c_.window = true;
  c_.visible = spec.visible;
  c_.windows[0].exists = true;
  c_.windows[0].x = (c_.desktop.width - spec.width) / 2;  // centred, as a window system would place it
  c_.windows[0].y = (c_.desktop.height - spec.height) / 2;
  c_.windows[0].width = spec.width;
  c_.windows[0].height = spec.height;
  c_.windows[0].resizable = spec.resizable;
  return true;
}

// Events leave in the order they were pushed; test events and the Resized, Minimised, Maximised
// and Restored events this class queues share one queue. Returns false when the queue is empty.
bool HeadlessWindows::PollEvent(HostEvent& event) {
  if (c_.events.empty()) return false;
  event = std::move(c_.events.front());
  c_.events.pop_front();
  return true;
}

// A test's monitors take precedence; otherwise the base class answers.
std::vector<MonitorInfo> HeadlessWindows::ListMonitors() {
  if (!monitors_.empty()) return monitors_;
  return SingleWindowSystem::ListMonitors();
}

// The monitor index reaches only the base class; a test's mode list serves every monitor.
std::vector<DisplayMode> HeadlessWindows::ListDisplayModes(int monitor) {
  if (!modes_.empty()) return modes_;
  return SingleWindowSystem::ListDisplayModes(monitor);
}

// An armed refusal fails one non-windowed request and then clears itself; returning to windowed
// always succeeds.
bool HeadlessWindows::SetMainFullScreen(FullScreenKind kind, const DisplayMode& mode) {
  if (kind != FullScreenKind::Windowed && refuse_full_screen_) {
    refuse_full_screen_ = false;
    return false;
  }
  // Saving only on leaving windowed keeps the size to restore across changes between full-screen
  // kinds.
  if (kind != FullScreenKind::Windowed && full_screen_kind_ == FullScreenKind::Windowed) {
    windowed_w_ = c_.spec.width;
    windowed_h_ = c_.spec.height;
  }
  full_screen_kind_ = kind;
  full_screen_mode_ = mode;
  // E.g. windowed 640×480 to ChangeMode 1024×768 queues Resized(1024, 768); Windowed afterwards
  // queues Resized(640, 480) from the saved size.
  int32_t w = windowed_w_, h = windowed_h_;
  if (kind == FullScreenKind::ChangeMode) {
    w = mode.width;
    h = mode.height;
  } else if (kind == FullScreenKind::Desktop) {
    w = c_.desktop.width;
    h = c_.desktop.height;
  }
  // A non-positive or unchanged size queues nothing, so repeated requests add no events.
  if (w > 0 && h > 0 && (w != c_.spec.width || h != c_.spec.height)) {
    c_.spec.width = w;
    c_.spec.height = h;
    HostEvent ev;
    ev.type = HostEvent::Type::Resized;
    ev.width = w;
    ev.height = h;
    c_.PushEvent(ev);
  }
  return true;
}

// Indices outside 0 to 3 give default facts. The main window's existence, visibility, activity and
// client size come from the context; the rest come from the record.
WindowFacts HeadlessWindows::GetWindowFacts(int window) {
  WindowFacts f;
  if (window < 0 || window > 3) return f;
  const WindowRecordOfHost& r = c_.windows[window];
  if (window == 0) {
    f.exists = c_.window;
    f.visible = c_.visible;
    f.active = c_.active;
    f.client_width = c_.spec.width;
    f.client_height = c_.spec.height;
  } else {
    f.exists = r.exists;
    f.visible = r.visible;
    f.client_width = r.width;
    f.client_height = r.height;
  }
  f.minimised = r.minimised;
  f.maximised = r.maximised;
  f.x = r.x;
  f.y = r.y;
  return f;
}

// Only slots 1 to 3. Resetting the record drops the previous occupant's shape, counters and
// picture before the new window is centred on the desktop.
bool HeadlessWindows::OpenSubWindow(int window, const WindowSpec& spec) {
  if (window < 1 || window > 3) return false;
  WindowRecordOfHost& r = c_.windows[window];
  r = WindowRecordOfHost{};
  r.exists = true;
  r.visible = spec.visible;
  r.title = spec.title;
  r.width = spec.width;
  r.height = spec.height;
  r.x = (c_.desktop.width - spec.width) / 2;
  r.y = (c_.desktop.height - spec.height) / 2;
  return true;
}

// A closed window's record and last picture stay readable until the slot is used again.
void HeadlessWindows::CloseSubWindow(int window) {
  // Slot 0, the main window, is never closed here.
  if (window < 1 || window > 3) return;
  c_.windows[window].exists = false;
  c_.windows[window].visible = false;
}

// Any index is folded onto the four records by `& 3`; the main window's title is also kept in the
// context.
void HeadlessWindows::SetTitleOf(int window, const std::string& utf8) {
  if (window == 0) c_.title = utf8;
  c_.windows[window & 3].title = utf8;
}

void HeadlessWindows::ShowWindowOf(int window, bool visible) {
  if (window == 0) c_.visible = visible;
  c_.windows[window & 3].visible = visible;
}

// Only recorded; no event follows a move.
void HeadlessWindows::MoveWindowOf(int window, int32_t x, int32_t y) {
  WindowRecordOfHost& r = c_.windows[window & 3];
  r.x = x;
  r.y = y;
}

// Every record takes the size; only a changed main-window size updates spec and queues Resized for
// the engine.
void HeadlessWindows::ResizeClientOf(int window, int32_t width, int32_t height) {
  WindowRecordOfHost& r = c_.windows[window & 3];
  r.width = width;
  r.height = height;
  if (window != 0 || (width == c_.spec.width && height == c_.spec.height)) return;
  c_.spec.width = width;
  c_.spec.height = height;
  HostEvent ev;
  ev.type = HostEvent::Type::Resized;
  ev.width = width;
  ev.height = height;
  c_.PushEvent(ev);
}

// topmost is derived from order, so tests may check either.
void HeadlessWindows::SetWindowOrder(int window, WindowOrder order) {
  WindowRecordOfHost& r = c_.windows[window & 3];
  r.order = order;
  r.topmost = order == WindowOrder::Topmost;
}

// raised marks the main window as raised at least once; raises counts the calls for each window.
void HeadlessWindows::RaiseWindowOf(int window) {
  if (window == 0) c_.raised = true;
  ++c_.windows[window & 3].raises;
}

void HeadlessWindows::SetWindowShow(int window, WindowShow show) {
  WindowRecordOfHost& r = c_.windows[window & 3];
  // A refused maximise leaves both flags unchanged and queues no event.
  if (show == WindowShow::Maximise && !r.resizable) return;  // as window managers refuse
  r.minimised = show == WindowShow::Minimise;
  r.maximised = show == WindowShow::Maximise;
  // Only the main window reports to the engine; every show other than Minimise or Maximise reports
  // Restored.
  if (window == 0) {
    HostEvent ev;
    ev.type = show == WindowShow::Minimise   ? HostEvent::Type::Minimised
              : show == WindowShow::Maximise ? HostEvent::Type::Maximised
                                             : HostEvent::Type::Restored;
    c_.PushEvent(ev);
  }
}

// SetWindowShow reads resizable later, so this call decides whether a maximise is honoured.
void HeadlessWindows::SetWindowFrame(int window, bool resizable, bool maximise_box) {
  WindowRecordOfHost& r = c_.windows[window & 3];
  r.resizable = resizable;
  r.maximise_box = maximise_box;
}

void HeadlessWindows::SetClientSizeLimits(int window, int32_t min_w, int32_t min_h, int32_t max_w, int32_t max_h) {
  WindowRecordOfHost& r = c_.windows[window & 3];
  r.min_w = min_w;
  r.min_h = min_h;
  r.max_w = max_w;
  r.max_h = max_h;
}

void HeadlessWindows::FlashWindowOf(int window, int32_t count, int32_t interval_ms) {
  WindowRecordOfHost& r = c_.windows[window & 3];
  r.flash_count = count;
  r.flash_interval = interval_ms;
}

// The size arguments are ignored; the rectangles are kept for tests, and the call always succeeds.
bool HeadlessWindows::SetWindowShape(int window, int32_t, int32_t, const std::vector<ShapeRect>& rects) {
  c_.windows[window & 3].shape = rects;
  return true;
}

// Counts drag requests for tests; no movement follows.
void HeadlessWindows::BeginWindowDrag(int window) { ++c_.windows[window & 3].drags; }

}  // namespace vt
