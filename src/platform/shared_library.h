// A shared library opened at run time, for the heavy libraries a game may never need (the movie
// decoders, the desktop bus of the tray icon): they are loaded when first used, so a game
// without movies starts without them and runs where they are not installed. The POSIX
// implementation is src/platform/posix/shared_library.cpp; a port may instead open its own
// library files or hand out the symbols of libraries it links directly.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace vt {

class SharedLibrary {
 public:
  virtual ~SharedLibrary() = default;
  // The address of an exported function or object; null when the library has no such symbol.
  virtual void* Symbol(const char* name) const = 0;
};

// Opens the first of `names` (file names the system's loader searches for, most wanted first)
// that loads. Null when none does, with `error` naming the first name and the loader's reason.
// The library stays loaded while the object lives.
std::unique_ptr<SharedLibrary> OpenSharedLibrary(const std::vector<std::string>& names, std::string& error);

}  // namespace vt
