// The window events that change the display: size, move, maximise and restore of the main
// window, every event of a sub-window, and the window drag started from the drag layer.
#pragma once
#include <cstdint>

namespace vt {

struct Engine;
struct HostEvent;

// Size, move, maximise and restore of the main window, and every event of a sub-window. True
// when the event belonged to a sub-window (the main window's input and requests must not see
// it).
bool HandleWindowEvent(Engine& e, const HostEvent& ev);
// A left press in window `window` at logical (x, y): arms the window drag when it lands on a
// coloured pixel of the drag layer.
void NoteDragPress(Engine& e, int window, int32_t x, int32_t y);
// Once per frame after the input update: carries out a pending window drag, and a minimised
// main window stops being active.
void UpdateWindows(Engine& e);

}  // namespace vt
