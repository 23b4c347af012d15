// The menus' entry points: the menu-definition tree scripts edit, the menus built from it,
// each window's menu bar (above its picture; over the main picture's top in full screen) and
// pop-up menus drawn by the engine, never into the picture itself, and their keyboard and mouse
// navigation. A chosen item's id becomes the last menu command.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "menu/menu_state.h"
#include "text/glyph.h"

namespace vt {

struct Engine;
struct HostEvent;

// ---- The definition tree (paths as scripts write them, CP932).
// Canonical form of a menu path: 1 a folder (trailing "/"), 0 an item, -1 after reporting an
// error (a space in a component).
int NormalizeMenuPath(Engine& e, std::string_view path, std::string& out);
// The node a canonical path names, of the given kind (kSelectLeaf, kSelectGroup, kSelectAny);
// null when it or a parent is missing (nothing is reported).
MenuNode* FindMenuNode(Engine& e, std::string_view canonical, int selector);
// A new node with the defaults; null after reporting a missing parent component.
MenuNode* CreateMenuNode(Engine& e, std::string_view canonical, bool folder, int64_t order);
// Removes a node with its whole subtree (the root is never removed).
void DeleteMenuNode(Engine& e, MenuNode* node);

// ---- Building. A menu built from `node`: each child whose item flag is set, in child order; a
// folder with children becomes a sub-menu. False when more than kMaxMenusPerSet menus would be
// needed (`out` is then empty). `wrapped` counts the one-item bar a pop-up hangs from.
bool BuildMenuSet(const MenuNode* node, MenuSet& out, bool wrapped);

// ---- The windows' menu bars and pop-ups.
// Rebuilds window `window`'s menu bar from the node at `path` (script form; "" removes the bar).
// The main window grows by the bar; a sub-window's caller resizes it by MenuBarRows.
void SetMenuBar(Engine& e, int window, std::string_view path);
// The rows window `window`'s bar adds above its picture (0 without a bar).
int32_t MenuBarRows(const Engine& e, int window);
// Builds the pop-up set from the node at `path` (script form); it opens on the next frame at
// the cursor. A path that names no node does nothing.
void RequestPopupMenu(Engine& e, std::string_view path, int set);
// Closes every open menu without choosing.
void CloseMenus(Engine& e);

// ---- Events and frames.
// Lets the menus see a window event first. True when they took it: it must not reach the game.
bool MenuTakesEvent(Engine& e, const HostEvent& ev);
// Makes presentation show each window with its menus (once, with the main window).
void InstallMenuFrame(Engine& e);
// Before composition: opens a pending pop-up and decides which bars show this frame.
void PrepareMenuOverlay(Engine& e);
// After composition: brings each window's menu frame (the picture with the menus, which
// presentation shows in its place) up to date, redrawing only the rows that changed.
void DrawMenuOverlay(Engine& e);

// ---- Pieces exposed for tests.
// The captions as drawn: "&" marks an access key and is dropped ("&&" is one "&"); the part
// after a tab is the shortcut text drawn at the right.
std::string MenuLabel(std::string_view caption);
std::string MenuShortcut(std::string_view caption);
inline constexpr int32_t kMenuBarHeight = 20;
// Where the bar's titles go on a picture `width` wide.
std::vector<MenuRect> LayOutMenuBar(Engine& e, const BuiltMenu& bar, int32_t width);
// A window's bar's top row in its picture's coordinates: above the picture in a window
// (negative), over its top rows in full screen.
int32_t MenuBarTop(const Engine& e, int window);
// Draws window `window`'s bar at the top of `target` and the open panels shown in that window
// `rows_above` rows lower than their place on the picture.
void DrawMenus(Engine& e, int window, PixelTarget target, int32_t rows_above);

}  // namespace vt
