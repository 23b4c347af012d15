// Single-file games as programs: the demo compiled, packed into one executable by vtpack bundle
// and run headless from that file alone must show what the loose folder shows; damaged or
// foreign appended data falls back to the files beside the executable or stops with a clear
// message; a screen-saver build answers its switches.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>  // WEXITSTATUS and WIFEXITED for pclose results
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "bundle/elf_section.h"
#include "common/bytes.h"
#include "resources/resource.h"
#include "support/bmp_fixture.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

const std::string kBin = VELTAN_BINARY_DIR;
const std::string kSrc = VELTAN_SOURCE_DIR;

struct Outcome {
  int status = -1;       // exit status; -1 when the program died of a signal
  std::string output;    // stdout and stderr
};

Outcome RunCommand(const std::string& command) {
  Outcome r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int rc = pclose(p);
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return r;
}

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::vector<uint8_t> out;
  ReadHostFile(p.string(), out);
  return out;
}

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  fs::permissions(p, fs::perms::owner_all);
}

// The demo compiled once, its loose-folder screenshot, and a plain bundle and a saver bundle.
class SingleFileGame : public ::testing::Test {
 protected:
  static inline fs::path root, game, loose_shot, bundle, saver;
  static inline uint32_t image_size = 0;

  static void SetUpTestSuite() {
    root = fs::temp_directory_path() / ("veltan-bundle-" + std::to_string(::getpid()));
    fs::remove_all(root);
    game = root / "game";
    ASSERT_EQ(RunCommand(kBin + "/vtcom " + kSrc + "/examples/demo -o " + game.string()).status, 0);
    // A tiny 24-bit BMP for the preview: a red and a green pixel.
    const std::string bmp = Bmp24(2, 1, [](int x, int) { return x == 0 ? 0xFF0000u : 0x00FF00u; });
    WriteBytes(root / "preview.bmp", std::vector<uint8_t>(bmp.begin(), bmp.end()));
    bundle = root / "bundle-plain" / "demo";
    saver = root / "bundle-saver" / "demo";
    fs::create_directories(bundle.parent_path());
    fs::create_directories(saver.parent_path());
    Outcome made = RunCommand(kBin + "/vtpack bundle " + kBin + "/veltan " + game.string() + " " + bundle.string());
    ASSERT_EQ(made.status, 0) << made.output;
    made = RunCommand(kBin + "/vtpack bundle --preview " + (root / "preview.bmp").string() + " " + kBin +
                      "/veltan " + game.string() + " " + saver.string());
    ASSERT_EQ(made.status, 0) << made.output;
    std::vector<uint8_t> engine = ReadBytes(kBin + "/veltan");
    image_size = uint32_t(engine.size());
    loose_shot = root / "loose.png";
    Outcome loose = RunCommand(kBin + "/veltan --headless --game " + game.string() + Frames(loose_shot));
    ASSERT_EQ(loose.status, 3) << loose.output;
  }
  static void TearDownTestSuite() { fs::remove_all(root); }

  static std::string Frames(const fs::path& shot) {
    return " --max-frames 10 --screenshot 8:" + shot.string();
  }

  // Runs `exe` headless with its game folder defaulting to its own folder.
  static Outcome RunGame(const fs::path& exe, const std::string& switches, const fs::path& shot) {
    return RunCommand(exe.string() + " " + switches + " --headless" + Frames(shot));
  }

