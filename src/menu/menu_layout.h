// Where the menus go on the picture: sizes of panels and items, the bar's titles, placing a
// panel inside the picture. Shared by the navigation and the drawing.
#pragma once
#include <cstdint>
#include <string_view>

#include "menu/menu.h"

namespace vt {

inline constexpr int32_t kMenuFontSize = 14;
inline constexpr int32_t kMenuItemHeight = 20;
inline constexpr int32_t kMenuSeparatorHeight = 7;
inline constexpr int32_t kMenuBorder = 3;     // frame and inner margin of a panel
inline constexpr int32_t kMenuCheckColumn = 20;
inline constexpr int32_t kMenuArrowColumn = 18;
inline constexpr int32_t kMenuShortcutGap = 16;
inline constexpr int32_t kMenuBarPadding = 8;  // either side of a bar title

// The picture a window's menus are drawn on: its logical screen.
struct MenuScreen {
  int32_t width = 0, height = 0;
};
MenuScreen MenuScreenSize(Engine& e, int window);
// A set of menus: a window's bar, the pop-up's or the tray's.
MenuSet& MenuSetOf(Engine& e, int set, int window);
// The set being navigated.
const MenuSet& TrackedSet(Engine& e);
// Whether window `window` has a bar with something in it.
bool BarExists(const Engine& e, int window);
int32_t MenuTextWidth(Engine& e, std::string_view cp932);
int32_t MenuItemHeight(const BuiltMenuItem& item);
// A panel's size for menu `m` (x and y 0).
MenuRect MenuPanelSize(Engine& e, const BuiltMenu& m);
// The rectangle of item `index` of a panel whose box is `box`.
MenuRect MenuItemRect(const BuiltMenu& m, const MenuRect& box, int32_t index);
// A panel for menu `menu` of the tracked set with its top-left at (x, y), kept inside the
// tracked window's picture: when it does not fit on the right it goes left of `flip_x` instead.
OpenPanel PlaceMenuPanel(Engine& e, int32_t menu, int32_t x, int32_t y, int32_t flip_x);

}  // namespace vt
