// veltan-settings from its command line: --set writes the settings file in its layout (keeping
// the words it does not know) and the engine reads it back in a headless run; unknown names,
// values outside a setting's choices and malformed assignments are refused with a message and
// leave the file untouched; --show prints what the file says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "display/scaling.h"
#include "support/compiled_game.h"
#include "toolchain_fixture.h"

namespace vt {
namespace {

const std::string kTool = std::string("'") + VELTAN_BINARY_DIR + "/veltan-settings'";

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct SettingsTool : CompiledGame {
  std::string Run(const std::string& args, int* status) {
    return vtcom::test::RunTool(kTool + " --game '" + dir.path() + "' " + args + " 2>&1", status);
  }
  int32_t Word(int i) {
    const std::vector<uint8_t> b = ReadBytes(dir.path() + "vtcfg.dat");
    return b.size() >= size_t(i + 1) * 4 ? LoadI32(b.data() + i * 4) : -999;
  }
};

TEST_F(SettingsTool, SetWritesTheFileTheEngineReads) {
  // A file from elsewhere with words the program does not know: they survive.
  std::vector<uint8_t> old(128, 0);
  StoreU32(old.data() + 1 * 4, 77);
  StoreU32(old.data() + 20 * 4, 0xDEADBEEF);
  dir.Write("vtcfg.dat", old);
  int status = -1;
  const std::string out = Run("--set render_mode=3 --set fullscreen_mode=1 --set fullscreen_scaling=3 "
                              "--set movie_player=0 --set processor_threads=1 --set allow_sse2=0",
                              &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(ReadBytes(dir.path() + "vtcfg.dat").size(), 128u);
  EXPECT_EQ(Word(8), 3);
  EXPECT_EQ(Word(6), 1);
  EXPECT_EQ(Word(7), 3);
  EXPECT_EQ(Word(4), 0);
  EXPECT_EQ(Word(1), 77);
  EXPECT_EQ(uint32_t(Word(20)), 0xDEADBEEFu);

  ASSERT_EQ(RunProgram("", ""), 3) << engine->errors.last_text;
  const EngineConfig& c = engine->config;
  EXPECT_EQ(c.render_mode, 3);
  EXPECT_EQ(c.gpu_rendering, 0);
  EXPECT_EQ(c.smooth_scaling, 0);
  EXPECT_EQ(c.keep_desktop_mode, 1);
  EXPECT_EQ(c.movie_player, 0);
  EXPECT_EQ(c.core_use, 1);
  EXPECT_EQ(c.allow_sse2, 0);

  const std::string shown = Run("--show", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(shown.find("render_mode = 3  (processor, nearest"), std::string::npos) << shown;
  EXPECT_NE(shown.find("processor_threads = 1"), std::string::npos) << shown;
}

// Each full-screen scaling choice is named after what the engine then does with the picture:
// a 640 x 480 game on a 1920 x 1080 screen.
TEST_F(SettingsTool, ScalingChoicesNameWhatTheEngineDoes) {
  project = "screen = 640 x 480\n";
  struct Case {
    int value;
    const char* label;
    int32_t width, height;
  } cases[] = {
      {0, "(fit, keep aspect;", 1440, 1080},
      {1, "(fill, keep aspect (edges cut);", 1920, 1440},
      {2, "(stretch;", 1920, 1080},
      {3, "(no scaling;", 640, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    int status = -1;
    ASSERT_EQ((Run("--set fullscreen_scaling=" + std::to_string(c.value), &status), status), 0);
    const std::string shown = Run("--show", &status);
    EXPECT_NE(shown.find("fullscreen_scaling = " + std::to_string(c.value) + "  " + c.label), std::string::npos)
        << shown;
    ASSERT_EQ(RunProgram("", ""), 3) << engine->errors.last_text;
    const ScaledSize s = ScaledSizeFor(640, 480, 1920, 1080, engine->config.fullscreen_scaling, false, 0, 0);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
  }
}

TEST_F(SettingsTool, RefusesBadInputAndKeepsTheFile) {
  int status = -1;
  ASSERT_EQ((Run("--set render_mode=1", &status), status), 0);
  const std::vector<uint8_t> before = ReadBytes(dir.path() + "vtcfg.dat");
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--set colour_depth=1", "unknown setting 'colour_depth'"},
      {"--set render_mode=4", "render_mode takes 0 (GPU, bicubic)"},
      {"--set render_mode=-1", "not '-1'"},
      {"--set processor_threads=3", "processor_threads takes 1"},
      {"--set allow_sse=yes", "not 'yes'"},
      {"--set render_mode", "expected NAME=VALUE"},
      // One bad assignment stops them all: nothing is written.
      {"--set render_mode=2 --set movie_player=5", "movie_player takes"},
  };
  for (const Case& c : cases) {
    const std::string out = Run(c.args, &status);
    EXPECT_EQ(status, 2) << c.args;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
    EXPECT_EQ(ReadBytes(dir.path() + "vtcfg.dat"), before) << c.args;
  }
}

}  // namespace
}  // namespace vt
