// Drawing the menus: the bar with its titles and the open panels with their items, check marks,
// shortcuts and sub-menu arrows, in the engine's glyphs.
#include <algorithm>

#include "core/engine.h"
#include "menu/menu.h"
#include "menu/menu_layout.h"
#include "text/fonts.h"

namespace vt {
namespace {

// The panel face, frame, text ink, disabled ink, highlight and the ink drawn on it, and the bar
// face. kFrame also draws separators and the bar's bottom line.
constexpr int32_t kFace = 0xF0F0F0, kFrame = 0x808080, kInk = 0x000000, kGrey = 0xA0A0A0,
                  kHighlight = 0x3C64A0, kHighlightInk = 0xFFFFFF, kBarFace = 0xE8E8E8;

// These adapt a MenuRect to the box helpers, so callers can pass brace-initialised rectangles.
void Fill(PixelTarget t, MenuRect r, int32_t rgb) { FillBox(t, r.x, r.y, r.width, r.height, rgb); }
void Frame(PixelTarget t, MenuRect r, int32_t rgb) { FrameBox(t, r.x, r.y, r.width, r.height, rgb); }

// One line of text from (x, y) that stops before `right`.
void Text(Engine& e, PixelTarget t, std::string_view text, int32_t rgb, int32_t x, int32_t y, int32_t right) {
  // Each character's glyph advance is measured before it is drawn. Text stops at the first
  // character that would cross `right`, so a long caption is cut short rather than drawn into the
  // arrow column.
  TextStyle st;
  st.size = st.height = kMenuFontSize;
  st.colour1 = rgb;
  st.colour2 = -1;
  st.blend = true;
  while (!text.empty()) {
    const SjisChar c = FirstSjisChar(text);
    if (x + RenderGlyph(e, c.code, kMenuFontSize, kMenuFontSize, false, true).advance > right) break;
    x += DrawTextInto(e, t, c.code, st, x, y);
    // At least one byte is consumed each time, so a character reported with length 0 cannot stall
    // the loop.
    text.remove_prefix(size_t(std::max(c.length, 1)));
  }
}

// A check mark: two strokes in the check column.
void CheckMark(PixelTarget t, int32_t x, int32_t y, int32_t rgb) {
  // The short stroke runs down-right from (x, y+4) to (x+2, y+6). The long stroke runs up-right
  // from (x+3, y+6) to (x+8, y+1). Each pixel is 2 rows tall.
  for (int32_t i = 0; i < 3; ++i) Fill(t, {x + i, y + 4 + i, 1, 2}, rgb);
  for (int32_t i = 0; i < 6; ++i) Fill(t, {x + 3 + i, y + 6 - i, 1, 2}, rgb);
}

// A small triangle pointing right: the item opens a sub-menu.
void Arrow(PixelTarget t, int32_t x, int32_t y, int32_t rgb) {
  // Column i starts at row y+i and is 9-2i tall, giving heights 9, 7, 5, 3. The triangle narrows
  // to the right around row y+4.
  for (int32_t i = 0; i < 4; ++i) Fill(t, {x + i, y + i, 1, 9 - 2 * i}, rgb);
}

// `shift` moves the whole panel down. Item rectangles come from the shifted box, so highlights,
// text and marks move with it.
void DrawPanel(Engine& e, PixelTarget t, const BuiltMenu& m, const OpenPanel& p, int32_t shift) {
  const MenuRect box = {p.box.x, p.box.y + shift, p.box.width, p.box.height};
  Fill(t, box, kFace);
  Frame(t, box, kFrame);
  // With 20-row items and 14-pixel text this is 3, which centres the text vertically.
  const int32_t pad = (kMenuItemHeight - kMenuFontSize) / 2;
  for (int32_t i = 0; size_t(i) < m.items.size(); ++i) {
    const BuiltMenuItem& it = m.items[size_t(i)];
    const MenuRect r = MenuItemRect(m, box, i);
    if (it.separator) {
      Fill(t, {r.x + 2, r.y + r.height / 2, r.width - 4, 1}, kFrame);
      continue;
    }
    const bool lit = i == p.highlighted;
    if (lit) Fill(t, r, kHighlight);
    // A disabled item stays grey even when highlighted.
    const int32_t ink = !it.enabled ? kGrey : lit ? kHighlightInk : kInk;
    if (it.checked) CheckMark(t, r.x + 6, r.y + 4, ink);
    // The label stops before the arrow column, and the shortcut is right-aligned to that same
    // edge.
    const int32_t right = r.x + r.width - kMenuArrowColumn;
    Text(e, t, MenuLabel(it.caption), ink, r.x + kMenuCheckColumn, r.y + pad, right);
    const std::string shortcut = MenuShortcut(it.caption);
    if (!shortcut.empty()) Text(e, t, shortcut, ink, right - MenuTextWidth(e, shortcut), r.y + pad, right);
    if (it.submenu >= 0) Arrow(t, r.x + r.width - 12, r.y + 6, ink);
  }
}

}  // namespace

// The bar is always drawn at row 0 of `target`, while panels are shifted by `rows_above`. Panels
// are drawn after the bar, so a drop-down overlaps it.
void DrawMenus(Engine& e, int window, PixelTarget t, int32_t rows_above) {
  StartFonts(e);
  const MenuState& m = e.menus;
  const MenuTracking& tr = m.tracking;
  const MenuSet& bar_set = m.windows[window].bar;
  // A bar title is highlighted only while this window's bar itself is being tracked.
  const bool bar_tracked = tr.active && tr.on_bar && tr.window == window;
  if (m.windows[window].bar_visible && !bar_set.menus.empty()) {
    const BuiltMenu& bar = bar_set.menus[0];
    Fill(t, {0, 0, t.width, kMenuBarHeight}, kBarFace);
    Fill(t, {0, kMenuBarHeight - 1, t.width, 1}, kFrame);
    const std::vector<MenuRect> titles = LayOutMenuBar(e, bar, t.width);
    const int32_t pad = (kMenuBarHeight - kMenuFontSize) / 2;
    for (size_t i = 0; i < titles.size(); ++i) {
      // LayOutMenuBar emits one rectangle per bar item, so both share the same index.
      const BuiltMenuItem& it = bar.items[i];
      if (it.separator) continue;
      const bool lit = bar_tracked && int32_t(i) == tr.bar_highlight;
      if (lit) Fill(t, titles[i], kHighlight);
      const int32_t ink = !it.enabled ? kGrey : lit ? kHighlightInk : kInk;
      Text(e, t, MenuLabel(it.caption), ink, titles[i].x + kMenuBarPadding, pad, titles[i].x + titles[i].width);
    }
  }
  if (!tr.active || tr.window != window) return;
  // Panels are drawn in opening order, so each sub-menu lands on top of its parent.
  for (const OpenPanel& p : tr.panels) DrawPanel(e, t, TrackedSet(e).menus[size_t(p.menu)], p, rows_above);
}

}  // namespace vt
