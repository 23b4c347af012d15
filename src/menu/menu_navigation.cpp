// Navigating the menus: the bar and pop-ups opened and closed, the highlight moved by the
// mouse and the keyboard, and a chosen item's id delivered as the last menu command. While a
// menu is open, the presses, keys and wheel turns it takes never reach the game.
#include <algorithm>

#include "core/engine.h"
#include "input/input.h"
#include "menu/menu.h"
#include "menu/menu_layout.h"
#include "menu/tray.h"

namespace vt {
namespace {

constexpr int kKeyEnter = 0x0D, kKeyEscape = 0x1B, kKeySpace = 0x20, kKeyAlt = 0x12, kKeyF10 = 0x79;
constexpr int kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28, kKeyHome = 0x24, kKeyEnd = 0x23;

const BuiltMenu& MenuOf(Engine& e, int32_t menu) { return TrackedSet(e).menus[size_t(menu)]; }

// The bar of the window whose menus are tracked.
const BuiltMenu& TrackedBar(Engine& e) { return e.menus.windows[e.menus.tracking.window].bar.menus[0]; }

bool Selectable(const BuiltMenuItem& it) { return !it.separator; }

// The next selectable item from `from` in direction `step` (wrapping); -1 when there is none.
int32_t NextSelectable(const BuiltMenu& m, int32_t from, int step) {
  const int32_t n = int32_t(m.items.size());
  if (n == 0) return -1;
  int32_t i = from;
  for (int32_t k = 0; k < n; ++k) {
    i = from < 0 && k == 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (Selectable(m.items[size_t(i)])) return i;
  }
  return -1;
}

void Deliver(Engine& e, int64_t command) {
  e.windows.last_menu_command = command;
  CloseMenus(e);
}

// Opens the sub-menu of the highlighted item of panel `level` (panels after it close).
void OpenSubmenuOf(Engine& e, size_t level, bool highlight_first) {
  MenuTracking& t = e.menus.tracking;
  t.panels.resize(level + 1);
  const OpenPanel& p = t.panels[level];
  const BuiltMenu& m = MenuOf(e, p.menu);
  if (p.highlighted < 0) return;
  const BuiltMenuItem& it = m.items[size_t(p.highlighted)];
  if (it.submenu < 0 || !it.enabled) return;
  const MenuRect r = MenuItemRect(m, p.box, p.highlighted);
  OpenPanel sub = PlaceMenuPanel(e, it.submenu, p.box.x + p.box.width - 2, r.y - kMenuBorder, p.box.x + 2);
  if (highlight_first) sub.highlighted = NextSelectable(MenuOf(e, it.submenu), -1, 1);
  t.panels.push_back(sub);
}

// Opens the drop-down of bar title `title` (or closes the panels when it has none).
void OpenBarTitle(Engine& e, int32_t title, bool highlight_first) {
  MenuTracking& t = e.menus.tracking;
  t.bar_highlight = title;
  t.panels.clear();
  const BuiltMenu& bar = TrackedBar(e);
  if (title < 0 || size_t(title) >= bar.items.size()) return;
  const BuiltMenuItem& it = bar.items[size_t(title)];
  if (it.submenu < 0 || !it.enabled) return;
  const std::vector<MenuRect> titles = LayOutMenuBar(e, bar, MenuScreenSize(e, t.window).width);
  // The drop-down hangs from the bar: the picture's top row in a window, below the strip in
  // full screen.
  const int32_t top = MenuBarTop(e, t.window) + kMenuBarHeight;
  OpenPanel p = PlaceMenuPanel(e, it.submenu, titles[size_t(title)].x, top, titles[size_t(title)].x);
  if (highlight_first) p.highlighted = NextSelectable(MenuOf(e, it.submenu), -1, 1);
  t.panels.push_back(p);
}

void StartBar(Engine& e, int window) {
  CloseMenus(e);
  MenuTracking& t = e.menus.tracking;
  t.active = true;
  t.set = kMenuBarSet;
  t.window = window;
  t.on_bar = true;
}

// Chooses the highlighted item of the deepest panel (or opens its sub-menu).
void ActivateHighlighted(Engine& e) {
  MenuTracking& t = e.menus.tracking;
  if (t.panels.empty()) {
    if (!t.on_bar || t.bar_highlight < 0) return;
    const BuiltMenuItem& it = TrackedBar(e).items[size_t(t.bar_highlight)];
    if (it.submenu >= 0) OpenBarTitle(e, t.bar_highlight, true);
    else if (it.enabled && !it.separator) Deliver(e, it.command);
    return;
  }
  const OpenPanel& p = t.panels.back();
  if (p.highlighted < 0) return;
  const BuiltMenuItem& it = MenuOf(e, p.menu).items[size_t(p.highlighted)];
  if (!it.enabled || it.separator) return;
  if (it.submenu >= 0) OpenSubmenuOf(e, t.panels.size() - 1, true);
  else Deliver(e, it.command);
}

void MoveBarTitle(Engine& e, int step) {
  MenuTracking& t = e.menus.tracking;
  const BuiltMenu& bar = TrackedBar(e);
  const bool was_open = !t.panels.empty();
  const int32_t next = NextSelectable(bar, t.bar_highlight, step);
  if (was_open) OpenBarTitle(e, next, true);
  else t.bar_highlight = next;
}

void HandleKey(Engine& e, int key) {
  MenuTracking& t = e.menus.tracking;
  switch (key) {
    case kKeyUp: case kKeyDown: case kKeyHome: case kKeyEnd: {
      if (t.panels.empty()) {
        if (t.on_bar && (key == kKeyDown || key == kKeyUp)) OpenBarTitle(e, std::max(t.bar_highlight, 0), true);
        return;
      }
      OpenPanel& p = t.panels.back();
      const BuiltMenu& m = MenuOf(e, p.menu);
      if (key == kKeyHome) p.highlighted = NextSelectable(m, -1, 1);
      else if (key == kKeyEnd) p.highlighted = NextSelectable(m, -1, -1);
      else p.highlighted = NextSelectable(m, p.highlighted, key == kKeyDown ? 1 : -1);
      return;
    }
    case kKeyRight: {
      if (!t.panels.empty()) {
        const OpenPanel& p = t.panels.back();
        if (p.highlighted >= 0) {
          const BuiltMenuItem& it = MenuOf(e, p.menu).items[size_t(p.highlighted)];
          if (it.submenu >= 0 && it.enabled) return OpenSubmenuOf(e, t.panels.size() - 1, true);
        }
      }
      if (t.on_bar) MoveBarTitle(e, 1);
      return;
    }
    case kKeyLeft:
      if (t.panels.size() > 1) t.panels.pop_back();
      else if (t.on_bar) MoveBarTitle(e, -1);
      return;
    case kKeyEnter: case kKeySpace:
      ActivateHighlighted(e);
      return;
    case kKeyEscape:
      if (!t.panels.empty() && (t.on_bar || t.panels.size() > 1)) t.panels.pop_back();
      else CloseMenus(e);
      return;
    case kKeyAlt: case kKeyF10:
      CloseMenus(e);
      return;
    default:
      return;
  }
}

// What lies under a logical point: a panel's item, a bar title, or nothing.
struct Hit {
  int level = -1;       // panel index, or -1
  int32_t item = -1;    // item of that panel, or bar title when level is -1
  bool on_bar = false;
  bool in_menu = false; // inside some panel or the bar
};

// (x, y) on the picture of window `window`.
Hit HitTest(Engine& e, int window, int32_t x, int32_t y) {
  MenuTracking& t = e.menus.tracking;
  Hit h;
  const int levels = t.active && t.window == window ? int(t.panels.size()) : 0;
  for (int level = levels - 1; level >= 0; --level) {
    const OpenPanel& p = t.panels[size_t(level)];
    if (!p.box.Contains(x, y)) continue;
    h.in_menu = true;
    h.level = level;
    const BuiltMenu& m = MenuOf(e, p.menu);
    for (int32_t i = 0; size_t(i) < m.items.size(); ++i)
      if (MenuItemRect(m, p.box, i).Contains(x, y)) h.item = i;
    return h;
  }
  const int32_t bar_top = MenuBarTop(e, window);
  const int32_t width = MenuScreenSize(e, window).width;
  if (e.menus.windows[window].bar_visible && BarExists(e, window) && y >= bar_top && y < bar_top + kMenuBarHeight &&
      x >= 0 && x < width) {
    h.in_menu = h.on_bar = true;
    const BuiltMenu& bar = e.menus.windows[window].bar.menus[0];
    const std::vector<MenuRect> titles = LayOutMenuBar(e, bar, width);
    for (int32_t i = 0; size_t(i) < titles.size(); ++i)
      if (titles[size_t(i)].Contains(x, y - bar_top) && !bar.items[size_t(i)].separator) h.item = i;
  }
  return h;
}

void Hover(Engine& e, const Hit& h) {
  MenuTracking& t = e.menus.tracking;
  if (h.level >= 0) {
    OpenPanel& p = t.panels[size_t(h.level)];
    const BuiltMenu& m = MenuOf(e, p.menu);
    const int32_t item = h.item >= 0 && Selectable(m.items[size_t(h.item)]) ? h.item : -1;
    // Moving within a panel whose sub-menu is open keeps it while the item stays the same.
    if (item == p.highlighted && t.panels.size() > size_t(h.level) + 1) return;
    p.highlighted = item;
    OpenSubmenuOf(e, size_t(h.level), false);
  } else if (h.on_bar && t.on_bar && h.item >= 0 && h.item != t.bar_highlight) {
    if (t.panels.empty()) t.bar_highlight = h.item;
    else OpenBarTitle(e, h.item, false);
  }
}

// A point of window `window`'s client area on its picture: the main window's is scaled and
// placed; a sub-window shows its picture unscaled below its bar.
void LogicalPoint(Engine& e, int window, int32_t cx, int32_t cy, int32_t& x, int32_t& y) {
  if (window != 0) {
    x = cx;
    y = cy - MenuBarRows(e, window);
    return;
  }
  const WindowState& w = e.windows.windows[0];
  ClientToLogical(MainPictureArea(e), w.logical_width, w.logical_height, cx, cy, x, y);
}
// Where a button event happened. The main window's carry no position: they happen where the
// cursor last moved to.
void EventPoint(Engine& e, const HostEvent& ev, int32_t& x, int32_t& y) {
  if (ev.window != 0) LogicalPoint(e, ev.window, ev.x, ev.y, x, y);
  else LogicalPoint(e, 0, e.input.cursor_client_x, e.input.cursor_client_y, x, y);
}

bool PressWhileTracking(Engine& e, const HostEvent& ev) {
  MenuTracking& t = e.menus.tracking;
  int32_t x = 0, y = 0;
  EventPoint(e, ev, x, y);
  const Hit h = HitTest(e, ev.window, x, y);
  if (!h.in_menu) {
    CloseMenus(e);  // a press outside closes the menus and goes nowhere else
    return true;
  }
  t.armed = true;
  if (h.on_bar) {
    if (!t.on_bar || t.window != ev.window) {
      StartBar(e, ev.window);
      t.armed = true;
      OpenBarTitle(e, h.item, false);
    } else if (h.item == t.bar_highlight && !t.panels.empty()) {
      CloseMenus(e);  // a second press on an open title closes it
    } else {
      OpenBarTitle(e, h.item, false);
    }
    return true;
  }
  Hover(e, h);
  return true;
}

void ReleaseWhileTracking(Engine& e, const HostEvent& ev) {
  MenuTracking& t = e.menus.tracking;
  if (!t.armed || ev.window != t.window) return;
  int32_t x = 0, y = 0;
  EventPoint(e, ev, x, y);
  const Hit h = HitTest(e, ev.window, x, y);
  if (h.on_bar && h.item >= 0) {
    const BuiltMenuItem& it = TrackedBar(e).items[size_t(h.item)];
    if (it.submenu < 0 && it.enabled) Deliver(e, it.command);
    return;
  }
  if (h.level < 0 || h.item < 0) return;
  const BuiltMenuItem& it = MenuOf(e, t.panels[size_t(h.level)].menu).items[size_t(h.item)];
  if (it.enabled && !it.separator && it.submenu < 0) Deliver(e, it.command);
}

}  // namespace

void CloseMenus(Engine& e) { e.menus.tracking = MenuTracking{}; }

bool MenuTakesEvent(Engine& e, const HostEvent& ev) {
  MenuState& m = e.menus;
  MenuTracking& t = m.tracking;
  using Type = HostEvent::Type;
  if (ev.type == Type::TrayClick) {
    HandleTrayClick(e, ev);
    return true;
  }
  if (ev.type == Type::Key && ev.pressed && ev.key != kKeyAlt) m.alt_tap = false;
  if (ev.type == Type::MouseButton && ev.pressed) m.alt_tap = false;
  if (!t.active) {
    const bool on_window = ev.window >= 0 && ev.window < kMenuWindows;
    if (ev.type == Type::MouseButton && ev.pressed && on_window && m.windows[ev.window].bar_visible &&
        BarExists(e, ev.window)) {
      int32_t x = 0, y = 0;
      EventPoint(e, ev, x, y);
      const Hit h = HitTest(e, ev.window, x, y);
      if (!h.on_bar) return false;
      StartBar(e, ev.window);
      t.armed = true;
      if (h.item >= 0) OpenBarTitle(e, h.item, false);
      else CloseMenus(e);
      return true;  // a press on the bar belongs to the menu, never to the game
    }
    if (ev.type == Type::Key && ev.key == kKeyAlt) {
      if (ev.pressed) {
        m.alt_tap = true;
      } else if (m.alt_tap && m.windows[0].bar_visible && BarExists(e, 0)) {
        m.alt_tap = false;
        StartBar(e, 0);
        t.bar_highlight = NextSelectable(m.windows[0].bar.menus[0], -1, 1);
      }
    }
    return false;
  }
  switch (ev.type) {
    case Type::MouseMove: {
      if (ev.window != t.window) return false;
      int32_t x = 0, y = 0;
      LogicalPoint(e, ev.window, ev.x, ev.y, x, y);
      t.armed = true;
      Hover(e, HitTest(e, ev.window, x, y));
      return false;  // the game still follows the cursor
    }
    case Type::MouseButton:
      if (ev.pressed) return PressWhileTracking(e, ev);
      ReleaseWhileTracking(e, ev);
      return false;  // releases always reach the game, so no button stays down there
    case Type::Key:
      if (!ev.pressed) return false;
      HandleKey(e, ev.key);
      return true;
    case Type::MouseWheel:
    case Type::TextInput:
      return true;
    case Type::Deactivated:
    case Type::Minimised:
      CloseMenus(e);
      return false;
    default:
      return false;
  }
}

}  // namespace vt
