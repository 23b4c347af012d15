// SharedMemory as a named file mapping backed by the paging file. A mapping lives while a
// handle to it is open, so each object keeps its mapping's handle (by view address) until it
// goes; a section a crashed run left behind went with that run.
#include <windows.h>

#include <cstring>
#include <map>
#include <mutex>

#include "platform/shared_memory.h"
#include "platform/win32/wide_text.h"

namespace vt {
namespace {

std::mutex g_mutex;
std::map<const void*, HANDLE>& Mappings() {
  static std::map<const void*, HANDLE> m;
  return m;
}

// "/veltan-link-1000" becomes a name in the session's namespace (no backslash allowed after it).
std::wstring MappingName(const std::string& name) {
  std::wstring w = Widen(name);
  for (wchar_t& c : w)
    if (c == L'\\' || c == L'/') c = L'_';
  return L"Local\\veltan-shm" + w;
}

uint8_t* MapView(HANDLE mapping, size_t size) {
  void* p = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size);
  if (!p) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  Mappings()[p] = mapping;
  return static_cast<uint8_t*>(p);
}

}  // namespace

SharedMemory::~SharedMemory() {
  if (!data_) return;
  UnmapViewOfFile(data_);
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Mappings().find(data_);
  if (it != Mappings().end()) {
    CloseHandle(it->second);
    Mappings().erase(it);
  }
}

bool SharedMemory::Create(const std::string& name, size_t size) {
  if (data_ || size == 0) return false;
  const uint64_t s = size;
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, DWORD(s >> 32), DWORD(s),
                                      MappingName(name).c_str());
  if (!mapping) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    // Another live process made it: a new section must be ours alone.
    CloseHandle(mapping);
    return false;
  }
  uint8_t* p = MapView(mapping, size);
  if (!p) {
    CloseHandle(mapping);
    return false;
  }
  name_ = name;
  owner_ = true;
  data_ = p;
  size_ = size;
  std::memset(data_, 0, size_);  // pages of a new mapping are zero already; this states it
  return true;
}

bool SharedMemory::Open(const std::string& name, size_t size) {
  if (data_ || size == 0) return false;
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, MappingName(name).c_str());
  if (!mapping) return false;
  // A view larger than the section fails to map, so a short section is refused here.
  uint8_t* p = MapView(mapping, size);
  if (!p) {
    CloseHandle(mapping);
    return false;
  }
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(p, &info, sizeof info) == 0 || info.RegionSize < size) {
    UnmapViewOfFile(p);
    std::lock_guard<std::mutex> lock(g_mutex);
    Mappings().erase(p);
    CloseHandle(mapping);
    return false;
  }
  name_ = name;
  data_ = p;
  size_ = size;
  return true;
}

}  // namespace vt
