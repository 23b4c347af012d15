// SDL scancodes as the Windows virtual-key codes scripts use.
#pragma once
#include <SDL.h>

namespace vt {

// The Windows virtual-key code of an SDL key (0 when it has none).
int VirtualKeyOf(SDL_Scancode code);
// The left/right code of shift, control and alt (0xA0-0xA5), 0 for other keys.
int SideKeyOf(SDL_Scancode code);

}  // namespace vt
