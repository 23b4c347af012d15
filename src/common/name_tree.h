// The node machinery shared by the four name trees (layers, script threads, sound channels,
// movie objects): nodes named by one path component, kept among their siblings in ascending
// priority order, addressed by canonical slash-separated CP932 paths.
//
// A tree is generic over the record its nodes carry. The tree owns its nodes; what happens to a
// node's record when the node is destroyed is the tree owner's choice (the `release` hook), so
// the layer tree can count shared records while the thread tree hands threads back to the VM.
//
// Paths given to the lookup and creation functions are canonical: made by NormalizeLayerPath (vm/script_paths.h),
// without a trailing '/', components separated by exactly one '/'. A lookup that stops at a
// missing parent component hands that component back through `missing`; the script machine's
// overloads taking `Engine&` (vm/script_paths.h) turn it into the engine's error.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

struct Engine;

enum class NodeKind : uint8_t { Leaf = 0, Group = 1 };

// Bit 31 of a stored name hash holds the node kind.
constexpr uint32_t kGroupHashBit = 0x80000000u;

// The low 31 bits of Adler-32 started from 0 over the name bytes.
uint32_t NameHash(std::string_view name);
inline uint32_t KindedNameHash(std::string_view name, NodeKind kind) {
  return NameHash(name) | (kind == NodeKind::Group ? kGroupHashBit : 0u);
}

// Splits a canonical path at its last '/' (CP932 aware): the parent part and the last component.
struct SplitPathResult {
  std::string_view parent;  // empty when the path has a single component
  std::string_view last;
};
SplitPathResult SplitLastComponent(std::string_view path);
// Calls f(component) for every component but the last; stops and returns false when f does.
template <class F>
bool ForEachParentComponent(std::string_view path, F&& f);

template <class Record>
struct TreeNode {
  TreeNode* first_child = nullptr;  // lowest priority
  TreeNode* last_child = nullptr;   // highest priority
  TreeNode* prev = nullptr;
  TreeNode* next = nullptr;
  TreeNode* parent = nullptr;       // null only for a root
  std::string name;
  uint32_t name_hash = 0;           // NameHash | kind in bit 31
  int32_t child_count = 0;
  int64_t priority = 0;
  NodeKind kind = NodeKind::Leaf;
  Record* record = nullptr;

  int32_t name_length() const { return int32_t(name.size()); }
  bool is_group() const { return kind == NodeKind::Group; }
};

// A tree: its root and the hook that runs as each node is destroyed, before it is unlinked, to
// let go of its record (and of anything else that points at the node).
template <class Record>
struct NameTree {
  using Node = TreeNode<Record>;
  using ReleaseNode = void (*)(Engine* e, Node* node);

  NameTree() = default;
  NameTree(const NameTree&) = delete;
  NameTree& operator=(const NameTree&) = delete;
  ~NameTree() { Clear(nullptr); }

  // Destroys every node and the root (each goes through `release`).
  void Clear(Engine* e);

  Node* root = nullptr;
  ReleaseNode release = nullptr;
};

// ---- Linking ----------------------------------------------------------------------------------

// Sets the parent and inserts before the first child of greater priority, so a node goes after
// every sibling of equal priority (later insertions draw on top).
template <class R>
void InsertChild(TreeNode<R>* parent, TreeNode<R>* node, int64_t priority) {
  node->parent = parent;
  node->priority = priority;
  TreeNode<R>* at = parent->first_child;
  while (at && at->priority <= priority) at = at->next;
  if (!at) {
    node->prev = parent->last_child;
    node->next = nullptr;
    if (parent->last_child) parent->last_child->next = node;
    else parent->first_child = node;
    parent->last_child = node;
  } else {
    node->next = at;
    node->prev = at->prev;
    if (at->prev) at->prev->next = node;
    else parent->first_child = node;
    at->prev = node;
  }
  ++parent->child_count;
}

// Takes the node out of its parent's list. The node's own links are left as they were.
template <class R>
void UnlinkNode(TreeNode<R>* node) {
  TreeNode<R>* parent = node->parent;
  if (!parent) return;
  if (parent->child_count == 1) {
    parent->first_child = parent->last_child = nullptr;
  } else {
    if (node->prev) node->prev->next = node->next;
    else parent->first_child = node->next;
    if (node->next) node->next->prev = node->prev;
    else parent->last_child = node->prev;
  }
  --parent->child_count;
}

// 1 when re-inserted, 0 when the node or its parent is null.
template <class R>
int ChangePriority(TreeNode<R>* node, int64_t priority) {
  if (!node || !node->parent) return 0;
  UnlinkNode(node);
  InsertChild(node->parent, node, priority);
  return 1;
}

template <class R>
void SwapPriorities(TreeNode<R>* a, TreeNode<R>* b) {
  int64_t pa = a->priority, pb = b->priority;
  ChangePriority(a, pb);
  ChangePriority(b, pa);
}

