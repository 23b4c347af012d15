// Handler of MOUSE_CURSOR: the cursor's mode, auto-hide, position and shape.
#pragma once

namespace vt {

struct Engine;

int MouseCursorCommand(Engine& e);

}  // namespace vt
