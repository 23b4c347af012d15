// MOUSE_CURSOR: the cursor mode (hidden, hidden after keyboard use, shown), the auto-hide delay
// and what shows the cursor again, a move to a logical position of the main window, a numbered
// system cursor, or a colour cursor made from a layer of the cursor's size.
#include "commands/cursor_commands.h"

#include <algorithm>
#include <cstdio>

#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "graphics/layer_tree.h"
#include "input/input.h"
#include "vm/command_args.h"
#include "vm/command_numbers.h"
#include "vm/script_paths.h"
#include "platform/host.h"

namespace vt {
namespace {

enum CursorArg {
  kMode = 0, kHideDelay, kShowOnMove, kShowOnButton, kShowOnWheel, kX, kY, kShape, kHotX, kHotY, kLayer,
};

void Tell(Engine& e, const std::string& text) {
  e.host->dialogs().ShowMessageBox("", text, {{1, "OK", true, true, true}}, MessageBoxIcon::Warning);
}

// A colour cursor from the layer: -1 after a reported error (the path), 0 otherwise (problems
// with the image only show a message box and the script goes on).
int CursorFromLayer(Engine& e) {
  std::string path;
  int8_t kind = NormalizeLayerPath(e, path, ArgText(e, kLayer), e.graphics.current_layer_directory, false);
  if (kind < 0) return -1;
  LayerNode* node = FindNode(e, e.graphics.layers.root, path, kind == 1 ? kSelectGroup : kSelectAny);
  if (e.life.quit_flag) return -1;
  if (!node || !node->record) {
    ReportScriptError(e, kErrLayerNotFound, true, {CommandName(e, kCmdMouseCursor), ArgText(e, kLayer)});
    return -1;
  }
  const LayerRecord& r = *node->record;
  int32_t want_w = 0, want_h = 0;
  e.host->cursors().CursorSize(want_w, want_h);
  if (r.width != want_w || r.height != want_h || !r.pixels) {
    char text[96];
    std::snprintf(text, sizeof text, "CURSOR ERR.\r\nレイヤサイズが %dx%d ではありません。", want_w, want_h);
    Tell(e, text);
    return 0;
  }
  CursorRecord& c = e.display.cursor;
  // A hot spot outside the image is pulled onto its nearest pixel.
  c.hot_x = int32_t(std::clamp<int64_t>(ArgInt(e, kHotX, 0), 0, r.width - 1));
  c.hot_y = int32_t(std::clamp<int64_t>(ArgInt(e, kHotY, 0), 0, r.height - 1));
  switch (e.host->cursors().SetColourCursor(reinterpret_cast<const uint32_t*>(r.pixels.bytes()), r.width, r.height, c.hot_x,
                                  c.hot_y)) {
    case CursorResult::Ok: c.from_layer = true; break;
    case CursorResult::NoBitmap: Tell(e, "CURSOR CreateDIBSection エラー"); break;
    case CursorResult::NoCursor: Tell(e, "CURSOR CreateIconIndirect エラー"); break;
  }
  return 0;
}

}  // namespace

int MouseCursorCommand(Engine& e) {
  if (DecodeArguments(e, kCmdMouseCursor) != 0) return -1;
  WindowState& w = e.windows.windows[0];
  InputState& in = e.input;
  CursorRecord& c = e.display.cursor;
  if (ArgGiven(e, kMode)) {
    c.mode = int32_t(std::clamp<int64_t>(ArgInt(e, kMode), 0, 2));
    w.cursor_hide = c.mode == 1;
    w.cursor_hidden_armed = 0;
    if (c.mode == 0) in.hide_cursor_request = true;
    else in.show_cursor_request = true;
  }
  if (ArgGiven(e, kHideDelay)) w.cursor_hide_delay_ms = uint32_t(std::clamp<int64_t>(ArgInt(e, kHideDelay), 0, INT32_MAX));
  if (ArgGiven(e, kShowOnMove)) w.show_cursor_on_move = ArgInt(e, kShowOnMove) != 0;
  if (ArgGiven(e, kShowOnButton)) w.show_cursor_on_button = ArgInt(e, kShowOnButton) != 0;
  if (ArgGiven(e, kShowOnWheel)) w.show_cursor_on_wheel = ArgInt(e, kShowOnWheel) != 0;
  if (ArgGiven(e, kX) || ArgGiven(e, kY)) {
    const int32_t x = int32_t(std::clamp<int64_t>(ArgInt(e, kX, w.cursor_x), INT32_MIN / 4, INT32_MAX / 4));
    const int32_t y = int32_t(std::clamp<int64_t>(ArgInt(e, kY, w.cursor_y), INT32_MIN / 4, INT32_MAX / 4));
    int32_t cx = 0, cy = 0;
    LogicalToClient(MainPictureArea(e), w.logical_width, w.logical_height, x, y, cx, cy);
    e.host->cursors().WarpCursor(0, cx, cy);
    in.cursor_client_x = cx;
    in.cursor_client_y = cy;
    w.cursor_x = x;
    w.cursor_y = y;
  }
  if (ArgGiven(e, kShape)) {
    const int64_t shape = ArgInt(e, kShape);
    c.system_shape = shape >= 1 && shape <= 13 ? int32_t(shape) : 0;
    c.from_layer = false;
    e.host->cursors().SetSystemCursor(c.system_shape);
  }
  if (ArgGiven(e, kLayer) && CursorFromLayer(e) != 0) return -1;
  return 0;
}

}  // namespace vt
