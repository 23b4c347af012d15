// The system's own registry, where the system has one (Windows): REGISTRY_READ asks it before
// the game's registry.reg files. Elsewhere there is none and every read misses. Keys and names
// are CP932, as scripts write them; no system type here.
#pragma once
#include <string>
#include <string_view>

namespace vt {

// Reads value `name` ("" the default value) of `key` ("HKEY_CURRENT_USER\Software\..." or the
// short root names HKCU, HKLM, HKCR, HKU). On success `data` holds the bytes the system's
// narrow-character read gives: a string in CP932 without its terminator, a DWORD as four
// little-endian bytes, anything else as stored. False when the key or value is absent.
bool ReadSystemRegistryValue(std::string_view key, std::string_view name, std::string& data);

}  // namespace vt
