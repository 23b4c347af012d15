// TRAY_ICON: the notification-area icon with its tooltip, its 16 x 16 picture from a layer and
// its pop-up menu from the menu tree.
#pragma once

namespace vt {

struct Engine;

int TrayIconCommand(Engine& e);

}  // namespace vt
