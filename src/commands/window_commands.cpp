// WINDOW configures one of the four windows (making sub-windows 1-3 on first use), WINDOW_HIDE
// hides a sub-window and WINDOW_INFO reads one property. Every range is checked before the
// first change, so a refused command leaves the window as it was.
#include "commands/window_commands.h"

#include <algorithm>
#include <string>

#include "common/sjis.h"
#include "display/display.h"
#include "window/engine_windows.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "graphics/layer_tree.h"
#include "menu/menu.h"
#include "vm/command_args.h"
#include "vm/command_numbers.h"
#include "vm/script_paths.h"
#include "vm/variables.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

// Argument positions of WINDOW: kIndex is 0 and each following name is one higher, e.g. kZOrder 6,
// kCloseMode 18, kResizable 25.
enum WindowArg {
  kIndex = 0, kTitle, kOpacity, kVisible, kX, kY, kZOrder, kWidth, kHeight, kClientWidth, kClientHeight,
  kForeground, kMaximiseBox, kFullScreen, kMinimise, kToggleMaximise, kMaximiseAllowed, kMinimiseAllowed,
  kCloseMode, kFlashCount, kFlashInterval, kRoot, kMenu, kShape, kDrag, kResizable,
};

// Always returns -1, so callers can return it directly and WindowIndex's result stays apart from
// the valid 0-3.
int OutOfRange(Engine& e, int command, int arg, int64_t value) {
  ReportScriptError(e, kErrWindowArgumentOutOfRange, true,
                    {CommandName(e, command), ArgumentName(e, command, arg), value});
  return -1;
}

// The window index of argument 0: 0-3, else reported.
int WindowIndex(Engine& e, int command) {
  // A missing argument 0 means window 0.
  const int64_t index = ArgInt(e, kIndex, 0);
  if (index < 0 || index > 3) return OutOfRange(e, command, kIndex, index);
  return int(index);
}

// A layer path argument resolved to its node; null after reporting a missing layer (101250)
// or a missing path component (100230).
LayerNode* ResolveLayer(Engine& e, int arg, std::string& path) {
  const char* cmd = CommandName(e, kCmdWindow);
  // Kind 1 selects a group node, anything else any node. The error report quotes the argument text
  // as written, not the normalised path.
  int8_t kind = NormalizeLayerPath(e, path, ArgText(e, arg), e.graphics.current_layer_directory, false);
  if (kind < 0) return nullptr;
  LayerNode* node = FindNode(e, e.graphics.layers.root, path, kind == 1 ? kSelectGroup : kSelectAny);
  if (e.life.quit_flag) return nullptr;
  if (!node || !node->record) {
    ReportScriptError(e, kErrLayerNotFound, true, {cmd, ArgText(e, arg)});
    return nullptr;
  }
  return node;
}

// Logical size change (arguments 7, 8): the window keeps its place, the picture is drawn anew.
void ChangeLogicalSize(Engine& e, int index) {
  WindowState& w = e.windows.windows[index];
  DisplayState& d = e.display;
  // For the main window while full screen or maximised, the width and height arguments are ignored
  // entirely.
  if (index == 0 && (d.full_screen || d.maximised)) return;
  // A missing dimension keeps its current value. Each is clamped to 1..8192, e.g. 10000 becomes
  // 8192.
  w.logical_width = int32_t(std::clamp<int64_t>(ArgInt(e, kWidth, w.logical_width), 1, 8192));
  w.logical_height = int32_t(std::clamp<int64_t>(ArgInt(e, kHeight, w.logical_height), 1, 8192));
  if (index == 0) SetMainClientSize(e, w.logical_width, w.logical_height);
  else ResizeSubWindow(e, index, w.logical_width, w.logical_height);
  RedrawWindow(e, index);
}

