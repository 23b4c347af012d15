// The per-frame poll: the key snapshot of the active window, and the cursor in each window's
// logical coordinates through the picture's offset and scale, with the outside flags.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/engine.h"
#include "input/input.h"
#include "present/present.h"
#include "platform/host.h"

namespace vt {
namespace {

// Division rounding towards minus infinity, so that a cursor just left of or above the
// picture reads as negative rather than as 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

PictureArea MainPictureArea(Engine& e) {
  const WindowState& w = e.windows.windows[0];
  const PresentState& p = e.present;
  int32_t ow = 0, oh = 0;
  e.host->presenter().GetOutputSize(ow, oh);
  // The picture is the logical-size part of the quad presentation draws.
  QuadPlacement q = PlaceQuad(p, w.logical_width, w.logical_height, w.logical_width, w.logical_height, ow, oh);
  PictureArea a;
  a.x = int32_t(std::lround(q.x));
  a.y = int32_t(std::lround(q.y));
  a.width = int32_t(std::lround(q.w));
  a.height = int32_t(std::lround(q.h));
  const bool fullscreen = p.fullscreen_mode || p.fullscreen_window;
  a.client_width = fullscreen ? p.fullscreen_width : ow;
  a.client_height = fullscreen ? p.fullscreen_height : oh;
  return a;
}

void ClientToLogical(const PictureArea& a, int32_t lw, int32_t lh, int32_t cx, int32_t cy, int32_t& x,
                     int32_t& y) {
  if (a.width > 0) x = Clamp32(FloorDiv((int64_t(cx) - a.x) * lw, a.width));
  if (a.height > 0) y = Clamp32(FloorDiv((int64_t(cy) - a.y) * lh, a.height));
}

void LogicalToClient(const PictureArea& a, int32_t lw, int32_t lh, int32_t x, int32_t y, int32_t& cx,
                     int32_t& cy) {
  cx = lw > 0 ? Clamp32(a.x + CeilDiv(int64_t(x) * a.width, lw)) : a.x;
  cy = lh > 0 ? Clamp32(a.y + CeilDiv(int64_t(y) * a.height, lh)) : a.y;
}

void PollInput(Engine& e) {
  InputState& in = e.input;
  WindowSystemState& ws = e.windows;
  int focus = -1;
  for (int i = 0; i < 4; ++i)
    if (ws.windows[i].exists == 1 && ws.windows[i].active) {
      focus = i;
      break;
    }
  in.focus_window = focus;
  if (focus < 0) {
    // Nothing has the keyboard: every key reads as released, and keys held while the focus
    // was away do not come back stuck.
    for (KeySlot& k : in.keys) k.down = 0;
    std::memset(in.raw_keys, 0, sizeof in.raw_keys);
    std::memset(in.tapped_keys, 0, sizeof in.tapped_keys);
    return;
  }
  for (int i = 0; i < 256; ++i) in.keys[i].down = (in.raw_keys[i] | in.tapped_keys[i]) & 0x80;
  std::memset(in.tapped_keys, 0, sizeof in.tapped_keys);

  for (int i = 0; i < 4; ++i) {
    WindowState& w = ws.windows[i];
    if (w.exists != 1) {
      w.cursor_x = w.cursor_y = 0;
      w.outside_screen = w.outside_window = 1;
      continue;
    }
    if (i != 0) {
      // A sub-window shows its screen 1:1: client pixels are logical coordinates.
      const WindowRecord& r = e.display.windows[i];
      w.cursor_x = r.cursor_x;
      w.cursor_y = r.cursor_y;
      w.outside_screen = !r.cursor_inside || w.cursor_x < 0 || w.cursor_y < 0 || w.cursor_x >= w.logical_width ||
                         w.cursor_y >= w.logical_height;
      w.outside_window = w.outside_screen;
      continue;
    }
    const PictureArea a = MainPictureArea(e);
    ClientToLogical(a, w.logical_width, w.logical_height, in.cursor_client_x, in.cursor_client_y, w.cursor_x,
                    w.cursor_y);
    w.outside_screen = w.cursor_x < 0 || w.cursor_y < 0 || w.cursor_x >= w.logical_width ||
                       w.cursor_y >= w.logical_height;
    w.outside_window = in.cursor_left_window || in.cursor_client_x < 0 || in.cursor_client_y < 0 ||
                       in.cursor_client_x >= a.client_width || in.cursor_client_y >= a.client_height;
  }
}

}  // namespace vt
