// Placeholder until the pack archive reader lands: no archives, nothing found.
#include "resources/pack_directory.h"
#include "resources/resource.h"

namespace vt {

int BuildPackDirectory(Engine&) { return 0; }
int FindPackEntry(Engine&, const std::string&, ResourceFile&, bool) { return 0; }
int ReadPackEntry(Engine&, ResourceFile&, const std::string&, bool) { return -3; }

}  // namespace vt
