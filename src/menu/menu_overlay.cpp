// The menus on the picture: the bar (always in a window; in full screen while the cursor is
// in the top strip or the bar is in use) and the open panels are drawn into the main window's
// composed picture after composition. The area they covered is marked for recomposition
// before the next composition, so the picture under them comes back when they go.
#include <algorithm>

#include "display/display.h"
#include "core/engine.h"
#include "graphics/graphics.h"
#include "graphics/layer_tree.h"
#include "menu/menu.h"
#include "menu/menu_layout.h"
#include "text/fonts.h"

namespace vt {
namespace {

constexpr int32_t kFace = 0xF0F0F0, kFrame = 0x808080, kInk = 0x000000, kGrey = 0xA0A0A0,
                  kHighlight = 0x3C64A0, kHighlightInk = 0xFFFFFF, kBarFace = 0xE8E8E8;

MenuRect Union(MenuRect a, MenuRect b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int32_t x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool BarExists(const Engine& e) {
  const MenuSet& bar = e.menus.sets[kMenuBarSet];
  return !bar.menus.empty() && !bar.menus[0].items.empty();
}

bool FullScreen(const Engine& e) { return MainClientArea(e).full_screen; }

// Everything the menus cover this frame.
MenuRect CoveredArea(Engine& e) {
  MenuRect area;
  if (e.menus.bar_visible) area = {0, 0, MenuScreenSize(e).width, kMenuBarHeight};
  for (const OpenPanel& p : e.menus.tracking.panels) area = Union(area, p.box);
  return area;
}

// Grows the screen layer's recompose rectangle by `r` (as a changed child would).
void MarkForRecompose(LayerRecord& p, MenuRect r) {
  const MenuRect clip = {0, 0, p.width, p.height};
  const int32_t x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
  const int32_t x1 = std::min(r.x + r.width, clip.width), y1 = std::min(r.y + r.height, clip.height);
  if (x0 >= x1 || y0 >= y1) return;
  p.changed = 1;
  if (p.dirty_count == 0 || !p.dirty) {
    p.dirty_left = x0;
    p.dirty_top = y0;
    p.dirty_right = x1 - 1;
    p.dirty_bottom = y1 - 1;
    p.dirty = 1;
    ++p.dirty_count;
  } else {
    p.dirty_left = std::min<int64_t>(p.dirty_left, x0);
    p.dirty_top = std::min<int64_t>(p.dirty_top, y0);
    p.dirty_right = std::max<int64_t>(p.dirty_right, x1 - 1);
    p.dirty_bottom = std::max<int64_t>(p.dirty_bottom, y1 - 1);
  }
}

LayerRecord* ScreenRecord(Engine& e) {
  LayerNode* node = e.windows.windows[0].root_layer;
  return node && node->record && node->record->pixels ? node->record : nullptr;
}

void Fill(PixelTarget t, MenuRect r, int32_t rgb) { FillBox(t, r.x, r.y, r.width, r.height, rgb); }
void Frame(PixelTarget t, MenuRect r, int32_t rgb) { FrameBox(t, r.x, r.y, r.width, r.height, rgb); }

// One line of text from (x, y) that stops before `right`.
void Text(Engine& e, PixelTarget t, std::string_view text, int32_t rgb, int32_t x, int32_t y, int32_t right) {
  TextStyle st;
  st.size = st.height = kMenuFontSize;
  st.colour1 = rgb;
  st.colour2 = -1;
  st.blend = true;
  while (!text.empty()) {
    const SjisChar c = FirstSjisChar(text);
    if (x + RenderGlyph(e, c.code, kMenuFontSize, kMenuFontSize, false, true).advance > right) break;
    x += DrawTextInto(e, t, c.code, st, x, y);
    text.remove_prefix(size_t(std::max(c.length, 1)));
  }
}

// A check mark: two strokes in the check column.
void CheckMark(PixelTarget t, int32_t x, int32_t y, int32_t rgb) {
  for (int32_t i = 0; i < 3; ++i) Fill(t, {x + i, y + 4 + i, 1, 2}, rgb);
  for (int32_t i = 0; i < 6; ++i) Fill(t, {x + 3 + i, y + 6 - i, 1, 2}, rgb);
}

// A small triangle pointing right: the item opens a sub-menu.
void Arrow(PixelTarget t, int32_t x, int32_t y, int32_t rgb) {
  for (int32_t i = 0; i < 4; ++i) Fill(t, {x + i, y + i, 1, 9 - 2 * i}, rgb);
}

void DrawPanel(Engine& e, PixelTarget t, const BuiltMenu& m, const OpenPanel& p) {
  Fill(t, p.box, kFace);
  Frame(t, p.box, kFrame);
  const int32_t pad = (kMenuItemHeight - kMenuFontSize) / 2;
  for (int32_t i = 0; size_t(i) < m.items.size(); ++i) {
    const BuiltMenuItem& it = m.items[size_t(i)];
    const MenuRect r = MenuItemRect(m, p.box, i);
    if (it.separator) {
      Fill(t, {r.x + 2, r.y + r.height / 2, r.width - 4, 1}, kFrame);
      continue;
    }
    const bool lit = i == p.highlighted;
    if (lit) Fill(t, r, kHighlight);
    const int32_t ink = !it.enabled ? kGrey : lit ? kHighlightInk : kInk;
    if (it.checked) CheckMark(t, r.x + 6, r.y + 4, ink);
    const int32_t right = r.x + r.width - kMenuArrowColumn;
    Text(e, t, MenuLabel(it.caption), ink, r.x + kMenuCheckColumn, r.y + pad, right);
    const std::string shortcut = MenuShortcut(it.caption);
    if (!shortcut.empty()) Text(e, t, shortcut, ink, right - MenuTextWidth(e, shortcut), r.y + pad, right);
    if (it.submenu >= 0) Arrow(t, r.x + r.width - 12, r.y + 6, ink);
  }
}

}  // namespace

void SetMenuBar(Engine& e, std::string_view path) {
  MenuState& m = e.menus;
  if (m.tracking.active && m.tracking.set == kMenuBarSet) CloseMenus(e);
  m.sets[kMenuBarSet].menus.clear();
  m.bar_path.clear();
  if (path.empty()) return;
  std::string canonical;
  if (NormalizeMenuPath(e, path, canonical) < 0) return;
  m.bar_path = canonical;
  if (MenuNode* node = FindMenuNode(e, canonical, kSelectAny)) BuildMenuSet(node, m.sets[kMenuBarSet], false);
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
  const MenuRect now = CoveredArea(e);
  LayerRecord* screen = ScreenRecord(e);
  if (screen) {
    // Last frame's menus leave, this frame's are drawn over a freshly composed picture.
    MarkForRecompose(*screen, m.drawn);
    MarkForRecompose(*screen, now);
  }
  m.drawn = screen ? now : MenuRect{};
}

void DrawMenuOverlay(Engine& e) {
  LayerRecord* screen = ScreenRecord(e);
  if (!screen || e.menus.drawn.Empty()) return;
  DrawMenus(e, {screen->pixels.bytes(), screen->width, screen->height});
}

void DrawMenus(Engine& e, PixelTarget t) {
  StartFonts(e);
  MenuState& m = e.menus;
  const MenuTracking& tr = m.tracking;
  if (m.bar_visible && BarExists(e)) {
    const BuiltMenu& bar = m.sets[kMenuBarSet].menus[0];
    Fill(t, {0, 0, t.width, kMenuBarHeight}, kBarFace);
    Fill(t, {0, kMenuBarHeight - 1, t.width, 1}, kFrame);
    const std::vector<MenuRect> titles = LayOutMenuBar(e, bar, t.width);
    const int32_t pad = (kMenuBarHeight - kMenuFontSize) / 2;
    for (size_t i = 0; i < titles.size(); ++i) {
      const BuiltMenuItem& it = bar.items[i];
      if (it.separator) continue;
      const bool lit = tr.active && tr.on_bar && int32_t(i) == tr.bar_highlight;
      if (lit) Fill(t, titles[i], kHighlight);
      const int32_t ink = !it.enabled ? kGrey : lit ? kHighlightInk : kInk;
      Text(e, t, MenuLabel(it.caption), ink, titles[i].x + kMenuBarPadding, pad, titles[i].x + titles[i].width);
    }
  }
  if (!tr.active) return;
  for (const OpenPanel& p : tr.panels) DrawPanel(e, t, m.sets[tr.set].menus[size_t(p.menu)], p);
}

}  // namespace vt
