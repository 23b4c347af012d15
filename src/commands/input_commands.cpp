// INPUT_OPTIONS: switches keyboard input, joystick polling and mouse input on and off.
#include "commands/input_commands.h"

#include "core/engine.h"
#include "input/input.h"
#include "vm/command_args.h"
#include "vm/command_numbers.h"

namespace vt {

int InputOptionsCommand(Engine& e) {
  if (DecodeArguments(e, kCmdInputOptions) != 0) return -1;
  if (const ArgSlot* a = FindArg(e, 0)) e.input.keyboard_enabled = a->value != 0;
  if (const ArgSlot* a = FindArg(e, 1)) e.input.joystick_polling = a->value != 0;
  if (const ArgSlot* a = FindArg(e, 2)) SetMouseInput(e, a->value != 0);
  return 0;
}

}  // namespace vt
