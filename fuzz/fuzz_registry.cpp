// Fuzz target: the registry-export files a game or its installer leaves for REGISTRY_READ.
// Every file is parsed on top of a store that already holds a key, then looked up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "resources/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt::RegistryStore store;
  const std::string base = "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\A]\n\"x\"=\"1\"\n";
  vt::ParseRegistryFile(reinterpret_cast<const uint8_t*>(base.data()), base.size(), store);
  vt::ParseRegistryFile(data, size, store);
  std::string value;
  vt::LookupRegistryValue(store, "HKEY_CURRENT_USER\\Software\\A", "x", value);
  vt::LookupRegistryValue(store, "HKEY_CURRENT_USER\\Software\\A", "", value);
  for (const auto& [key, values] : store.keys)
    for (const auto& [name, bytes] : values) vt::LookupRegistryValue(store, key, name, value);
  return 0;
}
