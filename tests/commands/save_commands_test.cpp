// The save and load commands end to end: scripts compiled by vtcom save single elements and
// whole arrays, write and rewrite files, load them back, and fail with the documented errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "common/bytes.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "graphics/layer_tree.h"
#include "platform/headless/headless_host.h"
#include "resources/resource.h"
#include "saves/layer_block.h"
#include "saves/save_file.h"
#include "support/compiled_game.h"
#include "vm/script_files.h"
#include "vm/variables.h"
#include "vm/script_paths.h"
#include "platform/text_encoding.h"

namespace vt {
namespace {

// Runs scripts whose compiled command definitions a test can change before the game is written.
struct SaveCommands : CompiledGame {
  // Changes the compiled command definitions before the game is written (null: none).
  std::function<void(std::vector<uint8_t>&)> patch_commands;
  void SetUp() override {
    CompiledGame::SetUp();
    // The hook sees every compiled output file but changes only the command definitions, and only
    // while patch_commands holds a function.
    patch_files = [this](std::vector<vtcom::OutputFile>& files) {
      for (auto& f : files)
        if (patch_commands && f.name == kCommandFileName) patch_commands(f.data);
    };
  }
  int Run(const std::string& declarations, const std::string& body) { return RunProgram(declarations, body); }
  // Save files are read from the save folder inside the game's folder; a failed read records a
  // failure and yields no bytes.
  std::vector<uint8_t> SaveFile(const std::string& name) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadHostFile(dir.path() + "save/" + name, bytes)) << name;
    return bytes;
  }
  // Reads one slot's payload and decodes it as a variable; failure in either step records a test
  // failure and the default SavedVariable comes back.
  SavedVariable Slot(const std::vector<uint8_t>& file, int slot) {
    uint8_t kind = 9;
    std::vector<uint8_t> payload;
    EXPECT_EQ(ReadSlot(file, slot, kind, payload), SlotReadError::None) << slot;
    SavedVariable v;
    EXPECT_EQ(DecodeVariablePayload(payload.data(), payload.size(), v), 0);
    return v;
  }
  // var is counted from 1000, so Int(4, 6) reads element 6 of back.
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

// grid[1][2] is element 1 * 4 + 2 = 6 and grid[2][3] element 2 * 4 + 3 = 11; slots saved with no
// file name and the one saved as "Game" all land in game.sd, which "game.sd" and "game" both load.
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
  // With slots 1 to 4 saved, the 32-bit word at byte 8 of the file is 4.
  EXPECT_EQ(LoadU32(file.data() + 8), 4u);
  SavedVariable grid = Slot(file, 1);
  // A whole array keeps its dimensions, while a single element is saved with none.
  EXPECT_EQ(grid.sizes, (std::vector<uint32_t>{3, 4}));
  EXPECT_EQ(grid.integers[6], 7);
  EXPECT_EQ(grid.integers[11], -9);
  SavedVariable element = Slot(file, 2);
  EXPECT_TRUE(element.sizes.empty());
  EXPECT_EQ(element.integers, std::vector<int64_t>{7});
  // Texts are stored converted to Shift-JIS, the empty one kept as an element.
  EXPECT_EQ(Slot(file, 3).texts, (std::vector<std::string>{"", Utf8ToSjisLossy("表示"), "end"}));
  // reals[0] was never assigned and is saved as 0.0.
  EXPECT_EQ(Slot(file, 4).reals, (std::vector<double>{0.0, 2.5}));
  // back, loaded from the grid's slot, now holds the same values at the same indexes.
  EXPECT_EQ(Int(4, 6), 7);
  EXPECT_EQ(Int(4, 11), -9);
  EXPECT_EQ(Int(6), 7);
  // The & form loads the whole array of texts.
  EXPECT_EQ(Text(5, 1), Utf8ToSjisLossy("表示"));
  EXPECT_EQ(Text(5, 2), "end");
}

TEST_F(SaveCommands, SavingASlotTwiceBeforeWritingIsAnError) {
  // Slot 5 is staged twice before any file is written, which is refused.
  EXPECT_EQ(Run(kDeclarations, "save_data slot: 5, variable: single\nsave_data slot: 5, variable: single\n"), 1);
  EXPECT_EQ(engine->errors.last_code, 102170);
}

TEST_F(SaveCommands, ReleasingStagedSlotsLetsThemBeStagedAgain) {
  // file_release_all drops the first staging of slot 5, so the second one goes through and is
  // written to r.sd.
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
  // In order: a file that does not exist, an empty slot, a number into a text, an int array into a
  // real array, an array into a single value and back, a "/" in the name, a 33-character name, and
  // a layer that does not exist.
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
    // Removing the save folder keeps one case's files from being found by the next.
    std::filesystem::remove_all(dir.path() + "save", ec);
  }
  // An empty slot: standard error names the file and the slot, so the author knows which load
  // went wrong; the error is the same.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(kDeclarations, "save_data file: \"slot07\", slot: 1, variable: grid\n"
                               "load_data file: \"slot07\", slot: 3, variable: single\n"), 1);
  // The captured output is searched for the message naming slot 3 and the file's full path.
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(engine->errors.last_code, 102110);
  // Compared with one kind of separator, single: Windows joins the folder with a backslash.
  auto plain = [](std::string t) {
    std::replace(t.begin(), t.end(), '\\', '/');
    for (size_t at; (at = t.find("//")) != std::string::npos;) t.erase(at, 1);
    return t;
  };
  EXPECT_NE(plain(err).find(plain("slot 3 of the save file " + dir.path() + "save/slot07.sd is empty")),
            std::string::npos) << err;
}