// ---- Lookup -----------------------------------------------------------------------------------

// The first Group child named `name`; the hash is compared before any name byte.
template <class R>
TreeNode<R>* FindChildByName(TreeNode<R>* parent, std::string_view name) {
  uint32_t h = NameHash(name) | kGroupHashBit;
  for (TreeNode<R>* c = parent->first_child; c; c = c->next)
    if (c->name_hash == h && c->name == name) return c;
  return nullptr;
}

// The node named by every component before the last, or null when one is missing; then
// `*missing` (when given) is that component, a view into `path`.
template <class R>
TreeNode<R>* ResolveParentPath(TreeNode<R>* root, std::string_view path, std::string_view* missing = nullptr) {
  TreeNode<R>* at = root;
  bool ok = ForEachParentComponent(path, [&](std::string_view comp) {
    TreeNode<R>* child = FindChildByName(at, comp);
    if (!child) {
      if (missing) *missing = comp;
      return false;
    }
    at = child;
    return true;
  });
  return ok ? at : nullptr;
}

// Which kinds FindNode accepts for the last component.
enum NodeSelector : int { kSelectLeaf = 0, kSelectGroup = 1, kSelectAny = 2 };

// The first child of the resolved parent named like the last component, of the selected kind.
// A missing parent component is handed back through `missing` as ResolveParentPath does; a
// missing last component leaves `missing` untouched.
template <class R>
TreeNode<R>* FindNode(TreeNode<R>* root, std::string_view path, int selector, std::string_view* missing = nullptr) {
  TreeNode<R>* parent = ResolveParentPath(root, path, missing);
  if (!parent) return nullptr;
  std::string_view last = SplitLastComponent(path).last;
  uint32_t h = NameHash(last);
  for (TreeNode<R>* c = parent->first_child; c; c = c->next) {
    bool hash_ok = selector == kSelectLeaf    ? c->name_hash == h
                   : selector == kSelectGroup ? c->name_hash == (h | kGroupHashBit)
                                              : (c->name_hash & ~kGroupHashBit) == h;
    if (hash_ok && c->name == last) return c;
  }
  return nullptr;
}

// ---- Creation and destruction ------------------------------------------------------------------

// A new node under the parent the path names; its record stays null for the caller to attach.
// Null when a parent component is missing (handed back through `missing`).
template <class R>
TreeNode<R>* CreateNode(TreeNode<R>* root, std::string_view path, NodeKind kind, int64_t priority,
                        std::string_view* missing = nullptr) {
  TreeNode<R>* parent = ResolveParentPath(root, path, missing);
  if (!parent) return nullptr;
  auto* node = new TreeNode<R>;
  node->name = std::string(SplitLastComponent(path).last);
  node->name_hash = KindedNameHash(node->name, kind);
  node->kind = kind;
  InsertChild(parent, node, priority);
  return node;
}

// Unlinks and frees one node after the tree's release hook has seen it. Children must have been
// destroyed first (DestroySubtree) or they are lost with the node.
template <class R>
void DestroyNode(Engine* e, NameTree<R>& tree, TreeNode<R>* node) {
  if (tree.release) tree.release(e, node);
  UnlinkNode(node);
  delete node;
}

// Destroys every descendant of `node` (children of groups first); the node itself stays.
template <class R>
void DestroySubtree(Engine* e, NameTree<R>& tree, TreeNode<R>* node) {
  TreeNode<R>* c = node->first_child;
  while (c) {
    TreeNode<R>* next = c->next;
    if (c->is_group() || c->first_child) DestroySubtree(e, tree, c);
    DestroyNode(e, tree, c);
    c = next;
  }
}

template <class R>
void NameTree<R>::Clear(Engine* e) {
  if (!root) return;
  DestroySubtree(e, *this, root);
  if (release) release(e, root);
  delete root;
  root = nullptr;
}

// Gives the tree an unnamed root (a Group) and returns it.
template <class R>
TreeNode<R>* MakeRoot(NameTree<R>& tree) {
  tree.root = new TreeNode<R>;
  tree.root->kind = NodeKind::Group;
  tree.root->name_hash = KindedNameHash("", NodeKind::Group);
  return tree.root;
}

// ---- Path splitting (CP932 aware: a lead byte and its trail byte are one character) ------------

inline size_t NextCharLength(std::string_view s, size_t i) {
  uint8_t b = uint8_t(s[i]);
  bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  return (lead && i + 1 < s.size()) ? 2 : 1;
}

template <class F>
bool ForEachParentComponent(std::string_view path, F&& f) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); i += NextCharLength(path, i)) {
    if (path[i] == '/') {
      if (!f(path.substr(start, i - start))) return false;
      start = i + 1;
    }
  }
  return true;
}

}  // namespace vt
