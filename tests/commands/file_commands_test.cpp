// The file commands from compiled scripts: CSV_READ and CSV_COUNT, FILE saving a layer as BMP,
// PNG and JPEG (read back by ImageMagick and compared), folders, copies, deletion of save files
// only, the file cache, FILE_INFO, and the errors of missing files and unwritable folders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/error_codes.h"
#include "support/bmp_fixture.h"
#include "support/compiled_game.h"
#include "vm/variables.h"
#include "platform/host.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 13, kH = 7;  // an odd width: BMP rows need padding
// A smooth picture (JPEG keeps it closely) with alpha varying across it.
uint32_t Picture(int x, int y) {
  // Every channel stays within 0..255 over the 13 x 7 grid, so no byte wraps: blue runs 40..184,
  // green 200..80, red 90..186 and alpha 255..129.
  uint32_t b = uint32_t(40 + 12 * x), g = uint32_t(200 - 20 * y), r = uint32_t(90 + 5 * x + 6 * y);
  uint32_t a = uint32_t(255 - 9 * x - 3 * y);
  // Packed as B, G, R, A from the low byte up; Picture(0, 0) is blue 40, green 200, red 90, alpha
  // 255.
  return b | (g << 8) | (r << 16) | (a << 24);
}

// The RGBA bytes of an image file as ImageMagick decodes it; empty when it cannot.
std::vector<uint8_t> DecodeWithImageMagick(const std::string& file, int& w, int& h) {
  // convert writes the decoded pixels as raw 8-bit RGBA next to the image; a non-zero exit status,
  // as when ImageMagick is absent, gives an empty result that the caller treats as a skip.
  std::string raw = file + ".rgba";
  std::string cmd = "convert '" + file + "' -depth 8 rgba:'" + raw + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  std::string size_cmd = "identify -format '%w %h' '" + file + "' 2>/dev/null";
  FILE* p = popen(size_cmd.c_str(), "r");
  if (!p) return {};
  // An unreadable size leaves w and h at 0, so the caller's size assertions fail rather than
  // passing.
  if (std::fscanf(p, "%d %d", &w, &h) != 2) w = h = 0;
  pclose(p);
  std::ifstream in(raw, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Returns the command's standard output, read in 256-byte pieces; empty when the pipe cannot be
// opened.
std::string Capture(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// Each test starts with a layer "pic" loaded from a 32-bit BMP of Picture, so every script can
// save it, and with message boxes kept so a failed save's dialog can be read afterwards.
struct FileCommands : CompiledGame {
  void SetUp() override {
    CompiledGame::SetUp();
    host.dialogs().KeepMessageBoxes(true);
    dir.Write("pic.bmp", Bmp32(kW, kH, Picture));
  }
  int64_t Int(int element) { return GetIntElement(*engine, 1000, element); }
  std::string Text(int element) {
    const char* t = GetTextElement(*engine, 1001, element);
    return t ? t : "<null>";
  }
  // The arrays start filled with -9 and "old", so an element a command did not write still shows
  // its starting value.
  int Run(const std::string& body) {
    return RunProgram("global int v[16] = -9\nglobal text s[12] = \"old\"\n",
                      "layer_set path: \"pic\", image: \"pic.bmp\", priority: 1\n" + body);
  }
  // dir.path() is joined to the name directly, so it already ends with a separator.
  bool Exists(const std::string& rel) { return fs::exists(dir.path() + rel); }
};

TEST_F(FileCommands, CsvReadAndCount) {
  dir.Write("data/table.csv", "name, \x83\x5C\x83\x74\x83\x67,\"a,b\"\r\n\r\nsolo\r\nx,y");
  ASSERT_EQ(Run("csv_read file: \"DATA/table\", result: s\n"  // no extension is added
                "csv_read file: \"data/table.csv\", result: s\n"
                "csv_count file: \"data/table.csv\", go, result: v[0]\n"
                "csv_count file: \"data/table.csv\", result: v[1]\n"),
            3) << "the first read names a file that does not exist";
  // The missing file is logged in the history, yet the run still ends with 3: the error does not
  // stop the script.
  EXPECT_EQ(engine->errors.history.back().first, kErrFileMissing);
  ASSERT_EQ(Run("csv_read file: \"data/table.csv\", result: s\n"
                "csv_count file: \"data/table.csv\", go, result: v[0]\n"
                "csv_count file: \"data/table.csv\", result: v[1]\n"),
            3);
  // The leading space before the CP932 field is gone, the quotes stay around "a,b" and the comma
  // inside them does not split. Six fields are stored, matching the count of 6, so s[6] keeps
  // "old".
  const std::vector<std::string> want = {"name", "\x83\x5C\x83\x74\x83\x67", "\"a,b\"", "\r", "\r", "x", "old"};
  for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(Text(int(k)), want[k]) << k;
  EXPECT_EQ(Int(0), 6);
  // csv_count without go stores nothing, so v[1] keeps its starting -9.
  EXPECT_EQ(Int(1), -9) << "without the flag nothing is counted";
}

// The file has more fields than the 12 elements of s; the count covers the whole file, while
// reading stops at the array's end without logging an error.
TEST_F(FileCommands, CsvWithAMegabyteFieldAndMoreElementsThanTheArray) {
  std::string big(1 << 20, 'z');
  std::string text;
  for (int k = 0; k < 20; ++k) text += "f" + std::to_string(k) + ",";
  text += big + ",end\n";
  dir.Write("big.csv", text);
  ASSERT_EQ(Run("csv_read file: \"big.csv\", result: s\ncsv_count file: \"big.csv\", go, result: v[0]\n"), 3);
  EXPECT_EQ(Text(0), "f0");
  EXPECT_EQ(Text(11), "f11") << "the array's last element; the rest is not stored";
  EXPECT_EQ(Int(0), 23);
  EXPECT_TRUE(engine->errors.history.empty());
}

// 4094 bytes plus the two-byte character would make 4096, past the 4095-byte limit.
TEST_F(FileCommands, ALongCsvFieldIsCutBeforeADoubleByteCharacterAtTheLimit) {
  // 4094 single bytes, then a double-byte character across the 4095-byte limit.
  dir.Write("cut.csv", std::string(4094, 'a') + "\x83\x5C" + ",next\n");
  ASSERT_EQ(Run("csv_read file: \"cut.csv\", result: s\n"), 3);
  EXPECT_EQ(Text(0), std::string(4094, 'a')) << "the character is left out whole";
  EXPECT_EQ(Text(1), "next");
}

// With no shots folder, every save fails to create its file and shows a message box, but the
// script still runs to its end.
TEST_F(FileCommands, SavedImagesDecodeToTheLayersPixels) {
  ASSERT_EQ(Run("file path: \"shots/a\", layer: \"pic\", bmp: 1\n"
                "file path: \"shots/b.png\", layer: \"pic\"\n"
                "file path: \"shots/c\", layer: \"pic\", jpeg: 1\n"
                "file path: \"shots/d\", layer: \"pic\", bmp: 1, jpeg: 1, quality: 100\n"
                "file path: \"shots/e\", layer: \"pic\", png: 1, quality: 0\n"
                "file path: \"shots/f\", layer: \"pic\", jpeg: 1, quality: 1\n"),
            3)
      << "the folder does not exist yet: no save can create its file";
  EXPECT_EQ(host.dialogs().shown_boxes().back().text, "File Create Error.");
  fs::create_directories(dir.path() + "shots");
  ASSERT_EQ(Run("file path: \"shots/a\", layer: \"pic\", bmp: 1\n"
                "file path: \"shots/b.png\", layer: \"pic\"\n"
                "file path: \"shots/c\", layer: \"pic\", jpeg: 1\n"
                "file path: \"shots/d\", layer: \"pic\", bmp: 1, jpeg: 1, quality: 100\n"
                "file path: \"shots/e\", layer: \"pic\", png: 1, quality: 0\n"
                "file path: \"shots/f\", layer: \"pic\", jpeg: 1, quality: 1\n"),
            3);
  // Each save gets the extension of its format: bmp: 1 gives .bmp, jpeg: 1 gives .jpg, and a name
  // that already ends in .png is kept.
  for (const char* name : {"a.bmp", "b.png", "c.jpg", "d.jpg", "e.png", "f.jpg"})
    ASSERT_TRUE(Exists("shots/" + std::string(name))) << name;
  // BMP and PNG must decode exactly. Alpha is compared only for PNG; for the others an opaque 255
  // is expected. JPEG may be off by 12 per channel, or by 120 at quality 1.
  struct Check { const char* file; bool alpha; double max_error; };
  const Check checks[] = {{"a.bmp", false, 0}, {"b.png", true, 0}, {"e.png", true, 0},
                          {"c.jpg", false, 12}, {"d.jpg", false, 12}, {"f.jpg", false, 120}};
  for (const Check& c : checks) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba = DecodeWithImageMagick(dir.path() + "shots/" + c.file, w, h);
    // GTEST_SKIP ends the whole test here, so no later file is checked.
    if (rgba.empty()) GTEST_SKIP() << "ImageMagick cannot decode here";
    ASSERT_EQ(w, kW) << c.file;
    ASSERT_EQ(h, kH) << c.file;
    ASSERT_EQ(rgba.size(), size_t(4 * kW * kH)) << c.file;
    double worst = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint32_t p = Picture(x, y);
        const uint8_t* q = &rgba[size_t(4 * (y * kW + x))];
        // ImageMagick gives R, G, B, A while Picture packs B, G, R, A, so red comes from bits
        // 16..23 and blue from the low byte.
        int want[4] = {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255), c.alpha ? int(p >> 24) : 255};
        for (int k = 0; k < 4; ++k) worst = std::max(worst, std::fabs(double(q[k]) - want[k]));
      }
    EXPECT_LE(worst, c.max_error) << c.file;
  }
  // The saved PNG records a gamma that identify prints beginning with 0.4545.
  EXPECT_NE(Capture("identify -format '%[gamma]' '" + dir.path() + "shots/b.png'").find("0.4545"), std::string::npos);
  // The default quality is 90: higher than quality 1, below 100.
  EXPECT_LT(fs::file_size(dir.path() + "shots/f.jpg"), fs::file_size(dir.path() + "shots/c.jpg"));
  // With the same picture, a higher JPEG quality gives a larger file.
  EXPECT_LT(fs::file_size(dir.path() + "shots/c.jpg"), fs::file_size(dir.path() + "shots/d.jpg"));
}

