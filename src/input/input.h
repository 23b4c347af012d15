// The input subsystem's entry points: host events into the device state, the per-frame poll
// and key-table update, joysticks, the cursor in logical coordinates and its hiding, and text
// entry. Readers of the key table only need input_state.h.
#pragma once
#include <cstdint>
#include <string>

#include "input/input_state.h"

namespace vt {

struct Engine;
struct HostEvent;

// ---- Once per frame, at the start of FrameTick, in this order.
// Takes the key snapshot of the active window (or releases everything when no window is
// active) and maps the cursor into each window's logical coordinates with its outside flags.
void PollInput(Engine& e);
// Runs the state machine over the mouse, keyboard and joystick slots.
void UpdateKeyTable(Engine& e);
// Arms, fires and cancels the cursor hiding of the main window, then carries out pending
// show and hide requests.
void UpdateCursorHiding(Engine& e);

// One slot's state machine step from its down bit.
void StepKeySlot(KeySlot& slot);
// The 117 keyboard codes the key table follows.
extern const uint8_t kPolledKeys[117];

// ---- Host events. Every event the main window handles passes here first: keys, buttons,
// movement, joysticks and typed text update the device state; the event is recorded when the
// run is recorded.
void NoteInputEvent(Engine& e, const HostEvent& ev);
// Records an event the menus took (it reaches no device state) when the run is recorded.
void RecordTakenEvent(Engine& e, const HostEvent& ev);

// ---- Joysticks.
// Asks the host for joysticks at start-up. 1 when some are present, else 0 (devices plugged in
// later still arrive and are used).
int InitJoysticks(Engine& e);

// ---- The cursor.
// Where the main window shows its logical screen: the picture's offset and size in client
// pixels, and the client size (letterbox borders included).
struct PictureArea {
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t client_width = 0, client_height = 0;
};
PictureArea MainPictureArea(Engine& e);
// Client pixels to logical coordinates and back; the way back gives the first client pixel
// that maps to the logical position, so a round trip returns the same logical position.
void ClientToLogical(const PictureArea& a, int32_t logical_w, int32_t logical_h, int32_t cx, int32_t cy,
                     int32_t& x, int32_t& y);
void LogicalToClient(const PictureArea& a, int32_t logical_w, int32_t logical_h, int32_t x, int32_t y,
                     int32_t& cx, int32_t& cy);
// INPUT_OPTIONS' mouse switch: turning mouse input off hides the cursor, on shows it.
void SetMouseInput(Engine& e, bool enabled);

// ---- Text entry through the input method (the text-input dialog uses it).
void BeginTextEntry(Engine& e);
void EndTextEntry(Engine& e);
// The text typed since the last call (CP932), emptied by the call.
std::string TakeTextEntry(Engine& e);

}  // namespace vt
