// Host events into the device state the poll reads: the key-state array by virtual-key code
// (mouse buttons included), the cursor's client position, joysticks and typed text.
#include "common/sjis.h"
#include "core/engine.h"
#include "input/input.h"
#include "input/input_internal.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

constexpr size_t kMaxTextEntry = 4095;  // one text buffer of the script machine

void SetKey(InputState& in, int code, bool pressed) {
  if (code <= 0 || code > 255) return;
  if (pressed) {
    in.raw_keys[code] = 0x80;
    in.tapped_keys[code] = 0x80;
  } else {
    in.raw_keys[code] = 0;
  }
}

void NoteKey(InputState& in, const HostEvent& ev) {
  if (ev.side_key >= 0xA0 && ev.side_key <= 0xA5) {
    // Shift, control and alt are kept per side; the plain code is down while either side is.
    SetKey(in, ev.side_key, ev.pressed);
    const int left = ev.side_key & ~1;
    const uint8_t either = (in.raw_keys[left] | in.raw_keys[left + 1]) & 0x80;
    SetKey(in, ev.key, either != 0);
    return;
  }
  SetKey(in, ev.key, ev.pressed);
}

}  // namespace

void NoteInputEvent(Engine& e, const HostEvent& ev) {
  InputState& in = e.input;
  RecordInputEvent(e, ev);
  switch (ev.type) {
    case HostEvent::Type::Key:
      NoteKey(in, ev);
      break;
    case HostEvent::Type::MouseButton: {
      const int code = ev.button == 1 ? 1 : ev.button == 2 ? 2 : ev.button == 3 ? 4 : 0;
      SetKey(in, code, ev.pressed);
      break;
    }
    case HostEvent::Type::MouseMove:
      in.cursor_client_x = ev.x;
      in.cursor_client_y = ev.y;
      in.cursor_left_window = false;
      break;
    case HostEvent::Type::MouseLeave:
      in.cursor_left_window = true;
      break;
    case HostEvent::Type::JoystickAdded:
    case HostEvent::Type::JoystickRemoved:
    case HostEvent::Type::JoystickAxis:
    case HostEvent::Type::JoystickButton:
      NoteJoystickEvent(in, ev);
      break;
    case HostEvent::Type::TextInput:
      if (in.text_entry_active) {
        // Text beyond one buffer is dropped whole, never cut inside a double-byte character.
        const std::string add = Utf8ToSjisLossy(ev.text);
        if (in.text_entry.size() + add.size() <= kMaxTextEntry) in.text_entry += add;
      }
      break;
    default:
      break;
  }
}

void SetMouseInput(Engine& e, bool enabled) {
  InputState& in = e.input;
  if (in.mouse_enabled && !enabled) in.hide_cursor_request = true;
  if (!in.mouse_enabled && enabled) in.show_cursor_request = true;
  in.mouse_enabled = enabled;
}

void BeginTextEntry(Engine& e) {
  e.input.text_entry_active = true;
  e.input.text_entry.clear();
  e.host->windows().SetTextInput(true);
}

void EndTextEntry(Engine& e) {
  e.input.text_entry_active = false;
  e.host->windows().SetTextInput(false);
}

std::string TakeTextEntry(Engine& e) {
  std::string s;
  s.swap(e.input.text_entry);
  return s;
}

}  // namespace vt
