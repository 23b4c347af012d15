// Whether the port can start threads of its own. The browser build runs without
// SharedArrayBuffer, so it has one thread: the sound ticks, the composition and the script
// machine then all run in the frame step, as they do in headless runs.
#pragma once

namespace vt {

#ifdef __EMSCRIPTEN__
inline constexpr bool kHostHasThreads = false;
#else
inline constexpr bool kHostHasThreads = true;
#endif

}  // namespace vt