TEST_F(SaveCommands, ArraysOfOtherSizesAreRefused) {
  const char decl[] = "global int a[3][4]\nglobal int b[4][3]\n";
  // Both arrays hold 12 elements, but 3 x 4 and 4 x 3 differ in shape, which is refused.
  EXPECT_EQ(Run(decl, "save_data file: \"s\", slot: 1, variable: a\nload_data file: \"s\", slot: 1, variable: b\n"), 1);
  EXPECT_EQ(engine->errors.last_code, 108090);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

TEST_F(SaveCommands, LayerImagesRoundTripWithTheirSizeAndPixels) {
  // ":/W0" names the 320 x 240 screen layer itself; it is loaded back as a new layer "copy" under
  // W0.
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
  // 320 pixels of 4 bytes in each of 240 rows: every byte of the copy must equal the screen's.
  EXPECT_EQ(0, std::memcmp(copy->record->pixels.bytes(), screen->record->pixels.bytes(), 320 * 4 * 240));
  // A layer slot loaded into a variable, and a variable slot into a layer, are refused.
  EXPECT_EQ(Run(kDeclarations, "save_data file: \"pic\", slot: 9, layer: \":/W0\"\n"
                               "load_data file: \"pic\", slot: 9, variable: single\n"), 1);
  // A slot holding a layer, loaded into a variable, is refused.
  EXPECT_EQ(engine->errors.last_code, 108050);
  EXPECT_EQ(Run(kDeclarations, "save_data file: \"v\", slot: 1, variable: single\n"
                               "load_data file: \"v\", slot: 1, layer: \"x\"\n"), 1);
  // A slot holding a variable, loaded into a layer, is refused.
  EXPECT_EQ(engine->errors.last_code, 108100);
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// Gives the slot argument of a command another value kind and range code in the compiled
// command definitions, as a damaged or hostile game can.
std::function<void(std::vector<uint8_t>&)> SlotDefinition(int command, uint8_t kind, uint8_t range) {
  // Finds the slot argument, the command's second, and the byte after the nul that ends its name:
  // that byte holds the value kind and the next one the range code, both overwritten.
  return [=](std::vector<uint8_t>& file) {
    CommandTable table;
    ASSERT_EQ(ParseCommandTable(file, table), 0);
    const char* name = table.commands[size_t(command)].args[1].name;
    // The name points into table.file, so its offset there, plus its length and the nul, locates
    // the same byte in file.
    const size_t at = size_t(name - reinterpret_cast<const char*>(table.file.data())) + std::strlen(name) + 1;
    file[at] = kind;
    file[at + 1] = range;
  };
}

// The handlers check the slot they index themselves: the range code of the definitions is game
// data and compares only the low 32 bits, and a slot declared as text has no value at all.
TEST_F(SaveCommands, SlotsOutsideTheStagedTableAreRefused) {
  // Writes f.sd with slot 1 first, so the load cases have a file to read.
  const std::string saved = "save_data file: \"f\", slot: 1, variable: single\n";
  struct Case {
    const char* what;
    std::string body;
    std::function<void(std::vector<uint8_t>&)> patch;
  };
  // 0x100000001 has 1 in its low 32 bits and passes the definitions' range check; range code 0
  // lets 5000, 0 and -1 through; a slot declared as text carries no number. The handlers must
  // refuse all of them.
  const Case cases[] = {
      {"low 32 bits pass", "save_data slot: 0x100000001, variable: single\n", nullptr},
      {"low 32 bits pass", saved + "load_data file: \"f\", slot: 0x100000001, variable: one\n", nullptr},
      {"no range code", "save_data slot: 5000, variable: single\n", SlotDefinition(kCmdSaveData, kArgNumeric, 0)},
      {"no range code", "save_data slot: 0, variable: single\n", SlotDefinition(kCmdSaveData, kArgNumeric, 0)},
      {"no range code", saved + "load_data file: \"f\", slot: -1, variable: one\n",
       SlotDefinition(kCmdLoadData, kArgNumeric, 0)},
      {"slot as text", "save_data slot: 5, variable: single\n", SlotDefinition(kCmdSaveData, kArgText, 0)},
      {"slot as text", saved + "load_data file: \"f\", slot: 1, variable: one\n",
       SlotDefinition(kCmdLoadData, kArgText, 15)},
  };
  for (const Case& c : cases) {
    // Cases without a patch set it back to null, so an earlier case's patch does not carry over.
    patch_commands = c.patch;
    EXPECT_EQ(Run(kDeclarations, c.body), 1) << c.what << ": " << c.body;
    EXPECT_EQ(engine->errors.last_code, 101000) << c.what << ": " << c.body;
    // one, variable 1006, would change only if a load had gone through.
    EXPECT_EQ(Int(6), 0) << c.body;  // nothing was loaded
    std::error_code ec;
    std::filesystem::remove_all(dir.path() + "save", ec);
  }
}

// A save file written by hand: one layer slot whose property block says what the test wants.
std::vector<uint8_t> LayerSaveFile(const LayerRecord& r, const std::vector<uint8_t>& block_patch = {},
                                   size_t patch_at = 0) {
  // The patch bytes are copied over the encoded block at patch_at and must fit inside it; an empty
  // patch leaves the block as encoded.
  std::vector<uint8_t> block = EncodeLayerBlock(r);
  std::copy(block_patch.begin(), block_patch.end(), block.begin() + long(patch_at));
  // Four bytes per pixel, all 0x5A; a size of 0 in either direction gives no pixels at all.
  std::vector<uint8_t> pixels(size_t(r.width) * 4 * size_t(r.height), 0x5A);
  SaveStaging staged;
  // The record goes into the first staged entry, which "slot: 1" loads.
  EXPECT_TRUE(MakeRecord(kRecordLayer, EncodeLayerPayload(block.data(), pixels.data(), uint32_t(r.width),
                                                          uint32_t(r.height)),
                         staged.records[0]));
  std::vector<uint8_t> file;
  EXPECT_EQ(ComposeSaveFile(nullptr, staged, file), 0);
  return file;
}

// Eight bytes in the order StoreU64 writes them, ready to lay over a 64-bit field of the block.
std::vector<uint8_t> I64(int64_t v) {
  std::vector<uint8_t> b(8);
  StoreU64(b.data(), uint64_t(v));
  return b;
}

// Layer slots from files: positions no layer can use are clamped as scripts' are (so the change
// marking after loading sums position and size without overflow), and layers without pixels
// load as they were saved.
TEST_F(SaveCommands, HostileAndEmptyLayerSlotsLoadSafely) {
  struct Case {
    const char* what;
    int32_t width, height;
    std::vector<uint8_t> patch;
    size_t at;
    int64_t want_x, want_y;
  };
  // Offset 8 patches x and offset 16 y: INT64_MAX and 2 to the 40th load as INT32_MAX, INT64_MIN
  // as INT32_MIN, -25 as it is; the empty layers keep the size they were saved with.
  const Case cases[] = {
      {"x at INT64_MAX", 4, 3, I64(INT64_MAX), 8, INT32_MAX, 0},
      {"y at INT64_MIN", 4, 3, I64(INT64_MIN), 16, 0, INT32_MIN},
      {"x beyond 32 bits", 4, 3, I64(int64_t(1) << 40), 8, INT32_MAX, 0},
      {"ordinary", 4, 3, I64(-25), 8, -25, 0},
      {"0 x 0", 0, 0, I64(7), 16, 0, 7},
      {"0 x 5", 0, 5, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    LayerRecord r;
    r.width = c.width;
    r.height = c.height;
    // Every case writes over the same file before it is loaded.
    dir.Write("save/hostile.sd", LayerSaveFile(r, c.patch, c.at));
    ASSERT_EQ(Run(kDeclarations, "load_data file: \"hostile\", slot: 1, layer: \"h\"\n"), 3)
        << c.what << ": " << engine->errors.last_text;
    LayerNode* h = FindNode(*engine, engine->graphics.layers.root, "W0/h", kSelectAny);
    ASSERT_TRUE(h && h->record) << c.what;
    EXPECT_EQ(h->record->x, c.want_x) << c.what;
    EXPECT_EQ(h->record->y, c.want_y) << c.what;
    EXPECT_EQ(h->record->width, c.width) << c.what;
    EXPECT_EQ(h->record->height, c.height) << c.what;
  }
}

TEST_F(SaveCommands, ZeroSizedLayersRoundTripThroughScripts) {
  // A 0 x 0 group at (3, 4) is saved and loaded back as the group "copy/".
  ASSERT_EQ(Run(kDeclarations,
                "layer_set path: \"e/\", width: 0, height: 0, priority: 1, x: 3, y: 4\n"
                "save_data file: \"z\", slot: 2, layer: \"e/\"\n"
                "load_data file: \"z\", slot: 2, layer: \"copy/\"\n"),
            3)
      << engine->errors.last_text;
  // kSelectGroup finds "copy" as a group, which the load made it.
  LayerNode* copy = FindNode(*engine, engine->graphics.layers.root, "W0/copy", kSelectGroup);
  ASSERT_TRUE(copy && copy->record);
  EXPECT_EQ(copy->record->width, 0);
  EXPECT_EQ(copy->record->height, 0);
  EXPECT_EQ(copy->record->x, 3);
  EXPECT_EQ(copy->record->y, 4);
}

}  // namespace
}  // namespace vt
