// The block appended to a single-file game as the start-up check reads it (every way the data
// can be missing or damaged), the size section of our own executable, and the screen-saver
// switches.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "bundle/pe_section.h"
#include "bundle/embedded_data.h"
#include "bundle/saver_switches.h"
#include "common/bytes.h"
#include "platform/process.h"
#include "resources/resource.h"
#include "support/test_folder.h"

namespace vt {
namespace {

// An "executable" of `image` bytes followed by a block header with the given fields and `tail`
// bytes standing for the preview and the pack.
std::vector<uint8_t> FakeBundle(uint32_t image, uint32_t pack_offset, uint32_t preview, uint32_t tail,
                                const char* magic = "VTER") {
  std::vector<uint8_t> f(image, 0x90);
  std::vector<uint8_t> h(16, 0);
  std::memcpy(h.data(), magic, 4);
  StoreU32(h.data() + 4, pack_offset);
  StoreU32(h.data() + 8, preview);
  f.insert(f.end(), h.begin(), h.end());
  f.resize(f.size() + tail, 0x5A);
  return f;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> v, size_t n) {
  v.resize(n);
  return v;
}

TEST(EmbeddedBlock, DetectionFollowsTheSizeValueAndTheBlock) {
  TestFolder dir;
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    uint32_t image_size;
    bool embedded, saver;
    bool problem;
  };
  const Case cases[] = {
      {"plain build", FakeBundle(1000, 16, 0, 64), 0, false, false, false},
      {"value 4 never marks data", FakeBundle(4, 16, 0, 64), 4, false, false, false},
      {"nothing appended", std::vector<uint8_t>(1000, 1), 1000, false, false, false},
      {"value past the end", FakeBundle(1000, 16, 0, 64), 5000, false, false, false},
      {"value inside the image", FakeBundle(1000, 16, 0, 64), 100, false, false, false},
      {"another magic", FakeBundle(1000, 16, 0, 64, "VTEX"), 1000, false, false, false},
      {"single-file game", FakeBundle(1000, 16, 0, 64), 1000, true, false, false},
      {"screen saver", FakeBundle(1000, 16 + 40, 40, 104), 1000, true, true, false},
      {"header cut short", Cut(FakeBundle(1000, 16, 0, 0), 1008), 1000, false, false, true},
      {"pack offset past the end", FakeBundle(1000, 0xFFFFFFF0u, 0, 64), 1000, false, false, true},
      {"pack offset inside the header", FakeBundle(1000, 8, 0, 64), 1000, false, false, true},
      {"pack shorter than its header", FakeBundle(1000, 16, 0, 31), 1000, false, false, true},
      {"preview past the end", FakeBundle(1000, 16, 0xFFFFFFFFu, 64), 1000, false, false, true},
      {"preview runs into the pack", FakeBundle(1000, 16 + 40, 41, 104), 1000, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.path() + "exe";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.file.data()), std::streamsize(c.file.size()));
    EmbeddedData d = ReadEmbeddedData(path, c.image_size);
    EXPECT_EQ(d.embedded, c.embedded);
    EXPECT_EQ(d.screen_saver, c.saver);
    EXPECT_EQ(!d.problem.empty(), c.problem) << d.problem;
    if (c.embedded) {
      EXPECT_EQ(d.pack_base(), uint64_t(c.image_size) + d.pack_offset);
    }
  }
}

TEST(EmbeddedBlock, PreviewIsReadFromAfterTheHeader) {
  TestFolder dir;
  std::vector<uint8_t> f = FakeBundle(50, 16 + 6, 6, 46);
  std::memcpy(f.data() + 50 + 16, "BMpict", 6);
  const std::string path = dir.path() + "exe";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
  EmbeddedData d = ReadEmbeddedData(path, 50);
  std::vector<uint8_t> preview;
  ASSERT_TRUE(ReadEmbeddedPreview(path, d, preview));
  EXPECT_EQ(std::string(preview.begin(), preview.end()), "BMpict");
}

