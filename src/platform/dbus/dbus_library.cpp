// Loads libdbus-1 (its interface has kept major version 3 for its whole stable life) and binds
// the tray icon's functions, once per process (loaded_once.h).
#include "platform/dbus/dbus_library.h"

#include "platform/loaded_once.h"

namespace vt {
namespace {

// Fills `l`. On success it keeps the opened library in l.libraries, binds every function
// VT_DBUS_FUNCTIONS lists and sets ok. The first failure writes `error` and returns before ok is
// set.
void Load(LoadedLibraries<DbusLibrary>& l) {
#if defined(_WIN32)
  const std::vector<std::string> names = {"libdbus-1-3.dll", "dbus-1-3.dll"};
#elif defined(__APPLE__)
  const std::vector<std::string> names = {"libdbus-1.3.dylib"};
#else
  const std::vector<std::string> names = {"libdbus-1.so.3"};
#endif
  std::string why;
  // Each platform candidate name is tried, and `why` receives the loader's reason. The messages
  // below quote only the first name.
  std::unique_ptr<SharedLibrary> library = OpenSharedLibrary(names, why);
  if (!library) {
    l.error = "the tray icon needs the D-Bus library " + names.front() + ", which cannot be loaded (" + why + ")";
    return;
  }
  // The reference points at the SharedLibrary object itself, not at the unique_ptr, so it stays
  // valid after the pointer is moved into l.libraries.
  const SharedLibrary& bus = *library;
  l.libraries.push_back(std::move(library));
// Each symbol is cast to the exact pointer type of its declaration in dbus.h. Binding stops at the
// first name the library lacks, and the error names it.
#define VT_DBUS_BIND(name)                                                                \
  l.functions.name = reinterpret_cast<decltype(&::name)>(bus.Symbol(#name));             \
  if (!l.functions.name) {                                                                \
    l.error = "the D-Bus library " + names.front() + " lacks " #name;                     \
    return;                                                                               \
  }
  VT_DBUS_FUNCTIONS(VT_DBUS_BIND)
#undef VT_DBUS_BIND
  l.ok = true;
}

}  // namespace

const DbusLibrary* LoadDbus(std::string& error) { return LoadOnce(Load, error); }

}  // namespace vt
