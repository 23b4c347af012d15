// The thread tree's shape and lifetime: the root, the base Group and "SYSTEM" made at start-up,
// thread records attached to nodes, and nodes unlinked while threads run, freed afterwards.
#pragma once
#include <cstdint>
#include <string_view>

#include "vm/vm_state.h"

namespace vt {

// Builds the root (with its own record), the Group named by the thread base path and the Leaf
// "SYSTEM" (is_system), both at priority 100. Returns the "SYSTEM" node.
ThreadNode* CreateThreadTree(Engine& e);
// A new Leaf thread at a canonical path with a fresh record; null after reporting.
ThreadNode* CreateThreadNode(Engine& e, std::string_view path, int64_t priority);
// Unlinks a node (its thread ends); the node and its subtree are freed after the pass.
void RetireThreadNode(Engine& e, ThreadNode* node);
// Frees the nodes retired during the last scheduling passes.
void ReleaseRetiredThreads(Engine& e);

}  // namespace vt
