// Functions bound from libraries opened at run time (shared_library.h), loaded once per process
// on first use: the movie decoder's FFmpeg, the tray icon's D-Bus. The libraries are never
// unloaded, since decoder threads and icons may still hold their objects at exit, and a failed
// load gives the same error to every later caller.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/shared_library.h"

namespace vt {

template <class Functions>
struct LoadedLibraries {
  Functions functions;
  std::vector<std::unique_ptr<SharedLibrary>> libraries;
  std::string error;  // why the functions cannot be had, when ok is false
  bool ok = false;
};

// Runs `load` on the first call (one per Functions type); the functions, or null with `error`.
template <class Functions>
const Functions* LoadOnce(void (*load)(LoadedLibraries<Functions>&), std::string& error) {
  static auto* loaded = new LoadedLibraries<Functions>;  // kept to the end of the process
  static std::once_flag once;
  std::call_once(once, [load] { load(*loaded); });
  if (!loaded->ok) {
    error = loaded->error;
    return nullptr;
  }
  return &loaded->functions;
}

}  // namespace vt
