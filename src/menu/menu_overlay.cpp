// The menus on the main window: the bar (above the picture in a window; in full screen a strip
// over its top while the cursor is there or the bar is in use) and the open panels. They are
// never drawn into the screen layer, so screenshots and saved layers hold the game's picture
// alone: presentation shows the menu frame instead, a copy of the picture with the menus, in
// which only the rows that changed since the last frame are drawn again.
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

bool BarExists(const Engine& e) {
  const MenuSet& bar = e.menus.sets[kMenuBarSet];
  return !bar.menus.empty() && !bar.menus[0].items.empty();
}

bool FullScreen(const Engine& e) { return MainClientArea(e).full_screen; }

LayerRecord* ScreenRecord(Engine& e) {
  LayerNode* node = e.windows.windows[0].root_layer;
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
RowRange ChangedRows(Engine& e, const LayerRecord& screen) {
  const MenuState& m = e.menus;
  const MenuFrame& f = m.frame;
  const MenuTracking& tr = m.tracking;
  RowRange rows;
  rows.limit = f.height;
  if (screen.changed) rows.Add(screen.present_top + f.rows_above, screen.present_bottom + 1 + f.rows_above);
  const int32_t lit = tr.active && tr.on_bar ? tr.bar_highlight : -1;
  if (f.bar_drawn != m.bar_visible || f.bar_lit != lit || f.bar_generation != m.bar_generation)
    rows.Add(0, kMenuBarHeight);
  const std::vector<OpenPanel> none;
  const std::vector<OpenPanel>& panels = tr.active ? tr.panels : none;
  if (f.panels != panels || f.tracked_set != tr.set)
    for (const std::vector<OpenPanel>* list : {&f.panels, &panels})
      for (const OpenPanel& p : *list) rows.Add(p.box.y + f.rows_above, p.box.y + p.box.height + f.rows_above);
  return rows;
}

void RememberDrawn(MenuState& m) {
  MenuFrame& f = m.frame;
  const MenuTracking& tr = m.tracking;
  f.bar_drawn = m.bar_visible;
  f.bar_lit = tr.active && tr.on_bar ? tr.bar_highlight : -1;
  f.bar_generation = m.bar_generation;
  f.panels = tr.active ? tr.panels : std::vector<OpenPanel>{};
  f.tracked_set = tr.set;
}

// The presented frame of the main window while the menus are shown.
void ShowMenuFrame(Engine& e, int window, ScreenFrame& frame) {
  MenuFrame& f = e.menus.frame;
  if (window != 0) return;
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

void SetMenuBar(Engine& e, std::string_view path) {
  MenuState& m = e.menus;
  if (m.tracking.active && m.tracking.set == kMenuBarSet) CloseMenus(e);
  m.sets[kMenuBarSet].menus.clear();
  m.bar_path.clear();
  ++m.bar_generation;
  std::string canonical;
  if (!path.empty() && NormalizeMenuPath(e, path, canonical) >= 0) {
    m.bar_path = canonical;
    if (MenuNode* node = FindMenuNode(e, canonical, kSelectAny)) BuildMenuSet(node, m.sets[kMenuBarSet], false);
  }
  // In a window the bar sits above the picture: the window grows by it.
  SetMenuBarRows(e, BarExists(e) ? kMenuBarHeight : 0);
}

void RequestPopupMenu(Engine& e, std::string_view path, int set) {
  std::string canonical;
  if (path.empty() || NormalizeMenuPath(e, path, canonical) < 0) return;
  MenuNode* node = FindMenuNode(e, canonical, kSelectAny);
  if (!node) return;
  if (e.menus.tracking.active && e.menus.tracking.set == set) CloseMenus(e);
  if (!BuildMenuSet(node, e.menus.sets[set], true)) return;
  e.menus.pending_popup = set;
}

void PrepareMenuOverlay(Engine& e) {
  MenuState& m = e.menus;
  if (m.pending_popup >= 0) {
    const int set = m.pending_popup;
    m.pending_popup = -1;
    if (!m.sets[set].menus.empty() && !m.sets[set].menus[0].items.empty()) {
      CloseMenus(e);
      m.tracking.active = true;
      m.tracking.set = set;
      const WindowState& w = e.windows.windows[0];
      m.tracking.panels.push_back(PlaceMenuPanel(e, 0, w.cursor_x, w.cursor_y, w.cursor_x));
    }
  }
  const bool bar_in_use = m.tracking.active && m.tracking.on_bar;
  const WindowState& w = e.windows.windows[0];
  const bool hover = w.outside_window == 0 && w.cursor_y < kMenuBarHeight;
  m.bar_visible = BarExists(e) && (!FullScreen(e) || hover || bar_in_use);
  if (!m.bar_visible && bar_in_use) CloseMenus(e);
}

void DrawMenuOverlay(Engine& e) {
  MenuState& m = e.menus;
  MenuFrame& f = m.frame;
  LayerRecord* screen = ScreenRecord(e);
  const bool panels = m.tracking.active && !m.tracking.panels.empty();
  if (!screen || (!m.bar_visible && !panels)) {
    if (f.shown) f.left = true;
    f.shown = false;
    return;
  }
  const int32_t above = m.bar_visible ? std::max(0, -MenuBarTop(e)) : 0;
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
    rows = ChangedRows(e, *screen);
  }
  f.shown = true;
  f.left = false;
  RememberDrawn(m);
  if (rows.Empty()) return;
  // The picture under the changed rows, then every menu over it (they come out the same where
  // the rows did not change).
  const uint8_t* src = screen->pixels.bytes();
  for (int32_t y = std::max(rows.first, above); y < rows.end; ++y)
    std::memcpy(&f.pixels[size_t(y) * size_t(width)], src + size_t(y - above) * size_t(width) * 4, size_t(width) * 4);
  DrawMenus(e, {reinterpret_cast<uint8_t*>(f.pixels.data()), width, height}, above);
  if (f.end_row > f.first_row) {
    f.first_row = std::min(f.first_row, rows.first);
    f.end_row = std::max(f.end_row, rows.end);
  } else {
    f.first_row = rows.first;
    f.end_row = rows.end;
  }
  ++f.redraws;
}

}  // namespace vt
