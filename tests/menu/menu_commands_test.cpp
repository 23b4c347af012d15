// The menu commands from compiled scripts: building the definition tree, the order operators,
// MENU_INFO's selectors, deleting subtrees, and the errors of MENU_ITEM. Also the menus built
// from the tree: items in order, separators, greyed and checked items, sub-menus, the limit.
#include <gtest/gtest.h>

#include <string>

#include "core/engine.h"
#include "menu/menu.h"
#include "support/compiled_game.h"
#include "vm/variables.h"
#include "platform/host.h"

namespace vt {
namespace {

// Fixture whose Run compiles a body after declaring the int array v[20] and text array s[4]; Int
// and Text read back single elements of those arrays, which is how each test sees what menu_info
// stored.
struct MenuCommands : CompiledGame {
  int64_t Int(int element) { return GetIntElement(*engine, 1000, element); }
  std::string Text(int element) {
    const char* t = GetTextElement(*engine, 1001, element);
    // A null text element becomes "<null>" so a missing string fails the comparison visibly
    // instead of being turned into a std::string.
    return t ? t : "<null>";
  }
  // Tests treat 3 as a clean run and 1 as a run stopped by a script error, with the code left in
  // errors.last_code.
  int Run(const std::string& body) { return RunProgram("global int v[20]\nglobal text s[4]\n", body); }
};

TEST_F(MenuCommands, TreeEditingAndInfo) {
  ASSERT_EQ(Run("menu_item path: \"file/\", caption: \"&File\", order: 1\n"
                "menu_item path: \"file/open\", caption: \"Open\", order: 10, command: 101\n"
                "menu_item path: \"file/quit\", caption: \"Quit\", order: 20, command: 102, enabled: 0\n"
                "menu_item path: \"file/open\", checked: 1, item: 0\n"
                "menu_info result: s[0], path: \"file/\", caption: 1\n"
                "menu_info result: v[0], path: \"file/\", exists: 1\n"
                "menu_info result: v[1], path: \"file/open\", command: 1\n"
                "menu_info result: v[2], path: \"file/open\", checked: 1\n"
                "menu_info result: v[3], path: \"file/open\", item: 1\n"
                "menu_info result: v[4], path: \"file/quit\", enabled: 1\n"
                "menu_info result: v[5], path: \"file/quit\", order: 1\n"
                // A missing node reads as 0 and an empty caption; a folder is not an item.
                "menu_info result: v[6], path: \"file/none\", exists: 1\n"
                "menu_info result: s[1], path: \"nothing/\", caption: 1\n"
                "menu_info result: v[7], path: \"file\", exists: 1\n"
                // The first selector in order 2-8 decides.
                "menu_info result: v[8], path: \"file/quit\", command: 1, exists: 1\n"),
            3)
      << engine->errors.last_text;
  EXPECT_EQ(Text(0), "&File");
  EXPECT_EQ(Int(0), 1);
  EXPECT_EQ(Int(1), 101);
  EXPECT_EQ(Int(2), 1);
  // The fourth menu_item line set item: 0 on file/open after it was made, so item reads 0 even
  // though open has a command.
  EXPECT_EQ(Int(3), 0);
  EXPECT_EQ(Int(4), 0);
  EXPECT_EQ(Int(5), 20);
  EXPECT_EQ(Int(6), 0);
  EXPECT_EQ(Text(1), "");
  // "file" without the trailing slash does not name the folder "file/", so exists reads 0.
  EXPECT_EQ(Int(7), 0);
  // Both command and exists are given; the result is 1, not quit's command 102, so exists is the
  // selector that wins here.
  EXPECT_EQ(Int(8), 1);
}

TEST_F(MenuCommands, OrderOperators) {
  struct Case {
    const char* change;
    int64_t order;
  };
  // Each case starts from order 10 and applies one change: 10+5=15, 10-3=7, 10-100 is held at 1,
  // 10*3=30, 10/4 truncates to 2, division by 0 leaves 10, and a change without order keeps 10.
  const Case cases[] = {
      {"order: 7", 7},  {"order += 5", 15}, {"order -= 3", 7},  {"order -= 100", 1},
      {"order *= 3", 30}, {"order /= 4", 2}, {"order /= 0", 10}, {"caption: \"x\"", 10},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(std::string("menu_item path: \"m\", caption: \"M\", order: 10\n"
                              "menu_item path: \"m\", ") + c.change + "\n"
                  "menu_info result: v[0], path: \"m\", order: 1\n"),
              3)
        << c.change << engine->errors.last_text;
    EXPECT_EQ(Int(0), c.order) << c.change;
  }
  // The order sorts the siblings of a menu.
  ASSERT_EQ(Run("menu_item path: \"p/\", caption: \"P\", order: 1\n"
                "menu_item path: \"p/a\", caption: \"A\", order: 30\n"
                "menu_item path: \"p/b\", caption: \"B\", order: 20\n"
                "menu_item path: \"p/c\", caption: \"C\", order: 10\n"
                "menu_item path: \"p/c\", order += 25\n"),
            3);
  MenuSet set;
  // menus[0] holds the direct children of folder p; false asks for a bar-style set, as opposed to
  // a pop-up.
  ASSERT_TRUE(BuildMenuSet(FindMenuNode(*engine, "p", kSelectGroup), set, false));
  ASSERT_EQ(set.menus[0].items.size(), 3u);
  EXPECT_EQ(set.menus[0].items[0].caption, "B");
  EXPECT_EQ(set.menus[0].items[1].caption, "A");
  EXPECT_EQ(set.menus[0].items[2].caption, "C");
}

TEST_F(MenuCommands, DeleteRemovesTheSubtree) {
  // Deleting "a/" must take a/b/ and a/b/c with it, while deleting a path that was never made
  // still lets the run finish with 3.
  ASSERT_EQ(Run("menu_item path: \"a/\", caption: \"A\", order: 1\n"
                "menu_item path: \"a/b/\", caption: \"B\", order: 1\n"
                "menu_item path: \"a/b/c\", caption: \"C\", order: 1\n"
                "menu_item path: \"keep\", caption: \"K\", order: 2\n"
                "menu_delete path: \"a/\"\n"
                "menu_delete path: \"never/there\"\n"
                "menu_info result: v[0], path: \"a/b/c\", exists: 1\n"
                "menu_info result: v[1], path: \"a/\", exists: 1\n"
                "menu_info result: v[2], path: \"keep\", exists: 1\n"
                // The path can be made again from nothing.
                "menu_item path: \"a/\", caption: \"A2\", order: 1\n"
                "menu_info result: s[0], path: \"a/\", caption: 1\n"),
            3)
      << engine->errors.last_text;
  EXPECT_EQ(Int(0), 0);
  EXPECT_EQ(Int(1), 0);
  EXPECT_EQ(Int(2), 1);
  EXPECT_EQ(Text(0), "A2");
}

TEST_F(MenuCommands, ItemErrors) {
  struct Case {
    const char* script;
    int code;
  };
  // Each script fails at its single line; the last case has a missing parent as well as a space in
  // the name, and 100242 shows which check reports first.
  const Case cases[] = {
      {"menu_item path: \"new\", order: 1\n", 100260},               // no caption
      {"menu_item path: \"new\", caption: \"N\"\n", 100240},         // no order
      {"menu_item path: \"no/such/item\", caption: \"N\", order: 1\n", 100230},  // missing parent
      {"menu_item path: \"x/bad name\", caption: \"N\", order: 1\n", 100242},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), 1) << c.script;
    EXPECT_EQ(engine->errors.last_code, c.code) << c.script;
  }
}

