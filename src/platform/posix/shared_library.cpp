// Run-time libraries through the system's dynamic loader (dlopen). Symbols are bound when the
// library opens, so a library missing a function fails there and not in the middle of a call.
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace vt {
namespace {

class PosixLibrary : public SharedLibrary {
 public:
  explicit PosixLibrary(void* handle) : handle_(handle) {}
  ~PosixLibrary() override { dlclose(handle_); }
  void* Symbol(const char* name) const override { return dlsym(handle_, name); }

 private:
  void* handle_;
};

}  // namespace

std::unique_ptr<SharedLibrary> OpenSharedLibrary(const std::vector<std::string>& names, std::string& error) {
  error.clear();
  for (const std::string& name : names) {
    if (void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) return std::make_unique<PosixLibrary>(handle);
    if (error.empty()) {
      const char* why = dlerror();
      error = why ? why : name + ": cannot be loaded";
    }
  }
  if (names.empty()) error = "no library named";
  return nullptr;
}

}  // namespace vt