TEST(ExecutableSection, OurExecutableCarriesAZeroSizeValue) {
  std::vector<uint8_t> self;
  ASSERT_TRUE(ReadHostFile(ExecutableImagePath(), self));
  std::string error;
  auto s = FindExecutableSection(self.data(), self.size(), kImageSizeSection, error);
  ASSERT_TRUE(s) << error;
  // Four bytes, or more where clang's address sanitizer pads the value with a guard zone; the
  // packaging tool writes the first four either way.
  EXPECT_GE(s->size, 4u);
  EXPECT_EQ(LoadU32(self.data() + s->offset), 0u);
  EXPECT_EQ(ExecutableImageSizeValue(), 0u);
  EXPECT_FALSE(FindExecutableSection(self.data(), self.size(), ".no_such_section", error));

  // Every cut of the headers and the section table is refused without reading past the bytes:
  // an ELF file keeps its section table at the end, a PE file at the start.
  const bool pe = self[0] == 'M';
  std::vector<size_t> cuts = {0, 3, 51, 63, size_t(s->offset) + 2};
  cuts.push_back(pe ? size_t(LoadU32(self.data() + 0x3C)) + 10 : size_t(LoadU64(self.data() + 40)) + 10);
  if (!pe) cuts.push_back(self.size() - 1);
  for (size_t cut : cuts) {
    std::vector<uint8_t> part(self.begin(), self.begin() + long(std::min(cut, self.size())));
    EXPECT_FALSE(FindExecutableSection(part.data(), part.size(), kImageSizeSection, error)) << cut;
  }
}

TEST(SaverSwitches, EachSwitchTakesItsPath) {
  struct Case {
    std::vector<std::string> args;
    const char* env;
    SaverAction action;
    uint64_t window;
  };
  const Case cases[] = {
      {{"game"}, nullptr, SaverAction::VersionBox, 0},
      {{"game", "/c"}, nullptr, SaverAction::VersionBox, 0},
      {{"game", "-C"}, nullptr, SaverAction::VersionBox, 0},
      {{"game", "/c:1234"}, nullptr, SaverAction::VersionBox, 0},
      {{"game", "--headless", "--game", "/c", "--max-frames", "5"}, nullptr, SaverAction::VersionBox, 0},
      {{"game", "/p", "1234"}, nullptr, SaverAction::Preview, 1234},
      {{"game", "-P", "77", "--headless"}, nullptr, SaverAction::Preview, 77},
      {{"game", "/p"}, nullptr, SaverAction::Run, 0},        // no window: not a preview
      {{"game", "/p", "0x10"}, nullptr, SaverAction::Run, 0},  // the preview id is decimal
      {{"game", "/a"}, nullptr, SaverAction::End, 0},
      {{"game", "/s"}, nullptr, SaverAction::Run, 0},
      {{"game", "x"}, nullptr, SaverAction::Run, 0},
      {{"game", "-root"}, nullptr, SaverAction::Run, 0},
      {{"game", "-root"}, "0x1400003", SaverAction::Run, 0x1400003},
      {{"game", "-window-id", "0x2a"}, nullptr, SaverAction::Run, 42},
      {{"game", "-window-id", "99"}, "0x5", SaverAction::Run, 99},
      {{"game", "-window-id", "bad"}, nullptr, SaverAction::Run, 0},
  };
  for (const Case& c : cases) {
    std::string line;
    for (auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    SaverRequest r = ParseSaverSwitches(c.args, c.env);
    EXPECT_EQ(int(r.action), int(c.action));
    EXPECT_EQ(c.action == SaverAction::Preview ? r.preview_parent : r.draw_window, c.window);
  }
  EXPECT_EQ(ParseWindowId("99999999999999999999999", true), 0u);  // too long for an id
}

}  // namespace
}  // namespace vt
