// Name hashing and path splitting for the name trees.
#include "common/name_tree.h"

#include <vector>

#include "common/checksum.h"

namespace vt {

// Adler-32 starts from 0 here, and bit 31 is cleared so KindedNameHash can put the node kind
// there.
uint32_t NameHash(std::string_view name) {
  return Adler32(0, name.data(), name.size()) & ~kGroupHashBit;
}

SplitPathResult SplitLastComponent(std::string_view path) {
  // Stepping by NextCharLength keeps a double-byte character's trail byte from counting as a
  // separator.
  size_t last_slash = std::string_view::npos;
  for (size_t i = 0; i < path.size(); i += NextCharLength(path, i))
    if (path[i] == '/') last_slash = i;
  // With no '/', the parent is empty and the whole path is the last component; "a/b/c" splits into
  // "a/b" and "c".
  if (last_slash == std::string_view::npos) return {{}, path};
  return {path.substr(0, last_slash), path.substr(last_slash + 1)};
}

}  // namespace vt