// Builds the tree directly through CreateMenuNode, without scripts, then sets record fields to get
// each item state.
TEST(MenuBuild, ItemsSeparatorsStatesAndSubmenus) {
  HeadlessHost host;
  Engine e(host);
  auto add = [&](const char* path, bool folder, int64_t order, const char* caption) {
    MenuNode* n = CreateMenuNode(e, path, folder, order);
    n->record->caption = caption;
    return n->record;
  };
  add("m", true, 1, "M");
  add("m/open", false, 1, "Open")->command = 1;
  add("m/sep", false, 2, "");
  add("m/grey", false, 3, "Grey")->enabled = 0;
  add("m/tick", false, 4, "Tick")->checked = 1;
  add("m/hidden", false, 5, "Hidden")->item = 0;
  add("m/sub", true, 6, "Sub");
  add("m/sub/deep", false, 1, "Deep")->command = 9;
  add("m/empty", true, 7, "Empty folder");
  MenuSet set;
  ASSERT_TRUE(BuildMenuSet(FindMenuNode(e, "m", kSelectGroup), set, false));
  ASSERT_EQ(set.menus.size(), 2u);
  const auto& items = set.menus[0].items;
  // Seven children minus "hidden" (item = 0) leaves six: Open, separator, Grey, Tick, Sub, Empty
  // folder.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_TRUE(items[1].separator);
  EXPECT_FALSE(items[2].enabled);
  EXPECT_TRUE(items[3].checked);
  EXPECT_EQ(items[4].caption, "Sub");
  // A folder with children links to the index of its own menu in the set, here 1 since m is menu
  // 0.
  ASSERT_EQ(items[4].submenu, 1);
  EXPECT_EQ(set.menus[1].items[0].command, 9);
  EXPECT_EQ(items[5].submenu, -1);  // a folder without children is a plain item

  // 128 menus per set: a chain of 128 folders fits a bar, not a pop-up (which hangs from one more).
  std::string path = "deep";
  add("deep", true, 1, "D");
  for (int i = 0; i < 127; ++i) {
    path += "/f";
    add(path.c_str(), true, 1, "F");
  }
  add((path + "/leaf").c_str(), false, 1, "L");
  EXPECT_TRUE(BuildMenuSet(FindMenuNode(e, "deep", kSelectGroup), set, false));
  EXPECT_EQ(set.menus.size(), 128u);
  // In pop-up mode one more menu is needed, which exceeds 128; the build fails and leaves the set
  // empty rather than partly filled.
  EXPECT_FALSE(BuildMenuSet(FindMenuNode(e, "deep", kSelectGroup), set, true));
  EXPECT_TRUE(set.menus.empty());
}

TEST(MenuLabels, AccessKeysAndShortcuts) {
  // MenuLabel drops the single & access marker, turns && into a literal &, and cuts everything
  // from the tab; MenuShortcut returns the text after the tab, or "" when there is none.
  EXPECT_EQ(MenuLabel("&File"), "File");
  EXPECT_EQ(MenuLabel("Save && Quit"), "Save & Quit");
  EXPECT_EQ(MenuLabel("&Open\tCtrl+O"), "Open");
  EXPECT_EQ(MenuShortcut("&Open\tCtrl+O"), "Ctrl+O");
  EXPECT_EQ(MenuShortcut("Open"), "");
}

}  // namespace
}  // namespace vt
