// Menu geometry: text widths through the engine's glyphs, panel and item sizes, the bar's
// titles, and placing panels inside the picture.
#include "menu/menu_layout.h"

#include <algorithm>

#include "core/engine.h"
#include "display/display.h"
#include "graphics/graphics.h"
#include "text/fonts.h"

namespace vt {

// The screen buffer's size is used when the window has pixels. Otherwise the logical size is used,
// raised to at least 1x1.
MenuScreen MenuScreenSize(Engine& e, int window) {
  const ScreenImage img = ScreenBuffer(e, window);
  if (img.pixels) return {img.width, img.height};
  const WindowState& w = e.windows.windows[window];
  return {std::max(w.logical_width, 1), std::max(w.logical_height, 1)};
}

// Any set other than the pop-up or the tray picks the window's bar, so `window` is read only in
// that case.
MenuSet& MenuSetOf(Engine& e, int set, int window) {
  switch (set) {
    case kPopupMenuSet: return e.menus.popup;
    case kTrayMenuSet: return e.menus.tray;
    default: return e.menus.windows[window].bar;
  }
}

const MenuSet& TrackedSet(Engine& e) { return MenuSetOf(e, e.menus.tracking.set, e.menus.tracking.window); }

// A bar whose first menu has no items counts as absent.
bool BarExists(const Engine& e, int window) {
  const MenuSet& bar = e.menus.windows[window].bar;
  return !bar.menus.empty() && !bar.menus[0].items.empty();
}

// This uses the same per-character glyph advances as the drawing code, so measured widths match
// what is drawn.
int32_t MenuTextWidth(Engine& e, std::string_view text) {
  StartFonts(e);
  int32_t w = 0;
  while (!text.empty()) {
    const SjisChar c = FirstSjisChar(text);
    w += RenderGlyph(e, c.code, kMenuFontSize, kMenuFontSize, false, true).advance;
    text.remove_prefix(size_t(std::max(c.length, 1)));
  }
  return w;
}

int32_t MenuItemHeight(const BuiltMenuItem& item) {
  return item.separator ? kMenuSeparatorHeight : kMenuItemHeight;
}

// Example: a widest label of 56 with no shortcuts gives 20+56+18 = 94, plus 6 for the borders =
// 100. Three items and one separator give a height of 3×20+7+6 = 73.
MenuRect MenuPanelSize(Engine& e, const BuiltMenu& m) {
  int32_t label = 0, shortcut = 0, height = 0;
  for (const BuiltMenuItem& it : m.items) {
    height += MenuItemHeight(it);
    if (it.separator) continue;
    label = std::max(label, MenuTextWidth(e, MenuLabel(it.caption)));
    // An item without a shortcut measures 0 here and adds no gap.
    shortcut = std::max(shortcut, MenuTextWidth(e, MenuShortcut(it.caption)));
  }
  const int32_t width = kMenuCheckColumn + label + (shortcut > 0 ? kMenuShortcutGap + shortcut : 0) +
                        kMenuArrowColumn;
  return {0, 0, std::max(width, 60) + 2 * kMenuBorder, height + 2 * kMenuBorder};
}

// Heights of earlier items are summed. Example: item 2 after an item and a separator starts at
// box.y+3+20+7. An index past the end gives a zero-height rectangle.
MenuRect MenuItemRect(const BuiltMenu& m, const MenuRect& box, int32_t index) {
  int32_t y = box.y + kMenuBorder;
  for (int32_t i = 0; i < index && size_t(i) < m.items.size(); ++i) y += MenuItemHeight(m.items[size_t(i)]);
  const int32_t h = size_t(index) < m.items.size() ? MenuItemHeight(m.items[size_t(index)]) : 0;
  return {box.x + kMenuBorder, y, box.width - 2 * kMenuBorder, h};
}

// Example: on a 640-wide picture, a 100-wide panel at x=600 would reach 700. It therefore ends at
// flip_x instead: flip_x 560 gives x 460.
OpenPanel PlaceMenuPanel(Engine& e, int32_t menu, int32_t x, int32_t y, int32_t flip_x) {
  const MenuScreen s = MenuScreenSize(e, e.menus.tracking.window);
  OpenPanel p;
  p.menu = menu;
  p.box = MenuPanelSize(e, TrackedSet(e).menus[size_t(menu)]);
  if (x + p.box.width > s.width) x = flip_x - p.box.width;
  if (y + p.box.height > s.height) y = s.height - p.box.height;
  // The left clamp comes last, so a panel wider than the picture sits at x 0. Likewise y is
  // clamped to 0 last, so a too-tall panel hangs off the bottom.
  p.box.x = std::max(0, std::min(x, s.width - p.box.width));
  p.box.y = std::max(0, y);
  return p;
}

std::vector<MenuRect> LayOutMenuBar(Engine& e, const BuiltMenu& bar, int32_t width) {
  std::vector<MenuRect> out;
  // Titles run left to right from x 2, and a separator takes only one padding's width.
  int32_t x = 2;
  for (const BuiltMenuItem& it : bar.items) {
    const int32_t w = it.separator ? kMenuBarPadding : MenuTextWidth(e, MenuLabel(it.caption)) + 2 * kMenuBarPadding;
    out.push_back({x, 0, w, kMenuBarHeight});
    x += w;
  }
  return out;
}

// In full screen the main window's bar covers rows 0-19 of the picture. Everywhere else it sits in
// the 20 rows above.
int32_t MenuBarTop(const Engine& e, int window) {
  return window == 0 && MainClientArea(e).full_screen ? 0 : -kMenuBarHeight;
}

// Only a bar drawn above the picture adds rows; a full-screen bar adds none.
int32_t MenuBarRows(const Engine& e, int window) {
  return BarExists(e, window) && MenuBarTop(e, window) < 0 ? kMenuBarHeight : 0;
}

// Example: "&File\tCtrl+F" gives "File", and "A&&B" gives "A&B". A trailing lone "&" is dropped.
// Only a one-byte character counts as an "&".
std::string MenuLabel(std::string_view caption) {
  std::string out;
  caption = caption.substr(0, caption.find('\t'));
  for (size_t i = 0; i < caption.size();) {
    const size_t n = NextCharLength(caption, i);
    if (n == 1 && caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&';
      i += (i + 1 < caption.size() && caption[i + 1] == '&') ? 2 : 1;
      continue;
    }
    out.append(caption.substr(i, n));
    i += n;
  }
  return out;
}

std::string MenuShortcut(std::string_view caption) {
  const size_t tab = caption.find('\t');
  // Everything after the first tab is kept, further tabs included. Without a tab the result is
  // empty.
  return tab == std::string_view::npos ? std::string() : std::string(caption.substr(tab + 1));
}

}  // namespace vt
