// The input step of the frame (see input_frame.cpp).
#pragma once

namespace vt {

struct Engine;

// Hands the input script's events for the coming frame to HandleEvent, before it counts.
void DeliverScriptedInput(Engine& e);
// Poll, key table and cursor hiding, at the start of the frame's work.
void UpdateInput(Engine& e);

}  // namespace vt
