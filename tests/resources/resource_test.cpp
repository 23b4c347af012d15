// Loose files found across case and separators, Japanese names on disk and names that leave the
// game folder. The order of the sources and of media extensions: resource_lookup_test.cpp.
#include <gtest/gtest.h>

#include "common/sjis.h"
#include "core/engine.h"
#include "support/test_folder.h"
#include "platform/headless/headless_host.h"
#include "platform/text_encoding.h"

namespace vt {
namespace {

struct ResourceTest : ::testing::Test {
  HeadlessHost host;
  Engine engine{host};
  TestFolder dir;
  void SetUp() override {
    host.dialogs().SetQuiet(true);
    engine.resources.base_folder = dir.path();
  }
  std::string Open(const std::string& name, int* rc = nullptr) {
    ResourceFile f;
    std::string n = name;
    NormaliseResourceName(n);
    int r = OpenResource(engine, f, n, true);
    if (rc) *rc = r;
    return r == 0 ? std::string(f.data.begin(), f.data.end()) : "<" + std::to_string(r) + ">";
  }
};

TEST_F(ResourceTest, LooseFilesMatchAnyCaseAndEitherSeparator) {
  dir.Write("Data/Image/Title.PNG", "png-bytes");
  dir.Write("vtbin/vtcfg.vbn", "cfg");
  EXPECT_EQ(Open("data\\image\\title.png"), "png-bytes");
  EXPECT_EQ(Open("DATA/IMAGE/TITLE.png"), "png-bytes");
  EXPECT_EQ(Open("vtbin\\vtcfg.vbn"), "cfg");
  int rc = 0;
  EXPECT_EQ(Open("data\\image\\missing.png", &rc), "<-1>");
  EXPECT_EQ(engine.errors.last_code, 104060);
  // A folder is not a file, and nothing outside the game folder is reachable.
  EXPECT_EQ(Open("data\\image"), "<-1>");
  EXPECT_EQ(Open("..\\etc\\passwd"), "<-1>");
}

TEST_F(ResourceTest, JapaneseNamesOnDiskAreFoundFromTheirCp932Form) {
  dir.Write("画像/背景.bmp", "bg");
  EXPECT_EQ(Open(Utf8ToSjisLossy("画像\\背景.BMP")), "bg");
  // 表 is 0x95 0x5C in CP932: its trail byte is not a separator.
  dir.Write("表.txt", "table");
  EXPECT_EQ(Open(Utf8ToSjisLossy("表.txt")), "table");
}

}  // namespace
}  // namespace vt
