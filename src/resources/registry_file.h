// The engine's own read-only key store, standing in for the system registry scripts read with
// REGISTRY_READ: text files in the registry-export format ("REGEDIT4" or "Windows Registry
// Editor Version 5.00"), one shipped in the game folder and one in the user's configuration
// folder, which is read second so that what an installer or the author wrote there wins.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace vt {

struct Engine;

struct RegistryStore {
  bool loaded = false;
  // Key path (CP932, ASCII letters lower-cased, no trailing "\") -> value name (lower-cased,
  // "" for the default value) -> the value's bytes as the system would return them: a string
  // without its terminator, a DWORD as four little-endian bytes, binary data as it is.
  std::map<std::string, std::map<std::string, std::string>> keys;
};

// Largest file read (a registry export of a game is a few lines).
inline constexpr uint64_t kMaxRegistryFileSize = 4u << 20;

// The file names: "registry.reg" in the game folder and in "$XDG_CONFIG_HOME/veltan/".
inline constexpr char kRegistryFileName[] = "registry.reg";

// Adds the keys and values of one export file to `store` (later files override and may delete
// with "[-KEY]" and "NAME"=-). False, leaving `store` unchanged, when the data is not a
// registry export (no header line).
bool ParseRegistryFile(const uint8_t* data, size_t size, RegistryStore& store);

// True when `key` starts with one of the root key names ("HKEY_CURRENT_USER\" and the like).
bool IsRegistryRootPath(std::string_view key);

// Reads both files on first use.
void EnsureRegistryLoaded(Engine& e);

// The value `name` of key `key` (both as scripts write them); false when either is missing.
bool LookupRegistryValue(const RegistryStore& store, std::string_view key, std::string_view name,
                         std::string& data);

}  // namespace vt
