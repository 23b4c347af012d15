// Loads libdbus-1 (its interface has kept major version 3 for its whole stable life) and binds
// the tray icon's functions, once per process; the library stays loaded to the end.
#include "platform/dbus/dbus_library.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/shared_library.h"

namespace vt {
namespace {

struct Loaded {
  DbusLibrary functions;
  std::unique_ptr<SharedLibrary> library;
  std::string error;
  bool ok = false;
};

void Load(Loaded& l) {
#if defined(_WIN32)
  const std::vector<std::string> names = {"libdbus-1-3.dll", "dbus-1-3.dll"};
#elif defined(__APPLE__)
  const std::vector<std::string> names = {"libdbus-1.3.dylib"};
#else
  const std::vector<std::string> names = {"libdbus-1.so.3"};
#endif
  std::string why;
  l.library = OpenSharedLibrary(names, why);
  if (!l.library) {
    l.error = "the tray icon needs the D-Bus library " + names.front() + ", which cannot be loaded (" + why + ")";
    return;
  }
#define VT_DBUS_BIND(name)                                                                \
  l.functions.name = reinterpret_cast<decltype(&::name)>(l.library->Symbol(#name));      \
  if (!l.functions.name) {                                                                \
    l.error = "the D-Bus library " + names.front() + " lacks " #name;                     \
    return;                                                                               \
  }
  VT_DBUS_FUNCTIONS(VT_DBUS_BIND)
#undef VT_DBUS_BIND
  l.ok = true;
}

}  // namespace

const DbusLibrary* LoadDbus(std::string& error) {
  static Loaded* loaded = new Loaded;  // kept to the end of the process: icons may outlive statics
  static std::once_flag once;
  std::call_once(once, [] { Load(*loaded); });
  if (!loaded->ok) {
    error = loaded->error;
    return nullptr;
  }
  return &loaded->functions;
}

}  // namespace vt
