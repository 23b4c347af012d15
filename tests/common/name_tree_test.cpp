// Name trees: path normalisation, insertion order, lookup by kind, creation and destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/name_tree.h"
#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "vm/script_paths.h"

namespace vt {
namespace {

struct Rec {
  int id = 0;
};
using Tree = NameTree<Rec>;
using Node = TreeNode<Rec>;

struct NameTreeTest : ::testing::Test {
  HeadlessHost host;
  Engine e{host};
  Tree tree;
  void SetUp() override { MakeRoot(tree); }
  Node* Make(std::string_view path, NodeKind kind, int64_t priority) {
    return CreateNode(e, tree.root, path, kind, priority);
  }
  std::vector<std::string> ChildNames(Node* n) {
    std::vector<std::string> v;
    for (Node* c = n->first_child; c; c = c->next) v.push_back(c->name);
    return v;
  }
};

TEST_F(NameTreeTest, NormalizePaths) {
  struct Case {
    const char* path;
    const char* base;
    bool allow_spaces;
    int result;
    const char* out;
  };
  const Case cases[] = {
      {"bg", "W0", false, 0, "W0/bg"},
      {"bg", "", false, 0, "bg"},
      {":bg", "W0", false, 0, "bg"},
      {":/W1/bg", "W0", false, 0, "W1/bg"},
      {"/bg", "W0", false, 0, "W0/bg"},
      {"a//b", "W0", false, 0, "W0/a/b"},
      {"a/./b", "W0", false, 0, "W0/a/b"},
      {"a/../b", "W0", false, 0, "W0/b"},
      {"grp/", "W0", false, 1, "W0/grp"},
      {"a/..", "W0", false, 0, "W0/a/.."},  // two dots at the end are a name
      {"a/.", "W0", false, 0, "W0/a/."},
      {".hidden/x", "W0", false, 0, "W0/.hidden/x"},
      {"../../../x", "W0", false, 0, "x"},  // climbing above the root stops there
      {"../", "W0", false, 0, ""},
      {":", "W0", false, 0, ""},
      {"a b", "W0", false, 0, "W0/a b"},  // quick form: not checked
      {"a b/c", "W0", false, -1, ""},
      {"x/a b", "W0", false, -1, ""},
      {"a b/c", "W0", true, 0, "W0/a b/c"},
      {"\x83\x2F/x", "W0", false, 0, "W0/\x83\x2F/x"},  // 0x2F as a trail byte is no separator
      {"\x83\x2F", "", false, 0, "\x83\x2F"},
      {"g/\x83\x2F", "W0", false, 0, "W0/g/\x83\x2F"},  // ends in a trail byte 0x2F: not a group
      {"\x83\x20/x", "W0", false, 0, "W0/\x83\x20/x"},  // nor is 0x20 a space there
      {"a/../", "W0", false, 1, "W0"},
  };
  for (const Case& c : cases) {
    std::string out = "junk";
    size_t before = e.errors.history.size();
    int r = NormalizeLayerPath(e, out, c.path, c.base, c.allow_spaces);
    EXPECT_EQ(r, c.result) << c.path;
    EXPECT_EQ(out, c.out) << c.path;
    if (c.result < 0) {
      ASSERT_EQ(e.errors.history.size(), before + 1) << c.path;
      EXPECT_EQ(e.errors.history.back().first, 100242);
    } else {
      EXPECT_EQ(e.errors.history.size(), before) << c.path;
    }
  }
}

TEST_F(NameTreeTest, HashIsAdlerFromZeroWithKindBit) {
  // From 0 the low half is the plain byte sum: 'a' + 'b' = 195, the high half 97 + 195.
  EXPECT_EQ(NameHash("ab"), (292u << 16) | 195u);
  EXPECT_EQ(NameHash(""), 0u);
  Node* g = Make("ab", NodeKind::Group, 0);
  Node* l = Make("ab", NodeKind::Leaf, 0);
  EXPECT_EQ(g->name_hash, NameHash("ab") | 0x80000000u);
  EXPECT_EQ(l->name_hash, NameHash("ab"));
}

TEST_F(NameTreeTest, SiblingsOrderedByPriorityLaterEqualsOnTop) {
  Node* a = Make("a", NodeKind::Leaf, 5);
  Make("b", NodeKind::Leaf, 1);
  Node* c = Make("c", NodeKind::Leaf, 5);
  Make("d", NodeKind::Leaf, -7);
  EXPECT_EQ(ChildNames(tree.root), (std::vector<std::string>{"d", "b", "a", "c"}));
  EXPECT_EQ(tree.root->child_count, 4);
  EXPECT_EQ(tree.root->last_child, c);
  // Re-inserting with an equal priority moves a node above its equals.
  EXPECT_EQ(ChangePriority(a, 5), 1);
  EXPECT_EQ(ChildNames(tree.root), (std::vector<std::string>{"d", "b", "c", "a"}));
  SwapPriorities(tree.root->first_child, a);  // d <-> a: a takes -7, d takes 5 and goes on top
  EXPECT_EQ(ChildNames(tree.root), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(ChangePriority(tree.root, 3), 0);
  // Walking backwards gives the same list reversed.
  std::vector<std::string> back;
  for (Node* n = tree.root->last_child; n; n = n->prev) back.push_back(n->name);
  EXPECT_EQ(back, (std::vector<std::string>{"d", "c", "b", "a"}));
}

TEST_F(NameTreeTest, LookupByKindAndMissingParents) {
  Node* w0 = Make("W0", NodeKind::Group, 1);
  Node* xg = Make("W0/x", NodeKind::Group, 0);
  Node* xl = Make("W0/x", NodeKind::Leaf, 0);
  Make("W0/b", NodeKind::Leaf, 0);
  ASSERT_TRUE(w0 && xg && xl);
  EXPECT_EQ(FindNode(e, tree.root, "W0/x", kSelectLeaf), xl);
  EXPECT_EQ(FindNode(e, tree.root, "W0/x", kSelectGroup), xg);
  EXPECT_EQ(FindNode(e, tree.root, "W0/x", kSelectAny), xg);  // first in list order
  EXPECT_EQ(FindNode(e, tree.root, "W0/y", kSelectAny), nullptr);
  EXPECT_TRUE(e.errors.history.empty());
  // b exists only as a Leaf, so it cannot be a parent.
  EXPECT_EQ(FindNode(e, tree.root, "W0/b/c", kSelectAny), nullptr);
  ASSERT_EQ(e.errors.history.size(), 1u);
  EXPECT_EQ(e.errors.history.back().first, 100230);
  EXPECT_EQ(Make("W0/b/c", NodeKind::Leaf, 0), nullptr);
  EXPECT_EQ(Make("W0/x/c", NodeKind::Leaf, 0)->parent, xg);
}

int g_released = 0;

TEST_F(NameTreeTest, DestroySubtreeReleasesEveryNodeOnce) {
  g_released = 0;
  tree.release = [](Engine*, Node* n) { g_released += n->record ? n->record->id : 100; };
  Rec r1{1}, r2{2}, r3{4};
  Make("g", NodeKind::Group, 0)->record = &r1;
  Make("g/h", NodeKind::Group, 0)->record = &r2;
  Make("g/h/leaf", NodeKind::Leaf, 0)->record = &r3;
  Node* keep = Make("k", NodeKind::Leaf, 0);
  Node* g = FindNode(e, tree.root, "g", kSelectGroup);
  DestroySubtree(&e, tree, g);
  EXPECT_EQ(g_released, 6);
  EXPECT_EQ(g->child_count, 0);
  EXPECT_EQ(g->first_child, nullptr);
  DestroyNode(&e, tree, g);
  EXPECT_EQ(g_released, 7);
  EXPECT_EQ(tree.root->first_child, keep);
  EXPECT_EQ(tree.root->last_child, keep);
  DestroyNode(&e, tree, keep);
  EXPECT_EQ(tree.root->first_child, nullptr);
  EXPECT_EQ(tree.root->child_count, 0);
  tree.Clear(&e);  // the root has no record
  EXPECT_EQ(g_released, 207);
  EXPECT_EQ(tree.root, nullptr);
}

}  // namespace
}  // namespace vt
