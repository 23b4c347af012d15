// The headless host's displays and windows: one 1920 × 1080 monitor unless a test sets others,
// a mode list a test may set, records of every window request, size changes answered with a
// Resized event as a window system would, and sub-window pictures kept in memory.
#include <algorithm>

#include "platform/headless/headless_host.h"

namespace vt {

std::vector<MonitorInfo> HeadlessHost::ListMonitors() {
  if (!monitors_.empty()) return monitors_;
  return {{0, 0, desktop_.width, desktop_.height, desktop_.bits_per_pixel}};
}

std::vector<DisplayMode> HeadlessHost::ListDisplayModes(int monitor) {
  if (!modes_.empty()) return modes_;
  return {{desktop_.width, desktop_.height, desktop_.bits_per_pixel, desktop_.refresh_rate}};
}

// A test can arm a refusal that fails exactly one non-windowed request and then clears itself, so
// the next attempt succeeds; a request to go windowed is never refused.
bool HeadlessHost::SetMainFullScreen(FullScreenKind kind, const DisplayMode& mode) {
  if (kind != FullScreenKind::Windowed && refuse_full_screen_) {
    refuse_full_screen_ = false;
    return false;
  }
  // The windowed size is saved only when leaving windowed, so moving between two full-screen kinds
  // keeps the size to return to instead of a full-screen one.
  if (kind != FullScreenKind::Windowed && full_screen_kind_ == FullScreenKind::Windowed) {
    windowed_w_ = spec_.width;
    windowed_h_ = spec_.height;
  }
  full_screen_kind_ = kind;
  full_screen_mode_ = mode;
  // Windowed restores the saved size, ChangeMode takes the mode's size and Desktop the desktop's;
  // e.g. a 640×480 window going Desktop on a 1920×1080 desktop queues Resized(1920, 1080), and
  // going back queues Resized(640, 480).
  int32_t w = windowed_w_, h = windowed_h_;
  if (kind == FullScreenKind::ChangeMode) {
    w = mode.width;
    h = mode.height;
  } else if (kind == FullScreenKind::Desktop) {
    w = desktop_.width;
    h = desktop_.height;
  }
  // Resized is queued only for a positive size that differs from the current one, so repeating the
  // same request queues nothing.
  if (w > 0 && h > 0 && (w != spec_.width || h != spec_.height)) {
    spec_.width = w;
    spec_.height = h;
    HostEvent ev;
    ev.type = HostEvent::Type::Resized;
    ev.width = w;
    ev.height = h;
    PushEvent(ev);
  }
  return true;
}

// Indices outside 0 to 3 give default facts. For the main window, existence, visibility, activity
// and client size come from the host's main-window fields and spec; for sub-windows they come from
// their records. Position and the minimised and maximised flags always come from the record.
WindowFacts HeadlessHost::GetWindowFacts(int window) {
  WindowFacts f;
  if (window < 0 || window > 3) return f;
  const WindowRecordOfHost& r = windows_[window];
  if (window == 0) {
    f.exists = window_;
    f.visible = visible_;
    f.active = active_;
    f.client_width = spec_.width;
    f.client_height = spec_.height;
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

// Only slots 1 to 3 open. The record is reset first, so a reused slot loses the previous window's
// shape, counters and picture. The window is centred on the desktop: 640×480 on 1920×1080 lands at
// (640, 300).
bool HeadlessHost::OpenSubWindow(int window, const WindowSpec& spec) {
  if (window < 1 || window > 3) return false;
  WindowRecordOfHost& r = windows_[window];
  r = WindowRecordOfHost{};
  r.exists = true;
  r.visible = spec.visible;
  r.title = spec.title;
  r.width = spec.width;
  r.height = spec.height;
  r.x = (desktop_.width - spec.width) / 2;
  r.y = (desktop_.height - spec.height) / 2;
  return true;
}

// A closed window's record and last picture stay readable until the slot is used again.
void HeadlessHost::CloseSubWindow(int window) {
  // The main window cannot be closed here; other indices outside 1 to 3 do nothing.
  if (window < 1 || window > 3) return;
  windows_[window].exists = false;
  windows_[window].visible = false;
}

// `window & 3` maps any index onto one of the four records; the main window's title is also kept
// in title_.
void HeadlessHost::SetTitleOf(int window, const std::string& utf8) {
  if (window == 0) title_ = utf8;
  windows_[window & 3].title = utf8;
}

// GetWindowFacts reads visible_ for the main window, so it changes together with record 0.
void HeadlessHost::ShowWindowOf(int window, bool visible) {
  if (window == 0) visible_ = visible;
  windows_[window & 3].visible = visible;
}

// Moving only records the position and queues no event.
void HeadlessHost::MoveWindowOf(int window, int32_t x, int32_t y) {
  WindowRecordOfHost& r = windows_[window & 3];
  r.x = x;
  r.y = y;
}

// Every record takes the new size, but only a changed main-window size reaches spec_ and queues
// Resized; e.g. 640×480 to 800×600 queues Resized(800, 600), and repeating that call queues
// nothing.
void HeadlessHost::ResizeClientOf(int window, int32_t width, int32_t height) {
  WindowRecordOfHost& r = windows_[window & 3];
  r.width = width;
  r.height = height;
  if (window != 0 || (width == spec_.width && height == spec_.height)) return;
  spec_.width = width;
  spec_.height = height;
  HostEvent ev;
  ev.type = HostEvent::Type::Resized;
  ev.width = width;
  ev.height = height;
  PushEvent(ev);
}

// topmost follows order, so tests may read either.
void HeadlessHost::SetWindowOrder(int window, WindowOrder order) {
  WindowRecordOfHost& r = windows_[window & 3];
  r.order = order;
  r.topmost = order == WindowOrder::Topmost;
}

// raised_ marks that the main window was raised at least once; raises counts the calls for each
// record.
void HeadlessHost::RaiseWindowOf(int window) {
  if (window == 0) raised_ = true;
  ++windows_[window & 3].raises;
}

// Minimise and Maximise exclude each other, and any other show clears both. Only the main window
// queues an event, Restored for every show that is neither.
void HeadlessHost::SetWindowShow(int window, WindowShow show) {
  WindowRecordOfHost& r = windows_[window & 3];
  r.minimised = show == WindowShow::Minimise;
  r.maximised = show == WindowShow::Maximise;
  if (window == 0) {
    HostEvent ev;
    ev.type = show == WindowShow::Minimise   ? HostEvent::Type::Minimised
              : show == WindowShow::Maximise ? HostEvent::Type::Maximised
                                             : HostEvent::Type::Restored;
    PushEvent(ev);
  }
}

void HeadlessHost::SetWindowFrame(int window, bool resizable, bool maximise_box) {
  WindowRecordOfHost& r = windows_[window & 3];
  r.resizable = resizable;
  r.maximise_box = maximise_box;
}

void HeadlessHost::SetClientSizeLimits(int window, int32_t min_w, int32_t min_h, int32_t max_w, int32_t max_h) {
  WindowRecordOfHost& r = windows_[window & 3];
  r.min_w = min_w;
  r.min_h = min_h;
  r.max_w = max_w;
  r.max_h = max_h;
}

void HeadlessHost::FlashWindowOf(int window, int32_t count, int32_t interval_ms) {
  WindowRecordOfHost& r = windows_[window & 3];
  r.flash_count = count;
  r.flash_interval = interval_ms;
}

// The shape's size arguments are ignored; the rectangles are copied and the call always reports
// success.
bool HeadlessHost::SetWindowShape(int window, int32_t, int32_t, const std::vector<ShapeRect>& rects) {
  windows_[window & 3].shape = rects;
  return true;
}

void HeadlessHost::BeginWindowDrag(int window) { ++windows_[window & 3].drags; }

// Pictures for slots that do not exist, or with an empty size, are dropped; `pixels` holds width ×
// height values row by row.
void HeadlessHost::PresentSubWindow(int window, const uint32_t* pixels, int32_t width, int32_t height) {
  WindowRecordOfHost& r = windows_[window & 3];
  if (!r.exists || width < 1 || height < 1) return;
  r.picture.assign(pixels, pixels + size_t(width) * size_t(height));
  r.picture_w = width;
  r.picture_h = height;
}

// False until a picture has been presented into the slot; CloseSubWindow does not clear it.
bool HeadlessHost::ReadBackSubWindow(int window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  const WindowRecordOfHost& r = windows_[window & 3];
  if (r.picture.empty()) return false;
  pixels = r.picture;
  width = r.picture_w;
  height = r.picture_h;
  return true;
}

CursorResult HeadlessHost::SetColourCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hot_x,
                                           int32_t hot_y) {
  // The pixels are copied, so the caller's buffer may go away after the call; the hot spot is
  // stored as given.
  colour_cursor_.pixels.assign(pixels, pixels + size_t(width) * size_t(height));
  colour_cursor_.width = width;
  colour_cursor_.height = height;
  colour_cursor_.hot_x = hot_x;
  colour_cursor_.hot_y = hot_y;
  return CursorResult::Ok;
}

}  // namespace vt
