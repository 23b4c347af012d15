// MENU_ITEM, MENU_DELETE, MENU_INFO and MENU_POPUP: editing and reading the menu-definition
// tree, and opening a pop-up menu built from it.
#pragma once

namespace vt {

struct Engine;

int MenuItemCommand(Engine& e);
int MenuDeleteCommand(Engine& e);
int MenuInfoCommand(Engine& e);
int MenuPopupCommand(Engine& e);

}  // namespace vt
