// Handlers of the input commands.
#pragma once

namespace vt {

struct Engine;

int InputOptionsCommand(Engine& e);

}  // namespace vt
