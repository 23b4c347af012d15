// Run-time libraries through the system's loader (LoadLibraryExW). Only the system's own folder
// and the program's are searched for a bare name, never the working folder, so a game folder
// cannot slip in a library of the same name.
#include "platform/shared_library.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace vt {
namespace {

class Win32Library : public SharedLibrary {
 public:
  explicit Win32Library(HMODULE module) : module_(module) {}
  ~Win32Library() override { FreeLibrary(module_); }
  void* Symbol(const char* name) const override {
    return reinterpret_cast<void*>(GetProcAddress(module_, name));
  }

 private:
  HMODULE module_;
};

std::string Reason(const std::string& name, DWORD code) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string why = text ? Narrow(text) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' ')) why.pop_back();
  return name + ": " + why;
}

}  // namespace

std::unique_ptr<SharedLibrary> OpenSharedLibrary(const std::vector<std::string>& names, std::string& error) {
  error.clear();
  for (const std::string& name : names) {
    const DWORD search = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
    if (HMODULE module = LoadLibraryExW(Widen(name).c_str(), nullptr, search))
      return std::make_unique<Win32Library>(module);
    if (error.empty()) error = Reason(name, GetLastError());
  }
  if (names.empty()) error = "no library named";
  return nullptr;
}

}  // namespace vt