  // A copy of `from` at `to` with `patch` applied, and the compiled game beside it when asked.
  static fs::path Variant(const std::string& name, const fs::path& from, bool game_beside,
                          const std::function<void(std::vector<uint8_t>&)>& patch) {
    fs::path exe = root / name / "demo";
    std::vector<uint8_t> bytes = ReadBytes(from);
    patch(bytes);
    WriteBytes(exe, bytes);
    if (game_beside) fs::copy(game, exe.parent_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return exe;
  }

  static void SetSizeValue(std::vector<uint8_t>& exe, uint32_t value) {
    std::string error;
    auto s = FindElfSection(exe.data(), exe.size(), kImageSizeSection, error);
    ASSERT_TRUE(s) << error;
    StoreU32(exe.data() + s->offset, value);
  }
};

TEST_F(SingleFileGame, RunsFromTheOneFileAsFromTheFolder) {
  // Nothing but the executable is in its folder; neither bundle is a saver without a preview.
  for (const fs::path& exe : {bundle}) {
    fs::path shot = root / "bundle.png";
    Outcome r = RunGame(exe, "", shot);
    ASSERT_EQ(r.status, 3) << r.output;
    EXPECT_EQ(ReadBytes(shot), ReadBytes(loose_shot));
  }
  // The saver build runs the same game when the system starts it with /s, over the whole
  // (headless) desktop.
  fs::path shot = root / "saver.png";
  Outcome r = RunGame(saver, "/s", shot);
  ASSERT_EQ(r.status, 3) << r.output;
  // The screenshot is a PNG: width and height are big-endian at 16 and 20.
  std::vector<uint8_t> png = ReadBytes(shot);
  ASSERT_GE(png.size(), 24u);
  auto be32 = [&](size_t at) { return uint32_t(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]); };
  EXPECT_EQ(be32(16), 1920u);
  EXPECT_EQ(be32(20), 1080u);
}

// Beside the bundle: broken loose copies of its files, an archive that would duplicate every
// entry (start-up stops when such a pair is scanned), and a compiler that leaves a mark when it
// is started. The bundle reads its own archive first and looks at none of them.
TEST_F(SingleFileGame, AppendedPackWinsAndNothingBesideIsScanned) {
  const fs::path folder = root / "beside";
  const fs::path exe = Variant("beside", bundle, true, [](std::vector<uint8_t>&) {});
  for (const auto& entry : fs::directory_iterator(folder / "vtbin")) WriteBytes(entry.path(), {'x'});
  Outcome packed = RunCommand(kBin + "/vtpack create -C " + game.string() + " " + (folder / "data.vpf").string() + " vtbin");
  ASSERT_EQ(packed.status, 0) << packed.output;
  fs::copy_file(folder / "data.vpf", folder / "data2.vpf");
  const fs::path compiler = folder / "system" / "VTCom" / "VTCom";
  fs::create_directories(compiler.parent_path());
  std::ofstream(compiler) << "#!/bin/sh\ntouch '" << (folder / "compiler-started").string() << "'\n";
  fs::permissions(compiler, fs::perms::owner_all);

  Outcome r = RunGame(exe, "", root / "beside.png");
  ASSERT_EQ(r.status, 3) << r.output;
  EXPECT_EQ(ReadBytes(root / "beside.png"), ReadBytes(loose_shot));
  EXPECT_FALSE(fs::exists(folder / "compiler-started"));
}

TEST_F(SingleFileGame, BundlingABundleKeepsOneEngine) {
  fs::path again = root / "again" / "demo";
  fs::create_directories(again.parent_path());
  Outcome made = RunCommand(kBin + "/vtpack bundle " + saver.string() + " " + game.string() + " " + again.string());
  ASSERT_EQ(made.status, 0) << made.output;
  std::vector<uint8_t> bytes = ReadBytes(again);
  std::string error;
  auto section = FindElfSection(bytes.data(), bytes.size(), kImageSizeSection, error);
  ASSERT_TRUE(section) << error;
  EXPECT_EQ(LoadU32(&bytes[section->offset]), image_size);
  Outcome r = RunGame(again, "", root / "again.png");
  ASSERT_EQ(r.status, 3) << r.output;
  EXPECT_EQ(ReadBytes(root / "again.png"), ReadBytes(loose_shot));
}

