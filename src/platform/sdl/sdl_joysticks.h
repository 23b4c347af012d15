// Joysticks through SDL's joystick API: each device takes the lowest free of 16 slots when it
// arrives (at start-up or plugged in later) and frees it when it goes; its first two axes and
// its first hat become X and Y in the engine's 0..0xFFFF range (centre 0x7FFF), its first 32
// buttons the button bits.
#pragma once
#include <SDL.h>

#include <deque>

#include "platform/host.h"

namespace vt {

class SdlJoysticks {
 public:
  // Starts SDL's joystick support; the number of devices present (at most 16).
  int Open();
  // Turns one SDL joystick event into host events (none, one or two).
  void Translate(const SDL_Event& ev);
  // The next translated event; false when none is waiting.
  bool TakeEvent(HostEvent& out);
  void Close();

  // The engine's axis value for an SDL axis value: a small dead zone around the centre reads
  // as centred, since a resting stick is never exactly still.
  static int AxisValue(int sdl_value);

 private:
  struct Pad {
    SDL_Joystick* joystick = nullptr;
    SDL_JoystickID id = -1;
    int stick[2] = {0x7FFF, 0x7FFF};
    int hat[2] = {0x7FFF, 0x7FFF};
    int reported[2] = {0x7FFF, 0x7FFF};
  };
  Pad pads_[16];
  bool open_ = false;
  std::deque<HostEvent> pending_;

  int SlotOf(SDL_JoystickID id) const;
  void Added(int device_index);
  void Removed(SDL_JoystickID id);
  void Report(int slot, int axis);
};

}  // namespace vt
