// The save and load commands end to end: scripts compiled by vtcom save single elements and
// whole arrays, write and rewrite files, load them back, and fail with the documented errors.
#include <gtest/gtest.h>

#include <cstring>

#include "common/bytes.h"
#include "common/sjis.h"
#include "driver.h"
#include "engine/engine.h"
#include "engine/lifecycle.h"
#include "support/test_folder.h"
#include "graphics/layer_tree.h"
#include "platform/headless/headless_host.h"
#include "resources/resource.h"
#include "saves/save_file.h"
#include "vm/variables.h"

namespace vt {
namespace {

struct SaveCommands : ::testing::Test {
  HeadlessHost host;
  std::unique_ptr<Engine> engine;
  TestFolder dir;
  void SetUp() override { host.SetQuiet(true); }

  // Compiles `body` (run from SYSTEM_START, then idle) and runs a fresh engine for a few frames.
  int Run(const std::string& declarations, const std::string& body) {
    vtcom::Diagnostics diag;
    std::string source = declarations + "label SYSTEM_START\n" + body + "\nloop {\n  wait frames: 1\n}\n";
    auto files = vtcom::CompileSources({{"main.vts", source}}, "screen = 320 x 240\n", diag);
    EXPECT_TRUE(files) << diag.Format();
    if (!files) return -1;
    std::string error;
    EXPECT_TRUE(vtcom::WriteFiles(*files, dir.path(), error)) << error;
    engine = std::make_unique<Engine>(host);
    EXPECT_TRUE(ParseCommandLine(*engine, {"veltan", "--headless", "--game", dir.path(), "--max-frames", "3"}, error));
    return RunEngineProcess(*engine);
  }
  std::vector<uint8_t> SaveFile(const std::string& name) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadHostFile(dir.path() + "save/" + name, bytes)) << name;
    return bytes;
  }
  SavedVariable Slot(const std::vector<uint8_t>& file, int slot) {
    uint8_t kind = 9;
    std::vector<uint8_t> payload;
    EXPECT_EQ(ReadSlot(file, slot, kind, payload), SlotReadError::None) << slot;
    SavedVariable v;
    EXPECT_EQ(DecodeVariablePayload(payload.data(), payload.size(), v), 0);
    return v;
  }
  int64_t Int(int var, int element = 0) { return GetIntElement(*engine, 1000 + var, element); }
  std::string Text(int var, int element = 0) {
    const char* t = GetTextElement(*engine, 1000 + var, element);
    return t ? t : "<null>";
  }
};

const char kDeclarations[] =
    "global int grid[3][4]\n"   // 1000
    "global real reals[2]\n"    // 1001
    "global text names[3]\n"    // 1002
    "global int single = 42\n"  // 1003
    "global int back[3][4]\n"   // 1004
    "global text name_back[3]\n"  // 1005
    "global int one\n";         // 1006

TEST_F(SaveCommands, ElementsAndWholeArraysRoundTripThroughAFile) {
  ASSERT_EQ(Run(kDeclarations,
                "grid[1][2] = 7\n"
                "grid[2][3] = -9\n"
                "reals[1] = 2.5\n"
                "names[0] = \"\"\n"
                "names[1] = \"表示\"\n"
                "names[2] = \"end\"\n"
                "save_data slot: 1, variable: grid\n"
                "save_data slot: 2, variable: grid[1][2]\n"
                "save_data slot: 3, variable: names\n"
                "save_data file: \"Game\", slot: 4, variable: reals\n"
                "load_data file: \"game.sd\", slot: 1, variable: back\n"
                "load_data file: \"game\", slot: 2, variable: one\n"
                "load_data file: \"game\", slot: 3, variable: &name_back\n"),
            3)
      << engine->errors.last_text;
  auto file = SaveFile("game.sd");
  EXPECT_EQ(LoadU32(file.data() + 8), 4u);
  SavedVariable grid = Slot(file, 1);
  EXPECT_EQ(grid.sizes, (std::vector<uint32_t>{3, 4}));
  EXPECT_EQ(grid.integers[6], 7);
  EXPECT_EQ(grid.integers[11], -9);
  SavedVariable element = Slot(file, 2);
  EXPECT_TRUE(element.sizes.empty());
  EXPECT_EQ(element.integers, std::vector<int64_t>{7});
  EXPECT_EQ(Slot(file, 3).texts, (std::vector<std::string>{"", Utf8ToSjisLossy("表示"), "end"}));
  EXPECT_EQ(Slot(file, 4).reals, (std::vector<double>{0.0, 2.5}));
  EXPECT_EQ(Int(4, 6), 7);
  EXPECT_EQ(Int(4, 11), -9);
  EXPECT_EQ(Int(6), 7);
  EXPECT_EQ(Text(5, 1), Utf8ToSjisLossy("表示"));
  EXPECT_EQ(Text(5, 2), "end");
}

