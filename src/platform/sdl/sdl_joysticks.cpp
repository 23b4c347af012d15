// SDL joystick devices into the host's joystick events.
#include "platform/sdl/sdl_joysticks.h"

#include <cstdlib>

namespace vt {
namespace {

// A raw value whose magnitude is below this reads as exactly centred (0x7FFF).
constexpr int kDeadZone = 8000;  // of 32767

}  // namespace

// Inside the dead zone the result is centre; outside, each side is scaled separately so both ends
// reach the range limits, e.g. -32768 gives 0, 32767 gives 0xFFFF and 16000 gives 0x7FFF + 16000 =
// 48767.
int SdlJoysticks::AxisValue(int v) {
  if (std::abs(v) < kDeadZone) return 0x7FFF;
  if (v < 0) return 0x7FFF + (v * 0x7FFF) / 32768;  // -32768 -> 0
  return 0x7FFF + (v * 0x8000) / 32767;             // 32767 -> 0xFFFF
}

// The subsystem starts only once; if it fails, nothing is open and 0 is returned. A negative count
// from SDL reads as 0, and more than 16 devices read as 16.
int SdlJoysticks::Open() {
  if (!open_) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
    open_ = true;
  }
  // The devices present now arrive as device-added events with the next poll.
  const int n = SDL_NumJoysticks();
  return n < 0 ? 0 : n > 16 ? 16 : n;
}

// Every slot is released and reset to a centred, empty pad, and undelivered events are dropped.
// The subsystem is shut down only if Open started it.
void SdlJoysticks::Close() {
  for (Pad& p : pads_) {
    if (p.joystick) SDL_JoystickClose(p.joystick);
    p = Pad{};
  }
  if (open_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  open_ = false;
  pending_.clear();
}

// Only occupied slots match, so a freed slot's leftover id is never found.
int SdlJoysticks::SlotOf(SDL_JoystickID id) const {
  for (int i = 0; i < 16; ++i)
    if (pads_[i].joystick && pads_[i].id == id) return i;
  return -1;
}

// An instance id that already has a slot is skipped, so a repeated device-added event opens
// nothing twice.
void SdlJoysticks::Added(int device_index) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  if (id < 0 || SlotOf(id) >= 0) return;  // already open
  int slot = 0;
  while (slot < 16 && pads_[slot].joystick) ++slot;
  if (slot == 16) return;  // more than 16 devices: the rest are not used
  SDL_Joystick* j = SDL_JoystickOpen(device_index);
  if (!j) return;
  // The pad starts from centred axes so that no earlier device's state is reported.
  pads_[slot] = Pad{};
  pads_[slot].joystick = j;
  pads_[slot].id = SDL_JoystickInstanceID(j);
  HostEvent ev;
  ev.type = HostEvent::Type::JoystickAdded;
  ev.joystick = slot;
  pending_.push_back(ev);
}

// Ids that never got a slot, such as devices beyond the sixteenth, are ignored.
void SdlJoysticks::Removed(SDL_JoystickID id) {
  const int slot = SlotOf(id);
  if (slot < 0) return;
  SDL_JoystickClose(pads_[slot].joystick);
  pads_[slot] = Pad{};
  HostEvent ev;
  ev.type = HostEvent::Type::JoystickRemoved;
  ev.joystick = slot;
  pending_.push_back(ev);
}

// A pushed hat wins over the stick on its axis; an event goes out when the result changed.
void SdlJoysticks::Report(int slot, int axis) {
  Pad& p = pads_[slot];
  // For example, with the hat pushed left (0) and the stick at 48767, the value reported is 0.
  const int v = p.hat[axis] != 0x7FFF ? p.hat[axis] : p.stick[axis];
  // Repeats are suppressed, so a stick moving inside the dead zone sends nothing.
  if (v == p.reported[axis]) return;
  p.reported[axis] = v;
  HostEvent ev;
  ev.type = HostEvent::Type::JoystickAxis;
  ev.joystick = slot;
  ev.axis = axis;
  ev.value = v;
  pending_.push_back(ev);
}

void SdlJoysticks::Translate(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_JOYDEVICEADDED: Added(ev.jdevice.which); return;
    case SDL_JOYDEVICEREMOVED: Removed(ev.jdevice.which); return;
    case SDL_JOYAXISMOTION: {
      const int slot = SlotOf(ev.jaxis.which);
      // Only the first two axes (X and Y) are used.
      if (slot < 0 || ev.jaxis.axis > 1) return;
      pads_[slot].stick[ev.jaxis.axis] = AxisValue(ev.jaxis.value);
      Report(slot, ev.jaxis.axis);
      return;
    }
    case SDL_JOYHATMOTION: {
      const int slot = SlotOf(ev.jhat.which);
      if (slot < 0 || ev.jhat.hat != 0) return;
      const Uint8 h = ev.jhat.value;
      // If both opposing bits are set, left and up win.
      pads_[slot].hat[0] = (h & SDL_HAT_LEFT) ? 0 : (h & SDL_HAT_RIGHT) ? 0xFFFF : 0x7FFF;
      pads_[slot].hat[1] = (h & SDL_HAT_UP) ? 0 : (h & SDL_HAT_DOWN) ? 0xFFFF : 0x7FFF;
      // One hat event can change both axes, so both are checked.
      Report(slot, 0);
      Report(slot, 1);
      return;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
      const int slot = SlotOf(ev.jbutton.which);
      // Buttons from 32 upward have no bit in the engine's button set.
      if (slot < 0 || ev.jbutton.button >= 32) return;
      HostEvent out;
      out.type = HostEvent::Type::JoystickButton;
      out.joystick = slot;
      out.button = ev.jbutton.button;
      out.pressed = ev.type == SDL_JOYBUTTONDOWN;
      pending_.push_back(out);
      return;
    }
    default:
      return;
  }
}

// Events come out in the order they were queued.
bool SdlJoysticks::TakeEvent(HostEvent& out) {
  if (pending_.empty()) return false;
  out = std::move(pending_.front());
  pending_.pop_front();
  return true;
}

}  // namespace vt
