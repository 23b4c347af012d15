// Paths as scripts give them: the normalisation every command that names a layer, thread, sound
// channel or movie object applies, and the error for a missing path component.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

struct Engine;

// Turns a script path into a canonical path relative to the tree root. `base` is the current
// directory (`current_layer_directory` for layers). Returns 1 when the path named a Group (the
// trailing '/' is dropped from `out`), 0 otherwise, -1 after reporting error kErrSpaceInPath for a
// component with a space (unless `allow_spaces`).
int8_t NormalizeLayerPath(Engine& e, std::string& out, std::string_view path, std::string_view base,
                          bool allow_spaces);

// Reports error kErrParentMissing naming the missing component (kept to 255 bytes).
void ReportMissingComponent(Engine& e, std::string_view component);

}  // namespace vt
