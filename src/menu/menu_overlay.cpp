// The menus on the windows: each window's bar (above its picture; for the main window in full
// screen a strip over the picture's top while the cursor is there or the bar is in use) and the
// open panels. They are never drawn into a screen layer, so screenshots and saved layers hold
// the game's picture alone: presentation shows the window's menu frame instead, a copy of the
// picture with the menus, in which only the rows that changed since the last frame are drawn
// again.
#include <algorithm>
#include <cstring>

#include "display/display.h"
#include "core/engine.h"
#include "graphics/graphics.h"
#include "graphics/layer_tree.h"
#include "menu/menu.h"
#include "menu/menu_layout.h"

namespace vt {
namespace {

bool FullScreen(const Engine& e) { return MainClientArea(e).full_screen; }

LayerRecord* ScreenRecord(Engine& e, int window) {
  if (e.windows.windows[window].exists != 1) return nullptr;
  LayerNode* node = e.windows.windows[window].root_layer;
  return node && node->record && node->record->pixels ? node->record : nullptr;
}

// A growing range of image rows [first, end).
struct RowRange {
  int32_t first = 0, end = 0, limit = 0;
  void Add(int64_t a, int64_t b) {
    a = std::max<int64_t>(a, 0);
    b = std::min<int64_t>(b, limit);
    if (a >= b) return;
    if (first >= end) {
      first = int32_t(a);
      end = int32_t(b);
      return;
    }
    first = std::min(first, int32_t(a));
    end = std::max(end, int32_t(b));
  }
  bool Empty() const { return first >= end; }
};

// The rows of the menu frame that differ from what it holds: the picture's recomposed rows,
// the bar when its look changed, the panels that moved, opened, closed or changed highlight.
// What window `window` shows of the menu being navigated: the lit bar title, the open panels.
int32_t LitTitle(const MenuState& m, int window) {
  const MenuTracking& tr = m.tracking;
  return tr.active && tr.on_bar && tr.window == window ? tr.bar_highlight : -1;
}
const std::vector<OpenPanel>& PanelsShown(const MenuState& m, int window) {
  static const std::vector<OpenPanel> none;
  return m.tracking.active && m.tracking.window == window ? m.tracking.panels : none;
}

RowRange ChangedRows(Engine& e, int window, const LayerRecord& screen) {
  const WindowMenus& wm = e.menus.windows[window];
  const MenuFrame& f = wm.frame;
  RowRange rows;
  rows.limit = f.height;
  if (screen.changed) rows.Add(screen.present_top + f.rows_above, screen.present_bottom + 1 + f.rows_above);
  if (f.bar_drawn != wm.bar_visible || f.bar_lit != LitTitle(e.menus, window) || f.bar_generation != wm.bar_generation)
    rows.Add(0, kMenuBarHeight);
  const std::vector<OpenPanel>& panels = PanelsShown(e.menus, window);
  if (f.panels != panels || (!panels.empty() && f.tracked_set != e.menus.tracking.set))
    for (const std::vector<OpenPanel>* list : {&f.panels, &panels})
      for (const OpenPanel& p : *list) rows.Add(p.box.y + f.rows_above, p.box.y + p.box.height + f.rows_above);
  return rows;
}

void RememberDrawn(MenuState& m, int window) {
  WindowMenus& wm = m.windows[window];
  MenuFrame& f = wm.frame;
  f.bar_drawn = wm.bar_visible;
  f.bar_lit = LitTitle(m, window);
  f.bar_generation = wm.bar_generation;
  f.panels = PanelsShown(m, window);
  f.tracked_set = m.tracking.set;
}

// The presented frame of a window while its menus are shown.
void ShowMenuFrame(Engine& e, int window, ScreenFrame& frame) {
  if (window < 0 || window >= kMenuWindows) return;
  MenuFrame& f = e.menus.windows[window].frame;
  if (!f.shown) {
    if (f.left) {
      // The menus went: the picture is shown whole again.
      f.left = false;
      frame.changed = true;
      frame.present_top = 0;
      frame.present_width = frame.width;
      frame.present_height = frame.height;
    }
    return;
  }
  frame.pixels = f.pixels.data();
  frame.width = f.width;
  frame.height = f.height;
  frame.rows_above = f.rows_above;
  frame.changed = f.end_row > f.first_row;
  frame.present_top = f.first_row;
  frame.present_width = f.width;
  frame.present_height = f.end_row - f.first_row;
  f.first_row = f.end_row = 0;
}

}  // namespace

void InstallMenuFrame(Engine& e) { e.present.overlay = ShowMenuFrame; }

void SetMenuBar(Engine& e, int window, std::string_view path) {
  MenuState& m = e.menus;
  WindowMenus& wm = m.windows[window];
  if (m.tracking.active && m.tracking.set == kMenuBarSet && m.tracking.window == window) CloseMenus(e);
  wm.bar.menus.clear();
  wm.bar_path.clear();
  ++wm.bar_generation;
  std::string canonical;
  if (!path.empty() && NormalizeMenuPath(e, path, canonical) >= 0) {
    wm.bar_path = canonical;
    if (MenuNode* node = FindMenuNode(e, canonical, kSelectAny)) BuildMenuSet(node, wm.bar, false);
  }
  // In a window the bar sits above the picture: the window grows by it.
  const int32_t rows = BarExists(e, window) ? kMenuBarHeight : 0;
  if (window == 0) SetMenuBarRows(e, rows);
  else e.display.windows[window].menu_bar_rows = rows;
}

void RequestPopupMenu(Engine& e, std::string_view path, int set) {
  std::string canonical;
  if (path.empty() || NormalizeMenuPath(e, path, canonical) < 0) return;
  MenuNode* node = FindMenuNode(e, canonical, kSelectAny);
  if (!node) return;
  if (e.menus.tracking.active && e.menus.tracking.set == set) CloseMenus(e);
  if (!BuildMenuSet(node, MenuSetOf(e, set, 0), true)) return;
  e.menus.pending_popup = set;
}

void PrepareMenuOverlay(Engine& e) {
  MenuState& m = e.menus;
  if (m.pending_popup >= 0) {
    const int set = m.pending_popup;
    m.pending_popup = -1;
    const MenuSet& menus = MenuSetOf(e, set, 0);
    if (!menus.menus.empty() && !menus.menus[0].items.empty()) {
      CloseMenus(e);
      m.tracking.active = true;
      m.tracking.set = set;
      m.tracking.window = 0;
      const WindowState& w = e.windows.windows[0];
      m.tracking.panels.push_back(PlaceMenuPanel(e, 0, w.cursor_x, w.cursor_y, w.cursor_x));
    }
  }
  for (int window = 0; window < kMenuWindows; ++window) {
    const bool bar_in_use = m.tracking.active && m.tracking.on_bar && m.tracking.window == window;
    bool shown = BarExists(e, window) && e.windows.windows[window].exists == 1;
    if (window == 0 && FullScreen(e)) {
      const WindowState& w = e.windows.windows[0];
      const bool hover = w.outside_window == 0 && w.cursor_y < kMenuBarHeight;
      shown = shown && (hover || bar_in_use);
    }
    m.windows[window].bar_visible = shown;
    if (!shown && bar_in_use) CloseMenus(e);
  }
  // Menus open in a window that went away close.
  if (m.tracking.active && e.windows.windows[m.tracking.window].exists != 1) CloseMenus(e);
}

// Brings window `window`'s menu frame up to date.
static void DrawWindowMenus(Engine& e, int window) {
  MenuState& m = e.menus;
  WindowMenus& wm = m.windows[window];
  MenuFrame& f = wm.frame;
  LayerRecord* screen = ScreenRecord(e, window);
  const bool panels = !PanelsShown(m, window).empty();
  if (!screen || (!wm.bar_visible && !panels)) {
    if (f.shown) f.left = true;
    f.shown = false;
    return;
  }
  const int32_t above = wm.bar_visible ? std::max(0, -MenuBarTop(e, window)) : 0;
  const int32_t width = screen->width, height = screen->height + above;
  RowRange rows;
  if (!f.shown || f.width != width || f.height != height || f.rows_above != above) {
    f.pixels.assign(size_t(width) * size_t(height), 0xFF000000u);
    f.width = width;
    f.height = height;
    f.rows_above = above;
    f.first_row = f.end_row = 0;
    rows.limit = height;
    rows.Add(0, height);
  } else {
    rows = ChangedRows(e, window, *screen);
  }
  f.shown = true;
  f.left = false;
  RememberDrawn(m, window);
  if (rows.Empty()) return;
  // The picture under the changed rows, then every menu over it (they come out the same where
  // the rows did not change).
  const uint8_t* src = screen->pixels.bytes();
  for (int32_t y = std::max(rows.first, above); y < rows.end; ++y)
    std::memcpy(&f.pixels[size_t(y) * size_t(width)], src + size_t(y - above) * size_t(width) * 4, size_t(width) * 4);
  DrawMenus(e, window, {reinterpret_cast<uint8_t*>(f.pixels.data()), width, height}, above);
  if (f.end_row > f.first_row) {
    f.first_row = std::min(f.first_row, rows.first);
    f.end_row = std::max(f.end_row, rows.end);
  } else {
    f.first_row = rows.first;
    f.end_row = rows.end;
  }
  ++f.redraws;
}

void DrawMenuOverlay(Engine& e) {
  for (int window = 0; window < kMenuWindows; ++window) DrawWindowMenus(e, window);
}

}  // namespace vt
