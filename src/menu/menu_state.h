// Menus and the tray icon: the menu-definition tree scripts edit, the menus built from it (each
// window's menu bar, the pop-up menu and the tray's menu), the menu the player is navigating,
// and the tray icon's state. The menus are drawn by the engine beside and over the picture.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/name_tree.h"

namespace vt {

class TrayIcon;  // platform/tray.h

// One node of the menu-definition tree (texts CP932).
struct MenuDefinition {
  std::string caption;  // empty: a separator
  uint8_t item = 1;     // 1: the node is an item of its parent's menu
  uint8_t enabled = 1;  // 0: greyed
  uint8_t checked = 0;  // 1: checked
  int64_t command = 0;  // the id a chosen item delivers
};
using MenuNode = TreeNode<MenuDefinition>;
using MenuTree = NameTree<MenuDefinition>;

// A menu as built from a node: its items in child order; a sub-menu by index into the set.
struct BuiltMenuItem {
  std::string caption;
  int64_t command = 0;
  bool separator = false;
  bool enabled = true;
  bool checked = false;
  int32_t submenu = -1;
};
struct BuiltMenu {
  std::vector<BuiltMenuItem> items;
};
// The menus of one set; menus[0] is the top (the bar's items, or the pop-up's items).
struct MenuSet {
  std::vector<BuiltMenu> menus;
};
enum MenuSetIndex : int { kMenuBarSet = 0, kPopupMenuSet = 1, kTrayMenuSet = 2 };
// A set holds at most this many menus; a node that needs more builds nothing.
inline constexpr int kMaxMenusPerSet = 128;

struct MenuRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool Contains(int32_t px, int32_t py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const MenuRect&) const = default;
};

// The engine's windows: the main window and sub-windows 1-3, each of which may have a bar.
inline constexpr int kMenuWindows = 4;

// One open menu panel on screen (logical coordinates of its window's picture).
struct OpenPanel {
  int32_t menu = 0;        // index in the tracked set
  MenuRect box;
  int32_t highlighted = -1;
  bool operator==(const OpenPanel&) const = default;
};

// The menu the player is in: a window's bar (with its highlighted title) and/or a stack of
// panels, each a sub-menu of the highlighted item of the one before.
struct MenuTracking {
  bool active = false;
  int set = kMenuBarSet;
  int window = 0;              // the window it is shown in (pop-ups: the main window)
  bool on_bar = false;         // the bar takes part: its highlighted title opened panels[0]
  int32_t bar_highlight = -1;
  std::vector<OpenPanel> panels;
  bool armed = false;          // a button release may choose (a press or a move since opening)
};

// What a window shows while a menu is shown, in place of its screen layer (which never holds
// the menus): in a window the bar's rows above the picture, then a copy of the picture with the
// full-screen strip and the open panels over it. Only rows that changed are redrawn.
struct MenuFrame {
  std::vector<uint32_t> pixels;  // BGRA, width × height
  int32_t width = 0, height = 0;
  int32_t rows_above = 0;        // the bar's rows above the picture (0 in full screen)
  bool shown = false;            // presentation shows this image
  bool left = false;             // no longer shown: the plain picture is presented whole once
  int32_t first_row = 0, end_row = 0;  // rows redrawn since the last presentation
  // What the image holds, to see what changed.
  bool bar_drawn = false;
  int32_t bar_lit = -1;
  uint32_t bar_generation = 0;
  int tracked_set = 0;
  std::vector<OpenPanel> panels;
  uint64_t redraws = 0;          // how often rows were redrawn
};

// One window's menus: its bar, built from a node of the tree, and the frame it is shown in.
struct WindowMenus {
  MenuSet bar;
  std::string bar_path;        // the node the bar was built from ("" none)
  uint32_t bar_generation = 0; // counts the bar's rebuilds
  bool bar_visible = false;    // the bar is shown this frame
  MenuFrame frame;
};

struct MenuState {
  MenuState();
  MenuTree tree;
  WindowMenus windows[kMenuWindows];
  MenuSet popup;               // MENU_POPUP's menu (kPopupMenuSet)
  MenuSet tray;                // the tray icon's menu (kTrayMenuSet)
  MenuTracking tracking;
  int pending_popup = -1;      // a set to open at the cursor on the next frame, or -1
  bool alt_tap = false;        // Alt went down alone: its release opens the main window's bar
};

// The notification-area icon: what scripts asked for, kept whether or not a tray shows it.
struct TrayState {
  bool shown = false;
  std::string tooltip;             // CP932
  std::vector<uint32_t> icon;      // 16 x 16 BGRA from a layer; empty: the program icon
  std::string menu_path;           // CP932 path in the menu tree ("" none)
  std::shared_ptr<TrayIcon> service;  // the desktop's tray, opened on first use
  bool service_opened = false;
  bool said_unavailable = false;
};

}  // namespace vt
