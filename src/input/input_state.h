// The input records scripts and the text window read once per frame: the 1024-slot key table
// (keyboard, mouse buttons, wheel, movement, joysticks) and the input switches. The device
// side (polling, the per-slot state machine, joysticks, scripted and recorded input) lives in
// the other files of this folder; readers only need this header.
#pragma once
#include <cstdint>

namespace vt {

// One slot of the key table. counter: +n while down for n frames (1 on the frame it went
// down), -n while up for n frames (-1 on the frame it was released); presses counts the down
// transitions.
struct KeySlot {
  uint8_t down = 0;   // this frame's raw down bit (0x80 when down)
  uint8_t phase = 0;  // 0 up, 2 down
  int64_t counter = 0;
  uint64_t presses = 0;
};

constexpr int kKeySlotCount = 1024;
constexpr int kSlotAnyKey = 0;
constexpr int kSlotMouseLeft = 1;
constexpr int kSlotMouseRight = 2;
constexpr int kSlotMouseMiddle = 4;
constexpr int kSlotWheelForward = 5;
constexpr int kSlotWheelBackward = 6;
constexpr int kSlotMouseMoved = 7;
constexpr int kSlotJoystickBase = 384;  // joystick j: 384 + 36 j + (up, down, left, right, buttons 1-32)
constexpr int kSlotsPerJoystick = 36;
constexpr int kMaxJoysticks = 16;
constexpr int kNoInput = 1023;          // "no input" in tables of slot numbers

// A slot's counter and press count, or zeros for a number outside the table.
inline int64_t KeyCounter(const KeySlot* keys, int slot) {
  return (slot >= 0 && slot < kKeySlotCount) ? keys[slot].counter : 0;
}

struct InputState {
  KeySlot keys[kKeySlotCount];
  bool keyboard_enabled = true;
  bool mouse_enabled = true;
  bool joystick_polling = false;  // off until a script turns it on
  int joystick_count = 0;         // devices found (at most 16)
  bool joystick_connected[kMaxJoysticks] = {};
};

}  // namespace vt
