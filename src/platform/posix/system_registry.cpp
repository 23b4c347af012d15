// POSIX systems keep no registry: every read misses, and the game's registry.reg files answer.
#include "platform/system_registry.h"

namespace vt {

bool ReadSystemRegistryValue(std::string_view, std::string_view, std::string&) { return false; }

}  // namespace vt
