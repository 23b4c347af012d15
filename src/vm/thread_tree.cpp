// The thread tree's shape, its records and the deferred freeing of ended threads.
#include "vm/thread_tree.h"

#include <new>

#include "core/engine.h"
#include "core/error_codes.h"
#include "vm/script_paths.h"

namespace vt {
namespace {

// Installed as the tree's release hook: frees the node's record and clears the pointer.
void ReleaseRecord(Engine*, ThreadNode* node) {
  delete node->record;
  node->record = nullptr;
}

// Reports out-of-memory itself, so callers only pass the null on.
ScriptThread* NewRecord(Engine& e) {
  auto* t = new (std::nothrow) ScriptThread;
  if (!t) ReportScriptError(e, kErrOutOfMemory, true);
  return t;
}

}  // namespace

// Clearing drops any earlier tree; the hook is set before nodes are made so every later free
// releases records.
ThreadNode* CreateThreadTree(Engine& e) {
  ThreadTree& tree = e.vm.threads;
  tree.Clear(&e);
  tree.release = ReleaseRecord;
  ThreadNode* root = MakeRoot(tree);
  root->record = NewRecord(e);
  ThreadNode* base = CreateNode(e, root, e.vm.thread_base_path, NodeKind::Group, 100);
  ThreadNode* sys = CreateNode(e, root, kSystemThreadName, NodeKind::Leaf, 100);
  if (!root->record || !base || !sys) return nullptr;
  base->record = NewRecord(e);
  sys->record = NewRecord(e);
  if (!base->record || !sys->record) return nullptr;
  sys->record->is_system = 1;
  return sys;
}

ThreadNode* CreateThreadNode(Engine& e, std::string_view path, int64_t priority) {
  ThreadNode* n = CreateNode(e, e.vm.threads.root, path, NodeKind::Leaf, priority);
  if (!n) return nullptr;
  n->record = NewRecord(e);
  if (!n->record) {
    // A node left without a record is taken out of the tree and freed at once.
    UnlinkNode(n);
    delete n;
    return nullptr;
  }
  return n;
}

void RetireThreadNode(Engine& e, ThreadNode* node) {
  // Null and the root are ignored; clearing parent makes retiring the same node again a no-op.
  if (!node || !node->parent) return;
  UnlinkNode(node);
  node->parent = nullptr;
  e.vm.retired.push_back(node);
}

void ReleaseRetiredThreads(Engine& e) {
  VmState& vm = e.vm;
  if (vm.retired.empty()) return;
  // The current thread may be among them (or below one of them).
  vm.current_node = nullptr;
  vm.current = nullptr;
  for (ThreadNode* n : vm.retired) {
    DestroySubtree(&e, vm.threads, n);
    if (vm.threads.release) vm.threads.release(&e, n);
    delete n;
  }
  vm.retired.clear();
}

}  // namespace vt