TEST_F(FileCommands, SavingAMissingLayerIsAnError) {
  // An unknown layer stops the script (1) with kErrLayerNotFound; a path whose parent group "no"
  // does not exist gives kErrParentMissing instead.
  ASSERT_EQ(Run("file path: \"x\", layer: \"nothing\"\n"), 1);
  EXPECT_EQ(engine->errors.history.back().first, kErrLayerNotFound);
  ASSERT_EQ(Run("file path: \"x\", layer: \"no/thing\"\n"), 1);
  EXPECT_EQ(engine->errors.history.back().first, kErrParentMissing);
}

TEST_F(FileCommands, FoldersCopiesAndDeletingSaveFilesOnly) {
  dir.Write("src.txt", "copied bytes");
  dir.Write("save/data1.sd", "save");
  dir.Write("keep.txt", "keep");
  dir.Write("keep.txt.bak", "keep");
  dir.Write("full/x.txt", "x");
  fs::create_directories(dir.path() + "empty");
  // A source name that differs only in case is still found. Delete with "save/data1" removes
  // save/data1.sd, while keep.txt and keep.txt.bak stay. Only the empty folder is removed. Neither
  // the missing source nor "../outside" copies anything, and none of these logs an error.
  ASSERT_EQ(Run("file folder: \"a/b/c\", create_folder\n"
                "file path: \"src.txt\", dest: \"a/b/copy.txt\", copy\n"
                "file path: \"SRC.TXT\", dest: \"a/b/copy2.txt\", copy\n"
                "file path: \"missing.txt\", dest: \"a/b/none.txt\", copy\n"
                "file path: \"save/data1\", delete\n"
                "file path: \"keep.txt\", delete\n"
                "file path: \"keep.txt.bak\", delete\n"
                "file folder: \"empty\", delete\n"
                "file folder: \"full\", delete\n"
                "file path: \"../outside\", dest: \"x\", copy\n"),
            3);
  EXPECT_TRUE(fs::is_directory(dir.path() + "a/b/c"));
  std::ifstream in(dir.path() + "a/b/copy.txt");
  std::string copied((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(copied, "copied bytes");
  EXPECT_TRUE(Exists("a/b/copy2.txt")) << "an existing file is found without regard to case";
  EXPECT_FALSE(Exists("a/b/none.txt"));
  EXPECT_FALSE(Exists("save/data1.sd"));
  EXPECT_TRUE(Exists("keep.txt"));
  EXPECT_TRUE(Exists("keep.txt.bak"));
  EXPECT_FALSE(Exists("empty"));
  EXPECT_TRUE(Exists("full/x.txt"));
  EXPECT_TRUE(engine->errors.history.empty());
}

TEST_F(FileCommands, CacheGroupsKeepTheLatest512Files) {
  for (int k = 1; k <= 513; ++k) dir.Write("img/i" + std::to_string(k) + ".bmp", Bmp32(1, 1, Picture));
  // image_cache: 2 fills cache[1]. The 513th file pushes i1, the oldest, out of the 512 places;
  // then re-adding i2 moves it to the back, which leaves i3 at the front.
  ASSERT_EQ(Run("repeat 513 {\n  file path: \"img/i\" + str($loop_count), image_cache: 2\n}\n"
                "file path: \"img/i2\", image_cache: 2\n"  // already cached: moves to the end
                "file path: \"img/i1\", image_cache: 5\n"  // no such group
                "file path: \"img/nothing\", image_cache: 1\n"),
            3);
  const auto& group = engine->resources.cache[1];
  ASSERT_EQ(group.size(), 512u);
  // Names are stored with a backslash separator and the .bmp extension added.
  EXPECT_EQ(group.front().name, "img\\i3.bmp");
  EXPECT_EQ(group.back().name, "img\\i2.bmp");
  // Group 5 does not exist, and img/nothing has no file, so no other group receives an entry.
  EXPECT_TRUE(engine->resources.cache[0].empty());
  EXPECT_TRUE(engine->resources.cache[3].empty());
}

TEST_F(FileCommands, FileInfo) {
  dir.Write("bg/title.png", "not really a png");
  dir.Write("se/click.wav", "RIFF");
  dir.Write("data.txt", std::string(1234, 'd'));
  // image: and sound: find bg/title.png and se/click.wav without an extension, while file:
  // "bg/title" finds nothing. A missing file and a folder both report size 0, and program gives an
  // empty text for a folder and 0 for a file.
  ASSERT_EQ(Run("file_info image: \"bg/title\", exists, result: v[0]\n"
                "file_info file: \"bg/title\", exists, result: v[1]\n"
                "file_info sound: \"se/click\", exists, result: v[2]\n"
                "file_info folder: \"bg\", exists, result: v[3]\n"
                "file_info folder: \"nope\", exists, result: v[4]\n"
                "file_info file: \"data.txt\", size, result: v[5]\n"
                "file_info file: \"missing.txt\", size, result: v[6]\n"
                "file_info folder: \"bg\", size, result: v[7]\n"
                "file_info folder: \"bg\", program, result: s[0]\n"
                "file_info folder: \"bg\", file: \"data.txt\", exists, result: v[8]\n"  // the last name wins
                "file_info file: \"data.txt\", program, result: v[9]\n"),
            3);
  const int64_t want[] = {1, 0, 1, 1, 0, 1234, 0, 0, 1, 0};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Int(k), want[k]) << "v[" << k << "]";
  EXPECT_EQ(Text(0), "");
}

}  // namespace
}  // namespace vt