// Client size (arguments 9, 10): no wider or taller than the desktop, the logical ratio kept.
void ChangeClientSize(Engine& e, int index, int arg) {
  const WindowState& w = e.windows.windows[index];
  DisplayState& d = e.display;
  int64_t cw = 0, ch = 0;
  if (arg == kClientWidth) {
    cw = std::clamp<int64_t>(ArgInt(e, arg), 1, std::max(d.desktop_width, 1));
    // Example: logical 640x480 and client width 800 give height 800*480/640 = 600. The derived
    // side is not limited by the desktop.
    ch = std::max<int64_t>(cw * w.logical_height / std::max(w.logical_width, 1), 1);
  } else {
    ch = std::clamp<int64_t>(ArgInt(e, arg), 1, std::max(d.desktop_height, 1));
    cw = std::max<int64_t>(ch * w.logical_width / std::max(w.logical_height, 1), 1);
  }
  // Both sides are capped at INT32_MAX before the narrowing cast.
  const int32_t width = int32_t(std::min<int64_t>(cw, INT32_MAX)), height = int32_t(std::min<int64_t>(ch, INT32_MAX));
  // A sub-window shows its picture unscaled: its logical size is its client size.
  if (index == 0) SetMainClientSize(e, width, height);
  else ResizeSubWindow(e, index, width, height);
}

}  // namespace

