// The menu-definition tree: canonical paths, node lookup, creation with the defaults and
// deletion, and building the menus of a set from a node.
#include <functional>

#include "common/name_tree.h"
#include "core/engine.h"
#include "menu/menu.h"
#include "vm/script_paths.h"

namespace vt {
namespace {

// Frees the MenuDefinition that CreateMenuNode allocated for a node and clears the pointer;
// MenuState's constructor installs it as the tree's release hook.
void ReleaseMenuNode(Engine*, MenuNode* node) {
  delete node->record;
  node->record = nullptr;
}

// Creates the root on first use, so lookup and creation also work on a tree nothing has been added
// to.
MenuNode* Root(MenuState& m) {
  if (!m.tree.root) MakeRoot(m.tree);
  return m.tree.root;
}

}  // namespace

MenuState::MenuState() { tree.release = ReleaseMenuNode; }

int NormalizeMenuPath(Engine& e, std::string_view path, std::string& out) {
  return NormalizeLayerPath(e, out, path, "", false);
}

MenuNode* FindMenuNode(Engine& e, std::string_view canonical, int selector) {
  if (canonical.empty()) return nullptr;
  return FindNode<MenuDefinition>(Root(e.menus), canonical, selector);
}

MenuNode* CreateMenuNode(Engine& e, std::string_view canonical, bool folder, int64_t order) {
  MenuNode* node =
      CreateNode(e, Root(e.menus), canonical, folder ? NodeKind::Group : NodeKind::Leaf, order);
  // Each created node owns a heap MenuDefinition with its defaults (an enabled, unchecked item
  // with command 0), which ReleaseMenuNode frees.
  if (node) node->record = new MenuDefinition;
  return node;
}

void DeleteMenuNode(Engine& e, MenuNode* node) {
  // Null and the root (the only node without a parent) are refused, so the root itself is never
  // deleted.
  if (!node || !node->parent) return;
  DestroySubtree(&e, e.menus.tree, node);
  DestroyNode(&e, e.menus.tree, node);
}

bool BuildMenuSet(const MenuNode* node, MenuSet& out, bool wrapped) {
  out.menus.clear();
  // The budget is 128 menus, or 127 when wrapped.
  const int budget = kMaxMenusPerSet - (wrapped ? 1 : 0);
  // Depth-first: a sub-menu's index is taken before its items are filled in.
  std::function<int32_t(const MenuNode*)> build = [&](const MenuNode* from) -> int32_t {
    // A full budget returns -1, which passes up through every level, and the set is left empty.
    if (int(out.menus.size()) >= budget) return -1;
    const int32_t index = int32_t(out.menus.size());
    out.menus.emplace_back();
    for (const MenuNode* c = from->first_child; c; c = c->next) {
      const MenuDefinition* d = c->record;
      if (!d || !d->item) continue;
      BuiltMenuItem it;
      it.caption = d->caption;
      it.command = d->command;
      it.separator = d->caption.empty();
      it.enabled = d->enabled != 0;
      it.checked = d->checked == 1;
      // Only a group with children becomes a sub-menu; an empty group stays a plain item.
      if (c->is_group() && c->first_child) {
        it.submenu = build(c);
        if (it.submenu < 0) return -1;
      }
      out.menus[size_t(index)].items.push_back(std::move(it));
    }
    return index;
  };
  if (!node || build(node) < 0) {
    out.menus.clear();
    return false;
  }
  return true;
}

}  // namespace vt
