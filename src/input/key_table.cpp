// The key table's per-frame update: the state machine of one slot, and its run over the mouse
// slots, the polled keyboard keys with the any-key slot, and the joystick slots.
#include <iterator>

#include "core/engine.h"
#include "input/input.h"

namespace vt {

const uint8_t kPolledKeys[117] = {
    8,   9,   13,  16,  17,  18,  19,  27,  32,  33,  34,  35,  36,  37,  38,  39,  40,  44,  45,  46,
    47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  65,  66,  67,  68,  69,  70,  71,  72,  73,
    74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,  96,  97,  98,
    99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118,
    119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 144, 145, 160,
    161, 162, 163, 164, 165, 186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222, 226};

void StepKeySlot(KeySlot& s) {
  const bool down = (s.down & 0x80) != 0;
  if (s.phase == 0) {
    if (!down) {
      --s.counter;
    } else {
      s.counter = 1;
      s.phase = 2;
      ++s.presses;
    }
  } else if (!down) {
    s.counter = -1;
    s.phase = 0;
  } else {
    ++s.counter;
  }
}

namespace {

void UpdateMouseSlots(Engine& e) {
  InputState& in = e.input;
  WindowSystemState& ws = e.windows;
  static const int kMouseSlots[] = {kSlotMouseLeft, kSlotMouseRight, kSlotMouseMiddle,
                                    kSlotWheelForward, kSlotWheelBackward, kSlotMouseMoved};
  // Outside the picture counts as outside, the letterbox borders of full screen included:
  // there is nothing there to click.
  const WindowState* focus = in.focus_window >= 0 ? &ws.windows[in.focus_window] : nullptr;
  const bool outside = focus && (focus->outside_window || focus->outside_screen);
  if (outside) {
    // A press outside is ignored; a drag that started inside goes on.
    for (int s : kMouseSlots)
      if (in.keys[s].counter <= 0) in.keys[s].down = 0;
  } else {
    in.keys[kSlotWheelForward].down = ws.wheel_delta > 0 ? 0x80 : 0;
    in.keys[kSlotWheelBackward].down = ws.wheel_delta < 0 ? 0x80 : 0;
    in.keys[kSlotMouseMoved].down = (ws.mouse_buttons & 128) ? 0x80 : 0;
  }
  for (int s = 1; s <= 7; ++s) StepKeySlot(in.keys[s]);
}

void UpdateKeyboardSlots(InputState& in) {
  uint8_t any = 0;
  for (uint8_t code : kPolledKeys) {
    any |= in.keys[code].down;
    StepKeySlot(in.keys[code]);
  }
  in.keys[kSlotAnyKey].down = any & 0x80;
  StepKeySlot(in.keys[kSlotAnyKey]);
}

void UpdateJoystickSlots(InputState& in) {
  for (bool& c : in.joystick_connected) c = false;
  const int count = in.joystick_count < kMaxJoysticks ? in.joystick_count : kMaxJoysticks;
  for (int j = 0; j < count; ++j) {
    // A joystick that went away reads as centred with no button held, so nothing stays stuck
    // down after it is unplugged.
    JoystickInput pos;
    if (in.joysticks[j].present) {
      pos = in.joysticks[j];
      in.joystick_connected[j] = true;
    }
    KeySlot* slots = in.keys + kSlotJoystickBase + kSlotsPerJoystick * j;
    slots[0].down = pos.y < 0x7FFF ? 0x80 : 0;
    slots[1].down = pos.y > 0x7FFF ? 0x80 : 0;
    slots[2].down = pos.x < 0x7FFF ? 0x80 : 0;
    slots[3].down = pos.x > 0x7FFF ? 0x80 : 0;
    for (int b = 0; b < 32; ++b) slots[4 + b].down = (pos.buttons >> b) & 1 ? 0x80 : 0;
    for (int s = 0; s < kSlotsPerJoystick; ++s) StepKeySlot(slots[s]);
  }
}

}  // namespace

void UpdateKeyTable(Engine& e) {
  InputState& in = e.input;
  if (in.mouse_enabled) UpdateMouseSlots(e);
  // The wheel and movement markers count for one frame only, whether read or not.
  in.frame_wheel_delta = e.windows.wheel_delta;
  e.windows.wheel_delta = 0;
  e.windows.mouse_buttons &= ~128u;
  if (in.keyboard_enabled) UpdateKeyboardSlots(in);
  if (in.joystick_polling && in.joystick_count > 0) UpdateJoystickSlots(in);
}

}  // namespace vt