int WindowCommand(Engine& e) {
  if (DecodeArguments(e, kCmdWindow) != 0) return -1;
  const int index = WindowIndex(e, kCmdWindow);
  if (index < 0) return -1;
  WindowState& w = e.windows.windows[index];
  WindowRecord& r = e.display.windows[index];
  DisplayState& d = e.display;
  if (ArgGiven(e, kZOrder)) {
    const int64_t z = ArgInt(e, kZOrder);
    // Z order must be 0-3, and 3 is refused for the main window; it later indexes kOrders
    // directly.
    if (z < 0 || z > 3 || (z == 3 && index == 0)) return OutOfRange(e, kCmdWindow, kZOrder, z);
  }
  if (ArgGiven(e, kCloseMode)) {
    const int64_t mode = ArgInt(e, kCloseMode);
    // Close mode is 0-2 for the main window and 0-3 for a sub-window.
    if (mode < 0 || mode > (index == 0 ? 2 : 3)) return OutOfRange(e, kCmdWindow, kCloseMode, mode);
  }
  // The layers are resolved before anything changes.
  std::string root_path, shape_path, drag_path;
  LayerNode* root = nullptr;
  LayerNode* shape = nullptr;
  if (ArgGiven(e, kRoot) && !(root = ResolveLayer(e, kRoot, root_path))) return -1;
  // A given but empty shape or drag text resolves nothing. An empty shape later clears the window
  // shape, and an empty drag stores the empty path.
  if (ArgGiven(e, kShape) && !ArgText(e, kShape).empty() && !(shape = ResolveLayer(e, kShape, shape_path)))
    return -1;
  // The drag layer is resolved only to prove it exists; just its path is kept.
  if (ArgGiven(e, kDrag) && !ArgText(e, kDrag).empty() && !ResolveLayer(e, kDrag, drag_path)) return -1;

  // A window not yet made needs a title, and its size defaults to kDefaultSubWindowSide on each
  // side.
  if (w.exists != 1) {
    if (!ArgGiven(e, kTitle)) {
      ReportScriptError(e, kErrWindowNeedsTitle, true, {CommandName(e, kCmdWindow), int64_t(index)});
      return -1;
    }
    const int32_t width = int32_t(std::clamp<int64_t>(ArgInt(e, kWidth, kDefaultSubWindowSide), 1, 8192));
    const int32_t height = int32_t(std::clamp<int64_t>(ArgInt(e, kHeight, kDefaultSubWindowSide), 1, 8192));
    // For window 0 not yet existing, or a sub-window that fails to open, the command returns 0
    // without applying the other arguments.
    if (index == 0 || OpenEngineWindow(e, index, std::string(ArgText(e, kTitle)), width, height) != 0) return 0;
  } else {
    if (ArgGiven(e, kTitle)) {
      const std::string_view t = ArgText(e, kTitle);
      // An empty title is stored as a single space.
      r.title = t.empty() ? " " : std::string(t);
      e.host->windows().SetTitleOf(index, SjisToUtf8Lossy(r.title));
    }
    if (ArgGiven(e, kWidth) || ArgGiven(e, kHeight)) ChangeLogicalSize(e, index);
  }
  if (ArgGiven(e, kOpacity)) r.opacity = ArgInt(e, kOpacity);
  if (ArgGiven(e, kVisible)) {
    // Negative values clamp to 0; any value of 1 or more shows the window.
    r.visible = int32_t(std::clamp<int64_t>(ArgInt(e, kVisible), 0, INT32_MAX));
    e.host->windows().ShowWindowOf(index, r.visible >= 1);
    if (r.visible) RedrawWindow(e, index);
  }
  if (ArgGiven(e, kX) || ArgGiven(e, kY)) {
    WindowFacts f = e.host->windows().GetWindowFacts(index);
    // A missing X or Y keeps the host's current value. Both are clamped to half the int32 range. A
    // full-screen main window records the position but is not moved.
    r.x = int32_t(std::clamp<int64_t>(ArgInt(e, kX, f.x), INT32_MIN / 2, INT32_MAX / 2));
    r.y = int32_t(std::clamp<int64_t>(ArgInt(e, kY, f.y), INT32_MIN / 2, INT32_MAX / 2));
    if (!(index == 0 && d.full_screen)) e.host->windows().MoveWindowOf(index, r.x, r.y);
  }
  if (ArgGiven(e, kZOrder)) {
    static constexpr WindowOrder kOrders[] = {WindowOrder::Top, WindowOrder::Topmost, WindowOrder::Bottom,
                                              WindowOrder::BehindMain};
    const int64_t z = ArgInt(e, kZOrder);
    // Only z 1 marks the record topmost.
    r.topmost = z == 1;
    e.host->windows().SetWindowOrder(index, kOrders[z]);
  }
  // When both client sizes are given, the height call runs last and its ratio decides the width.
  if (ArgGiven(e, kClientWidth)) ChangeClientSize(e, index, kClientWidth);
  if (ArgGiven(e, kClientHeight)) ChangeClientSize(e, index, kClientHeight);
  // Raising happens only for exactly 1.
  if (ArgInt(e, kForeground, 0) == 1) e.host->windows().RaiseWindowOf(index);
  if (ArgGiven(e, kMaximiseBox) && !(index == 0 && d.full_screen)) {
    r.maximise_box = ArgInt(e, kMaximiseBox) != 0;
    e.host->windows().SetWindowFrame(index, index == 0 && e.config.resizable_frame, r.maximise_box);
  }
  if (ArgGiven(e, kFullScreen) && index == 0) {
    // The main window is redrawn only when SetFullScreen returns 1.
    if (SetFullScreen(e, ArgInt(e, kFullScreen) != 0 ? 1 : 0) == 1) RedrawWindow(e, 0);
    if (e.life.quit_flag) return -1;  // a refused switch may end the run through its report
  }
  if (ArgGiven(e, kMinimise)) {
    if (ArgInt(e, kMinimise) == 1) {
      e.host->windows().SetWindowShow(index, WindowShow::Minimise);
      e.host->windows().ShowWindowOf(index, false);
      r.minimised = 1;
    } else {
      // Restoring always shows the main window, but a sub-window only when its visible value is at
      // least 1.
      e.host->windows().ShowWindowOf(index, r.visible >= 1 || index == 0);
      e.host->windows().SetWindowShow(index, WindowShow::Restore);
      r.minimised = 0;
      RedrawWindow(e, index);
    }
  }
  if (ArgGiven(e, kToggleMaximise) && index == 0) ToggleMainMaximised(e);
  // A sub-window flips between maximised and restored by the host's current state.
  if (ArgGiven(e, kToggleMaximise) && index != 0) {
    const bool maximised = e.host->windows().GetWindowFacts(index).maximised;
    e.host->windows().SetWindowShow(index, maximised ? WindowShow::Restore : WindowShow::Maximise);
  }
  if (ArgGiven(e, kMaximiseAllowed)) w.maximise_allowed = ArgInt(e, kMaximiseAllowed) != 0;
  if (ArgGiven(e, kMinimiseAllowed)) w.minimise_allowed = ArgInt(e, kMinimiseAllowed) != 0;
  if (ArgGiven(e, kCloseMode)) w.close_mode = uint8_t(ArgInt(e, kCloseMode));
  if (ArgGiven(e, kFlashCount)) {
    r.flash_count = int32_t(std::clamp<int64_t>(ArgInt(e, kFlashCount), 0, INT32_MAX));
    // The interval is read only together with a flash count; it defaults to 0.
    r.flash_interval_ms = int32_t(std::clamp<int64_t>(ArgInt(e, kFlashInterval, 0), 0, INT32_MAX));
    e.host->windows().FlashWindowOf(index, r.flash_count, r.flash_interval_ms);
  }
  if (root) SetWindowRoot(e, index, root);
  if (ArgGiven(e, kMenu)) {
    r.menu_path = std::string(ArgText(e, kMenu));
    SetMenuBar(e, index, r.menu_path);
    // After the menu bar changes, a sub-window is resized to its logical size again.
    if (index != 0) ResizeSubWindow(e, index, w.logical_width, w.logical_height);
  }
  if (ArgGiven(e, kShape)) {
    // A given but empty shape clears the window shape.
    if (!shape) {
      r.shape_layer.clear();
      e.host->windows().SetWindowShape(index, 0, 0, {});
    } else if (ApplyWindowShape(e, index, *shape->record)) {
      r.shape_layer = shape_path;
    } else {
      return 0;  // more rectangles than a shape may have: the window stays as it was
    }
  }
  if (ArgGiven(e, kDrag)) r.drag_layer = drag_path;
  // The frame setting applies only to the main window while not full screen.
  if (ArgGiven(e, kResizable) && index == 0 && !d.full_screen) {
    e.config.resizable_frame = ArgInt(e, kResizable) != 0;
    e.host->windows().SetWindowFrame(0, e.config.resizable_frame, r.maximise_box);
    RedrawWindow(e, 0);
  }
  return 0;
}

