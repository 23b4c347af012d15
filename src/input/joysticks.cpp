// Joysticks: start-up detection through the host, and the host's joystick events (device
// added or removed, axis moved, button pressed or released) into the per-slot positions the
// key table reads. Devices that arrive later take a free slot too, so hot-plugging works.
#include <algorithm>

#include "core/engine.h"
#include "input/input.h"
#include "input/input_internal.h"
#include "platform/host.h"

namespace vt {

int InitJoysticks(Engine& e) {
  const int found = std::clamp(e.host->windows().OpenJoysticks(), 0, kMaxJoysticks);
  e.input.joystick_count = std::max(e.input.joystick_count, found);
  return found > 0 ? 1 : 0;
}

void NoteJoystickEvent(InputState& in, const HostEvent& ev) {
  if (ev.joystick < 0 || ev.joystick >= kMaxJoysticks) return;
  JoystickInput& j = in.joysticks[ev.joystick];
  if (ev.type == HostEvent::Type::JoystickRemoved) {
    j = JoystickInput{};
    return;
  }
  // Any event of a slot means a device is there (an input script need not announce it).
  if (!j.present) {
    j = JoystickInput{};
    j.present = true;
    in.joystick_count = std::max(in.joystick_count, ev.joystick + 1);
  }
  switch (ev.type) {
    case HostEvent::Type::JoystickAxis: {
      const uint16_t v = uint16_t(std::clamp(ev.value, 0, 0xFFFF));
      if (ev.axis == 0) j.x = v;
      if (ev.axis == 1) j.y = v;
      break;
    }
    case HostEvent::Type::JoystickButton:
      if (ev.button >= 0 && ev.button < 32) {
        const uint32_t bit = uint32_t(1) << ev.button;
        j.buttons = ev.pressed ? (j.buttons | bit) : (j.buttons & ~bit);
      }
      break;
    default:
      break;
  }
}

}  // namespace vt
