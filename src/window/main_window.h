// The main window: creation, the translation of host events into the requests scripts read,
// the close confirmation, and the frame step with its pacing.
#pragma once
#include <cstdint>

namespace vt {

struct Engine;
struct HostEvent;
struct FrameClock;

// Creates the main window hidden, centred in the work area. 1 on success, 0 on failure.
int CreateMainWindow(Engine& e);
// Sets the quit flag, close mode 2, and closes the main window (ends the main loop).
void RequestQuit(Engine& e);
// Handles every pending host event.
void PumpEvents(Engine& e);
void HandleEvent(Engine& e, const HostEvent& ev);
// Pauses script execution while the main window is inactive (when scripts asked for that), and
// moves the play clocks past the pause when it ends.
void UpdateInactivePause(Engine& e);
// Handler table 0: waits while scripts are paused, then runs the instruction's own handler.
int StepPausedInstruction(Engine& e);
// One frame: input, scripts, composition, pacing, presentation. Non-zero: the run must end.
int FrameTick(Engine& e);
// Waits for the next frame time; returns 1 when the next frame may be skipped.
int PaceFrame(Engine& e);
// The pacing arithmetic alone: given the clock and now, how long to sleep and whether to skip.
struct PaceResult {
  uint32_t sleep_ms = 0;
  int skip = 0;
};
PaceResult PaceStep(FrameClock& clock, uint32_t now);

}  // namespace vt