int WindowHideCommand(Engine& e) {
  if (DecodeArguments(e, kCmdWindowHide) != 0) return -1;
  const int index = WindowIndex(e, kCmdWindowHide);
  if (index < 0) return -1;
  if (index == 0) {
    ReportScriptError(e, kErrHideMainWindow, true, {CommandName(e, kCmdWindowHide)});
    return -1;
  }
  // Hiding a sub-window that was never made succeeds without effect.
  if (e.windows.windows[index].exists != 1) return 0;
  e.display.windows[index].visible = 0;
  e.host->windows().ShowWindowOf(index, false);
  return 0;
}

int WindowInfoCommand(Engine& e) {
  if (DecodeArguments(e, kCmdWindowInfo) != 0) return -1;
  const int index = WindowIndex(e, kCmdWindowInfo);
  if (index < 0) return -1;
  VarRef out;
  // Without an output variable nothing is read.
  if (!ArgVarRef(e, 1, out)) return 0;
  // When several selectors are given, the first in this order wins; note 14 is checked after 15
  // and 16.
  static constexpr int kOrder[] = {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 14, 17};
  int selector = -1;
  for (int id : kOrder)
    if (ArgGiven(e, id)) {
      selector = id;
      break;
    }
  if (selector < 0) return 0;
  const WindowState& w = e.windows.windows[index];
  const WindowRecord& r = e.display.windows[index];
  const DisplayState& d = e.display;
  // Selector 6 stores the title, or the empty text when the window does not exist.
  if (selector == 6) {
    const std::string title = w.exists == 1 ? r.title : std::string();
    return StoreTextElement(e, out.variable, out.element, title.data(), title.size()) == 0 ? 0 : -1;
  }
  int64_t value = 0;
  // A window that does not exist reports 0 for every numeric selector, including selector 2, which
  // reports 1 when it exists.
  if (w.exists == 1) {
    const WindowFacts f = e.host->windows().GetWindowFacts(index);
    switch (selector) {
      case 2: value = 1; break;
      case 3: value = r.opacity; break;
      case 4: value = r.visible; break;
      case 5: value = w.active; break;
      case 7: value = f.x; break;
      case 8: value = f.y; break;
      case 10: value = w.logical_width; break;
      case 11: value = w.logical_height; break;
      // The main window's client size comes from the display state, a sub-window's from the host.
      case 12: value = index == 0 ? d.client_width : f.client_width; break;
      case 13: value = index == 0 ? d.client_height : f.client_height; break;
      case 15: value = index == 0 ? d.full_screen : 0; break;
      case 16: value = index == 0 ? d.maximised : f.maximised; break;
      case 14: value = MonitorOfWindow(e, 0); break;
      // The remaining selector, 17, reports minimised when either the record or the host says so.
      default: value = r.minimised || f.minimised; break;
    }
  }
  return SetNumberElement(e, out.variable, out.element, value) == 0 ? 0 : -1;
}

}  // namespace vt