TEST_F(SaveCommands, SavingASlotTwiceBeforeWritingIsAnError) {
  EXPECT_EQ(Run(kDeclarations, "save_data slot: 5, variable: single\nsave_data slot: 5, variable: single\n"), 1);
  EXPECT_EQ(engine->errors.last_code, 102170);
}

TEST_F(SaveCommands, ReleasingStagedSlotsLetsThemBeStagedAgain) {
  EXPECT_EQ(Run(kDeclarations,
                "save_data slot: 5, variable: single\n"
                "file_release_all\n"
                "save_data file: \"r\", slot: 5, variable: grid[0][0]\n"),
            3)
      << engine->errors.last_text;
  EXPECT_EQ(Slot(SaveFile("r.sd"), 5).integers, std::vector<int64_t>{0});
}

TEST_F(SaveCommands, LoadMismatchesAndBadNames) {
  struct Case { const char* body; int code; };
  const Case cases[] = {
      {"load_data file: \"none\", slot: 1, variable: single\n", 102100},
      {"save_data file: \"f\", slot: 1, variable: grid\nload_data file: \"f\", slot: 2, variable: single\n", 102110},
      {"save_data file: \"f\", slot: 1, variable: single\nload_data file: \"f\", slot: 1, variable: name_back[0]\n", 102120},
      {"save_data file: \"f\", slot: 1, variable: grid\nload_data file: \"f\", slot: 1, variable: reals\n", 102120},
      {"save_data file: \"f\", slot: 1, variable: grid\nload_data file: \"f\", slot: 1, variable: one\n", 108080},
      {"save_data file: \"f\", slot: 1, variable: single\nload_data file: \"f\", slot: 1, variable: back\n", 108080},
      {"save_data file: \"a/b\", slot: 1, variable: single\n", 102150},
      {"save_data file: \"123456789012345678901234567890123\", slot: 1, variable: single\n", 102160},
      {"save_data file: \"f\", slot: 1, layer: \"nothing\"\n", 101250},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(kDeclarations, c.body), 1) << c.body;
    EXPECT_EQ(engine->errors.last_code, c.code) << c.body;
    std::error_code ec;
    std::filesystem::remove_all(dir.path() + "save", ec);
  }
}

TEST_F(SaveCommands, ArraysOfOtherSizesAreRefused) {
  const char decl[] = "global int a[3][4]\nglobal int b[4][3]\n";
  EXPECT_EQ(Run(decl, "save_data file: \"s\", slot: 1, variable: a\nload_data file: \"s\", slot: 1, variable: b\n"), 1);
  EXPECT_EQ(engine->errors.last_code, 108090);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

TEST_F(SaveCommands, LayerImagesRoundTripWithTheirSizeAndPixels) {
  ASSERT_EQ(Run(kDeclarations,
                "save_data file: \"pic\", slot: 9, layer: \":/W0\"\n"
                "load_data file: \"pic\", slot: 9, layer: \"copy\"\n"),
            3)
      << engine->errors.last_text;
  LayerNode* screen = FindNode(*engine, engine->graphics.layers.root, "W0", kSelectAny);
  LayerNode* copy = FindNode(*engine, engine->graphics.layers.root, "W0/copy", kSelectAny);
  ASSERT_TRUE(screen && copy && copy->record);
  EXPECT_EQ(copy->record->width, 320);
  EXPECT_EQ(copy->record->height, 240);
  EXPECT_EQ(0, std::memcmp(copy->record->pixels.bytes(), screen->record->pixels.bytes(), 320 * 4 * 240));
  // A layer slot loaded into a variable, and a variable slot into a layer, are refused.
  EXPECT_EQ(Run(kDeclarations, "save_data file: \"pic\", slot: 9, layer: \":/W0\"\n"
                               "load_data file: \"pic\", slot: 9, variable: single\n"), 1);
  EXPECT_EQ(engine->errors.last_code, 108050);
  EXPECT_EQ(Run(kDeclarations, "save_data file: \"v\", slot: 1, variable: single\n"
                               "load_data file: \"v\", slot: 1, layer: \"x\"\n"), 1);
  EXPECT_EQ(engine->errors.last_code, 108100);
}

}  // namespace
}  // namespace vt
