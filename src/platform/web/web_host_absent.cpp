// The window host of a browser build made without SDL2 (a dependency build still missing it):
// none, so the page can only run games on the virtual clock (?frames=N, --headless).
#include "platform/host.h"

namespace vt {

std::unique_ptr<Host> CreateSdlHost() { return nullptr; }

}  // namespace vt
