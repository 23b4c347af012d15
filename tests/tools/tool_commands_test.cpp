// The tools as an author meets them: help and version on every tool, vtpack's entry names
// without -C, `vtcom new` making a game that compiles and runs, the editor grammars and the
// reference in docs/language.md equal to what vtcom generates, and the message file's language.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/version.h"
#include "driver.h"
#include "core/engine.h"
#include "core/error_list.h"
#include "core/error_report.h"
#include "app/lifecycle.h"
#include "messages.h"
#include "platform/headless/headless_host.h"
#include "platform/text_encoding.h"
#include "support/test_folder.h"
#include "toolchain_fixture.h"
#include "writers.h"

namespace vt::vtcom::test {
namespace {

namespace fs = std::filesystem;

const std::string kBin = VELTAN_BINARY_DIR;
const std::string kSrc = VELTAN_SOURCE_DIR;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ToolCommands, EveryToolHasHelpAndTheOneVersion) {
  for (const char* tool : {"vtcom", "vtdis", "vtpack", "vtseq", "veltan-settings"}) {
    for (const char* flag : {"-h", "--help"}) {
      int status = -1;
      std::string out = RunTool(kBin + "/" + tool + " " + flag + " 2>/dev/null", &status);
      EXPECT_EQ(status, 0) << tool << " " << flag;
      EXPECT_EQ(out.rfind("usage: ", 0), 0u) << tool << " " << flag << ": " << out;
    }
    int status = -1;
    std::string out = RunTool(kBin + "/" + tool + " --version", &status);
    EXPECT_EQ(status, 0) << tool;
    EXPECT_EQ(out, std::string(tool) + " " + kVersion + "\n");
  }
  EXPECT_NE(std::string(kVersion), "0.0.0-unknown");  // the build passed the project's version
  // An option is never taken for a game folder or a project.
  int status = -1;
  RunTool(kBin + "/vtdis --frobnicate 2>/dev/null", &status);
  EXPECT_EQ(status, 2);
  RunTool(kBin + "/vtcom --frobnicate 2>/dev/null", &status);
  EXPECT_EQ(status, 2);
  RunTool(kBin + "/vtcom --editor-grammar emacs 2>/dev/null", &status);
  EXPECT_EQ(status, 2);
}

TEST(ToolCommands, PackingANestedFolderWithoutBaseWarnsAndSaysHow) {
  TestFolder dir;
  dir.Write("games/Fishy/art/fish.png", "png");
  const std::string in = "cd " + dir.path() + " && ";
  int status = -1;
  std::string err = RunTool(in + kBin + "/vtpack create a.vpf games/Fishy/art 2>&1 >/dev/null", &status);
  EXPECT_EQ(status, 0);  // written as asked: a layout may want the prefix
  EXPECT_NE(err.find("warning: 'games/Fishy/art' is stored with the folder prefix 'games\\Fishy\\'"), std::string::npos) << err;
  EXPECT_NE(err.find("vtpack create -C games/Fishy ARCHIVE art"), std::string::npos) << err;
  EXPECT_NE(RunTool(in + kBin + "/vtpack list a.vpf").find("games\\fishy\\art\\fish.png"), std::string::npos);
  // As the warning says: names relative to the game folder, no warning.
  err = RunTool(in + kBin + "/vtpack create -C games/Fishy b.vpf art 2>&1 >/dev/null", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(err, "");
  std::string list = RunTool(in + kBin + "/vtpack list b.vpf");
  EXPECT_NE(list.find(" art\\fish.png"), std::string::npos) << list;
  // Inputs at the top of the current folder were always right: no warning.
  err = RunTool("cd " + dir.path() + "games/Fishy && " + kBin + "/vtpack create ../../c.vpf art 2>&1 >/dev/null", &status);
  EXPECT_EQ(err, "");
}

TEST(ToolCommands, ABundleHoldsOnlyWhatTheGameReadsAndListsLikeAnArchive) {
  TestFolder dir;
  const std::string game = dir.path() + "game";
  dir.Write("game/main.vts", "label SYSTEM_START\n");
  dir.Write("game/project.vtp", "title = \"T\"\n");
  dir.Write("game/art/Fish.png", "png");
  dir.Write("game/save/slot01.sd", "the author's own save");
  dir.Write("game/info.txt", "OS_VER = 255");
  dir.Write("game/vtcfg.dat", "settings");
  dir.Write("game/.git/config", "x");
  int status = -1;
  RunTool(kBin + "/vtcom " + game + " 2>&1", &status);  // compiled in place
  ASSERT_EQ(status, 0);
  const std::string bundle = dir.path() + "single";
  std::string out = RunTool(kBin + "/vtpack bundle " + kBin + "/veltan " + game + " " + bundle + " 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("left out 6 file(s)"), std::string::npos) << out;
  const std::string list = RunTool(kBin + "/vtpack list " + bundle + " 2>&1", &status);
  EXPECT_EQ(status, 0) << list;
  EXPECT_NE(list.find("single-file game"), std::string::npos) << list;
  EXPECT_NE(list.find(" vtbin\\vtcfg.vbn"), std::string::npos) << list;
  EXPECT_NE(list.find(" art\\fish.png"), std::string::npos) << list;
  for (const char* absent : {"main.vts", "project.vtp", "save", "info.txt", "vtcfg.dat", "config"})
    EXPECT_EQ(list.find(absent), std::string::npos) << absent << "\n" << list;
  // The engine alone is no archive, and says so.
  RunTool(kBin + "/vtpack list " + kBin + "/veltan 2>/dev/null", &status);
  EXPECT_EQ(status, 1);
}

TEST(ToolCommands, NewProjectCompilesAndRunsAsItStands) {
  TestFolder dir;
  const std::string game = dir.path() + "first_game";
  int status = -1;
  RunTool(kBin + "/vtcom new " + game + " 2>&1", &status);
  ASSERT_EQ(status, 0);
  // A second time it refuses: it never writes over an author's files.
  RunTool(kBin + "/vtcom new " + game + " 2>/dev/null", &status);
  EXPECT_EQ(status, 1);
  Diagnostics diag;
  auto files = CompileProject(game, diag, {game});
  ASSERT_TRUE(files) << diag.Format();
  EXPECT_EQ(diag.Format(), "");  // not even a warning: every image is there
  std::string error;
  ASSERT_TRUE(WriteFiles(*files, game, error)) << error;
  HeadlessHost host;
  host.dialogs().SetQuiet(true);
  Engine engine(host);
  const std::string shot = dir.path() + "shot.png";
  ASSERT_TRUE(ParseCommandLine(engine, {"veltan", "--headless", "--game", game, "--max-frames", "90", "--screenshot",
                                        "90:" + shot}, error)) << error;
  EXPECT_EQ(RunEngineProcess(engine), 3) << engine.errors.last_code;
  EXPECT_EQ(engine.errors.last_code, 0);
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_GT(fs::file_size(shot), 1000u);  // a picture, not an empty screen
}

TEST(ToolCommands, CheckedInFilesEqualWhatVtcomGenerates) {
  struct Generated { const char* command; const char* file; };
  const Generated files[] = {
      {"--editor-grammar textmate", "editors/textmate/vts.tmLanguage.json"},
      {"--editor-grammar vim", "editors/vim/syntax/vts.vim"},
  };
  for (const auto& g : files) {
    EXPECT_EQ(RunTool(kBin + "/vtcom " + g.command), ReadText(fs::path(kSrc) / g.file))
        << g.file << " is stale: regenerate it with vtcom " << g.command;
  }
  // The reference at the end of docs/language.md is `vtcom --reference`, marks included.
  const std::string reference = RunTool(kBin + "/vtcom --reference");
  const std::string doc = ReadText(fs::path(kSrc) / "docs/language.md");
  EXPECT_NE(doc.find("## Reference\n\n" + reference), std::string::npos)
      << "docs/language.md's reference is stale: regenerate it with vtcom --reference";
  EXPECT_NE(reference.find("| `layer_set` | 1 | **yes** |"), std::string::npos);
  EXPECT_NE(reference.find("| `movie_play` | 56 | **yes** |"), std::string::npos);
}

// The conversions of a printf-style text, in order ("%s%d"); named placeholders ("%ARRAY%")
// may stand in any order, so they are left out.
std::string Conversions(const std::string& text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (text[i + 1] == '%') { ++i; continue; }
    if (text[i + 1] >= 'A' && text[i + 1] <= 'Z') {
      size_t end = i + 1;
      while (end < text.size() && (std::isupper(uint8_t(text[end])) || std::isdigit(uint8_t(text[end])) || text[end] == '_')) ++end;
      if (end < text.size() && text[end] == '%') { i = end; continue; }
    }
    out += '%';
    out += text[i + 1];
  }
  return out;
}

TEST(ToolCommands, MessageFileInTheProjectsLanguage) {
  const auto& ja = JapaneseErrorTexts();
  for (const auto& en : EngineErrorTexts()) {
    auto it = ja.find(en.code);
    ASSERT_NE(it, ja.end()) << en.code << " has no Japanese text";
    EXPECT_EQ(Conversions(it->second), Conversions(en.text)) << en.code;
  }
  EXPECT_EQ(ja.size(), EngineErrorTexts().size());
  for (const char* language : {"", "messages = english\n", "messages = japanese\n"}) {
    Compiled c = Compile("label SYSTEM_START\n", language);
    ASSERT_TRUE(c.ok) << c.diag.Format();
    const auto& file = c.File("vtbin\\vte.vbn");
    ErrorState state;
    ASSERT_TRUE(ParseErrorMessages(file.data(), file.size(), state));
    std::string index_text(LookupErrorText(state, 107010));
    for (const char* placeholder : kArrayIndexPlaceholders) EXPECT_NE(index_text.find(placeholder), std::string::npos);
    const bool japanese = std::string(language).find("japanese") != std::string::npos;
    // "エラー" in CP932 starts the Japanese texts.
    EXPECT_EQ(index_text.rfind(japanese ? "\x83\x47\x83\x89\x81\x5b" : "Error 107010", 0), 0u) << language;
  }
}

// The file carries the error list's codes that have file texts, in number order, each with the
// list's text in the project's language (CP932 for Japanese).
TEST(ToolCommands, MessageFileHoldsTheErrorListInNumberOrder) {
  for (bool japanese : {false, true}) {
    std::vector<uint8_t> file = WriteMessages(japanese);
    ErrorState state;
    ASSERT_TRUE(ParseErrorMessages(file.data(), file.size(), state));
    std::map<int32_t, std::string> expected;
    for (const ErrorListEntry& entry : kErrorList)
      if (entry.english) expected[entry.number] = japanese ? Utf8ToSjisLossy(entry.japanese) : entry.english;
    ASSERT_EQ(state.file_messages.size(), expected.size()) << japanese;
    auto want = expected.begin();
    for (const auto& [code, text] : state.file_messages) {
      EXPECT_EQ(code, want->first) << japanese;
      EXPECT_EQ(text, want->second) << code;
      ++want;
    }
  }
}

}  // namespace
}  // namespace vt::vtcom::test
