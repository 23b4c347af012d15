// The browser build's window host. The browser host (canvas, input and audio through SDL2, the
// frame step in the browser's main loop) does not exist yet: the page always runs the engine
// with --headless, and a run without it reports that no display can be opened.
#include "platform/host.h"

namespace vt {

std::unique_ptr<Host> CreateSdlHost() { return nullptr; }

}  // namespace vt
