// Handlers of the window commands: WINDOW, WINDOW_HIDE and WINDOW_INFO.
#pragma once

namespace vt {

struct Engine;

int WindowCommand(Engine& e);
int WindowHideCommand(Engine& e);
int WindowInfoCommand(Engine& e);

}  // namespace vt
