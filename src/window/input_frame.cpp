// The input step of each frame: the scripted events due by this frame go through the same
// handling as the window's own events, then the poll, the key table and the cursor hiding.
#include "window/input_frame.h"

#include "core/engine.h"
#include "input/input.h"
#include "input/input_script.h"
#include "window/main_window.h"

namespace vt {

void DeliverScriptedInput(Engine& e) {
  HostEvent ev;
  while (e.life.running && NextScriptedEvent(e, int64_t(e.windows.tick_count) + 1, ev)) HandleEvent(e, ev);
}

void UpdateInput(Engine& e) {
  PollInput(e);
  UpdateKeyTable(e);
  UpdateCursorHiding(e);
}

}  // namespace vt
