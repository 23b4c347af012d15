// Menus and the tray icon: the menu-definition tree scripts edit, the menus built from it (the
// window's menu bar, the pop-up menu and the tray's menu), the menu the player is navigating,
// and the tray icon's state. The menus are drawn by the engine over the picture.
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
};

// One open menu panel on screen (logical coordinates of the main window's picture).
struct OpenPanel {
  int32_t menu = 0;        // index in the tracked set
  MenuRect box;
  int32_t highlighted = -1;
};

// The menu the player is in: the bar (with its highlighted title) and/or a stack of panels,
// each a sub-menu of the highlighted item of the one before.
struct MenuTracking {
  bool active = false;
  int set = kMenuBarSet;
  bool on_bar = false;         // the bar takes part: its highlighted title opened panels[0]
  int32_t bar_highlight = -1;
  std::vector<OpenPanel> panels;
  bool armed = false;          // a button release may choose (a press or a move since opening)
};

struct MenuState {
  MenuState();
  MenuTree tree;
  MenuSet sets[3];
  std::string bar_path;        // the node the window's menu bar was built from ("" none)
  MenuTracking tracking;
  int pending_popup = -1;      // a set to open at the cursor on the next frame, or -1
  bool bar_visible = false;    // the bar is drawn this frame
  MenuRect drawn;              // the part of the picture the menus covered last frame
  bool alt_tap = false;        // Alt went down alone: its release opens the bar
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
