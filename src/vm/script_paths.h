// Paths as scripts give them: the normalisation every command that names a layer, thread, sound
// channel or movie object applies, and the error for a missing path component.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/name_tree.h"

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

// The name tree's lookups as commands make them: a missing parent component is reported.
template <class R>
TreeNode<R>* ResolveParentPath(Engine& e, std::string_view path, TreeNode<R>* root) {
  std::string_view missing;
  TreeNode<R>* node = ResolveParentPath(root, path, &missing);
  if (!node) ReportMissingComponent(e, missing);
  return node;
}
template <class R>
TreeNode<R>* FindNode(Engine& e, TreeNode<R>* root, std::string_view path, int selector) {
  std::string_view missing;
  TreeNode<R>* node = FindNode(root, path, selector, &missing);
  // A view into `path` is never null: only a missing parent component sets it.
  if (!node && missing.data()) ReportMissingComponent(e, missing);
  return node;
}
template <class R>
TreeNode<R>* CreateNode(Engine& e, TreeNode<R>* root, std::string_view path, NodeKind kind, int64_t priority) {
  std::string_view missing;
  TreeNode<R>* node = CreateNode(root, path, kind, priority, &missing);
  if (!node && missing.data()) ReportMissingComponent(e, missing);
  return node;
}

}  // namespace vt
