// Helpers shared by the files of the input folder only.
#pragma once

namespace vt {

struct Engine;
struct HostEvent;
struct InputState;

// Joystick events into the joystick slots' state (joysticks.cpp).
void NoteJoystickEvent(InputState& in, const HostEvent& ev);
// Appends the event to the recording when the run is recorded (input_record.cpp).
void RecordInputEvent(Engine& e, const HostEvent& ev);

}  // namespace vt