TEST_F(SingleFileGame, WithoutUsableAppendedDataTheFilesBesideAreUsed) {
  struct Case {
    const char* name;
    fs::path from;
    std::function<void(std::vector<uint8_t>&)> patch;
  };
  const Case cases[] = {
      {"plain", kBin + "/veltan", [](std::vector<uint8_t>&) {}},
      {"no-block", kBin + "/veltan", [](std::vector<uint8_t>& b) { SetSizeValue(b, uint32_t(b.size())); }},
      {"other-magic", bundle, [](std::vector<uint8_t>& b) { b[image_size + 3] = 'X'; }},
      {"value-past-end", bundle, [](std::vector<uint8_t>& b) { SetSizeValue(b, 0xFFFFFFF0u); }},
      {"value-four", bundle, [](std::vector<uint8_t>& b) { SetSizeValue(b, 4); }},
      {"value-inside", bundle, [](std::vector<uint8_t>& b) { SetSizeValue(b, 4096); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path exe = Variant(c.name, c.from, true, c.patch);
    fs::path shot = root / (std::string(c.name) + ".png");
    Outcome r = RunGame(exe, "", shot);
    ASSERT_EQ(r.status, 3) << r.output;
    EXPECT_EQ(r.output.find("["), std::string::npos) << "no message box: " << r.output;
    EXPECT_EQ(ReadBytes(shot), ReadBytes(loose_shot));
  }
}

TEST_F(SingleFileGame, DamagedAppendedDataStopsWithAClearMessage) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> patch;
    const char* says;
  };
  const Case cases[] = {
      {"cut-in-header", [](std::vector<uint8_t>& b) { b.resize(image_size + 10); }, "damaged"},
      {"cut-before-pack", [](std::vector<uint8_t>& b) { b.resize(image_size + 40); }, "damaged"},
      {"pack-offset-past-end", [](std::vector<uint8_t>& b) { StoreU32(&b[image_size + 4], 0x7FFFFFFF); }, "damaged"},
      {"preview-past-end", [](std::vector<uint8_t>& b) { StoreU32(&b[image_size + 8], 0xFFFFFFF0u); }, "damaged"},
      // The block is sound but its archive is cut: the pack directory says which archive.
      {"cut-in-pack", [](std::vector<uint8_t>& b) { b.resize(b.size() - 100); }, "demo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path exe = Variant(c.name, bundle, false, c.patch);
    Outcome r = RunGame(exe, "", root / "none.png");
    EXPECT_EQ(r.status, 1) << r.output;  // an error end, not a crash
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

TEST_F(SingleFileGame, SaverSwitchesTakeTheirPaths) {
  struct Case {
    const char* switches;
    const char* says;  // "" for nothing at all
  };
  const Case cases[] = {
      {"", "スクリーンセーバー\n\nVersion 1.00"},
      {"/c", "スクリーンセーバー\n\nVersion 1.00"},
      {"-C", "[情報]"},
      {"/p 1234", "2x1 picture into window 1234"},
      {"/a", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches);
    fs::path shot = root / "switch.png";
    fs::remove(shot);
    Outcome r = RunGame(saver, c.switches, shot);
    EXPECT_EQ(r.status, 0) << r.output;
    if (*c.says) EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    else EXPECT_EQ(r.output, "");
    EXPECT_FALSE(fs::exists(shot)) << "the game must not run";
  }
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// The demo is a diagnostic build (debug on). A headless run leaves "info.txt" alone unless
// asked with --info-txt; then it replaces the file in the game folder with the report, the same
// lines `veltan --report` prints (CRLF line ends, CP932). (A windowed run always writes it.)
TEST_F(SingleFileGame, DiagnosticRunReplacesInfoTxtWithTheReportWhenAsked) {
  const fs::path info = game / "info.txt";
  WriteBytes(info, {'o', 'l', 'd', '\n'});
  ASSERT_EQ(RunGame(kBin + "/veltan", "--game " + game.string(), root / "diag.png").status, 3);
  EXPECT_EQ(ReadBytes(info), (std::vector<uint8_t>{'o', 'l', 'd', '\n'}));
  ASSERT_EQ(RunGame(kBin + "/veltan", "--info-txt --game " + game.string(), root / "diag.png").status, 3);
  std::vector<uint8_t> bytes = ReadBytes(info);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.rfind("OS_VER = ", 0), 0u) << text;
  EXPECT_EQ(text.find("old"), std::string::npos);
  Outcome printed = RunCommand(kBin + "/veltan --report --headless");
  std::string expected;
  std::istringstream lines(printed.output);
  for (std::string line; std::getline(lines, line);) {
    // Available memory moves between the two runs.
    if (line.rfind("MEM_AVAIL", 0) == 0) line = "MEM_AVAIL";
    expected += line + "\r\n";
  }
  std::string written;
  std::istringstream file_lines(text);
  for (std::string line; std::getline(file_lines, line);) {
    if (line.rfind("MEM_AVAIL", 0) == 0) line = "MEM_AVAIL\r";
    written += line + "\n";
  }
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace vt
