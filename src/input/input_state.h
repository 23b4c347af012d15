// The input records scripts and the text window read once per frame: the 1024-slot key table
// (keyboard, mouse buttons, wheel, movement, joysticks) and the input switches. The device
// side (polling, the per-slot state machine, joysticks, scripted and recorded input) lives in
// the other files of this folder; readers only need this header.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/append_file.h"
#include "platform/window_system.h"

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

// What one joystick slot reports: X and Y from 0 (left, up) through 0x7FFF (centre) to 0xFFFF,
// and one bit per button.
struct JoystickInput {
  bool present = false;
  uint16_t x = 0x7FFF, y = 0x7FFF;
  uint32_t buttons = 0;
};

// One event of an input script: the frame that sees it first (counted from 1) and the event.
// A MouseMove's x, y are in the main window's logical coordinates.
struct ScriptedInput {
  int64_t frame = 1;
  HostEvent event;
  bool dialog_answer = false;  // not an event: the answer (event.text, UTF-8) of the next input dialog
};

struct InputState {
  KeySlot keys[kKeySlotCount];
  bool keyboard_enabled = true;
  bool mouse_enabled = true;
  bool joystick_polling = false;  // off until a script turns it on
  int joystick_count = 0;         // joystick slots in use so far (at most 16; grows on hot-plug)
  bool joystick_connected[kMaxJoysticks] = {};

  // ---- Device side, kept from the host's events.
  // Key state by virtual-key code (0x80 down), including the mouse buttons at 1, 2 and 4, and
  // the presses seen since the last poll, so that a tap shorter than a frame still counts.
  uint8_t raw_keys[256] = {};
  uint8_t tapped_keys[256] = {};
  int focus_window = -1;             // the active window found by the last PollInput, -1 none
  int32_t cursor_client_x = 0, cursor_client_y = 0;  // main window client pixels
  bool cursor_left_window = false;   // the host said the cursor left the client area
  int32_t frame_wheel_delta = 0;     // the wheel delta the last UpdateKeyTable consumed
  JoystickInput joysticks[kMaxJoysticks];
  // Cursor requests, carried out once per frame; whether the cursor is shown now.
  bool show_cursor_request = false;
  bool hide_cursor_request = false;
  bool cursor_shown = true;
  // Text typed through the input method while text entry is on (CP932).
  bool text_entry_active = false;
  std::string text_entry;

  // ---- Scripted and recorded input.
  std::vector<ScriptedInput> script;  // sorted by frame
  size_t script_next = 0;
  std::unique_ptr<AppendFile> record;  // open while the run is recorded
  std::string record_pending;          // lines not written yet
  bool record_failed = false;
  uint64_t record_last_frame = 0;      // the frame of the last line written
  // Answers of input dialogs the script has reached (UTF-8), taken in order by the next dialogs.
  std::deque<std::string> dialog_answers;
};

}  // namespace vt
