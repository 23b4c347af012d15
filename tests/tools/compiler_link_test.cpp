// The compiler link end to end: the engine starts the real vtcom from the game folder's
// "system/VTCom/VTCom", the files arrive through shared memory, and compile errors end the run.
#include <filesystem>
#include <fstream>

#include "devtools/compiler_link.h"
#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "platform/process.h"
#include "toolchain_fixture.h"

namespace vt::vtcom::test {
namespace {

namespace fs = std::filesystem;

struct CompilerLinkTest : ::testing::Test {
  HeadlessHost host;
  Engine engine{host};
  fs::path dir;
  void SetUp() override {
    host.dialogs().SetQuiet(true);
    dir = fs::temp_directory_path() / ("vt_link_" + std::to_string(CurrentProcessId()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine.options.game_dir = dir.string();
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }
  void InstallCompiler() {
    fs::create_directories(dir / "system" / "VTCom");
    fs::copy_file(fs::path(VELTAN_BINARY_DIR) / "vtcom", dir / kCompilerPath);
  }
};

TEST_F(CompilerLinkTest, FilesArriveInCompilerMemory) {
  Write("project.vtp", "title = \"Linked\"\n");
  Write("main.vts", "global int n = 5\nlabel SYSTEM_START\nn += 1\n");
  EXPECT_FALSE(IsDevelopmentLayout(engine));  // no compiler yet: the loose vtbin files are used
  InstallCompiler();
  ASSERT_TRUE(IsDevelopmentLayout(engine));
  ASSERT_EQ(RunCompiler(engine), 0);
  std::vector<std::string> names;
  for (const auto& f : engine.resources.compiler_memory) names.push_back(f.name);
  for (const char* want : {"vtbin\\vtc.vbn", "vtbin\\vtt.vbn", "vtbin\\vtt_list.vbn", "vtbin\\vtv.vbn", "vtbin\\vtl.vbn",
                           "vtbin\\vte.vbn", "vtbin\\vtcfg.vbn", "vtbin\\vtt00000.vbn"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
  }
  // The same bytes the compiler writes to disk.
  Compiled direct = Compile("global int n = 5\nlabel SYSTEM_START\nn += 1\n", "title = \"Linked\"\n");
  for (const auto& f : engine.resources.compiler_memory) EXPECT_EQ(f.bytes, direct.File(f.name)) << f.name;
  EXPECT_FALSE(fs::exists(dir / "vtbin"));
  EXPECT_FALSE(fs::exists("/dev/shm" + CompilerLinkName(1, CurrentProcessId())));
  EXPECT_FALSE(fs::exists("/dev/shm" + CompilerLinkName(2, CurrentProcessId())));
}

TEST_F(CompilerLinkTest, CompileErrorsEndTheRunQuietly) {
  Write("main.vts", "label SYSTEM_START\nundeclared = 1\n");
  InstallCompiler();
  EXPECT_EQ(RunCompiler(engine), 1);
  EXPECT_TRUE(engine.resources.compiler_memory.empty());
}

}  // namespace
}  // namespace vt::vtcom::test
