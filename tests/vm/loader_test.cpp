// The compiled-file loader: lazy script loading, scope-2 defaults applied once, and malformed
// files that must give an error without reading outside what was read.
#include <functional>

#include "vm_fixture.h"
#include "platform/host.h"

namespace vt::test {
namespace {

// Rebuilds a stream file after `edit` changed its descrambled sections (header sizes follow).
std::vector<uint8_t> EditStream(const std::vector<uint8_t>& file,
                                const std::function<void(StreamSections&)>& edit) {
  // The four sections lie scrambled with this key one after another from kStreamHeaderSize on, in
  // the order instr, args, expr, lines; their sizes are the four 32-bit values at bytes 12, 16, 20
  // and 24 of the header.
  ScriptKey key = MakeScriptKey();
  StreamSections s;
  size_t at = kStreamHeaderSize;
  std::vector<uint8_t>* parts[4] = {&s.instr, &s.args, &s.expr, &s.lines};
  for (int k = 0; k < 4; ++k) {
    uint32_t n = LoadU32(&file[12 + 4 * k]);
    parts[k]->assign(file.begin() + long(at), file.begin() + long(at + n));
    // Descrambled in place so that edit sees and changes the plain bytes.
    DescrambleSection(parts[k]->data(), n, key);
    at += n;
  }
  edit(s);
  // The instruction count is copied from the original header, so only the edited sections differ
  // from the original file.
  return Game::StreamFileOf(LoadU32(&file[kStreamCountOffset]), std::move(s));
}

// The scope-script default sets 1000 to 10 for script 1, and main calls label S1 in that script
// twice.
TEST_F(VmTest, ScriptsLoadOnceAndApplyTheirDefaultsOnce) {
  g.names = {"main.vts", "sub.vts"};
  g.scripts.resize(2);
  g.Int(1000);
  g.inits.push_back({kScopeScript, 1, 1000, kTypeInt, {}, 10, 0, {}});
  g.main() = {Ins{kCmdCall, {Text(0, S("S1"))}}, Ins{kCmdCall, {Text(0, S("S1"))}}, Wait(100)};
  g.labels.push_back({"S1", 0, 1});
  g.Add(Let(H(1000), I(1), kAssignAdd), 1);
  g.Add(Ins{kCmdReturn, {}}, 1);
  Start();
  // Start has not touched script 1, so its image slot is still empty.
  EXPECT_EQ(e.vm.files.images[1], nullptr);  // not loaded until first used
  Frame();
  // 10 from the default plus 1 from each call; applying the default again on the second call would
  // leave 11.
  EXPECT_EQ(IntVar(1000), 12);
  EXPECT_EQ(e.life.quit_flag, 0) << e.errors.last_text;
}

// Script 1 has no file, and the 104010 is checked after the frame that jumps into it.
TEST_F(VmTest, MissingScriptFileIsReportedWhenFirstUsed) {
  g.names = {"main.vts", "gone.vts"};
  g.main() = {Jump("ELSEWHERE")};
  g.labels.push_back({"ELSEWHERE", 0, 1});
  Start();
  Frame();
  EXPECT_EQ(LastError(), 104010);
}

// Each mutation damages a freshly built instruction stream of main, which then replaces the
// installed script file; every case must fail to load with 104010, whatever part is broken.
TEST_F(VmTest, MalformedInstructionStreams) {
  std::function<void(std::vector<uint8_t>&)> cases[] = {
      [](auto& f) { f.resize(20); },                                       // header cut short
      [](auto& f) { f.resize(f.size() - 3); },                             // last section cut
      [](auto& f) { StoreU32(&f[kStreamCountOffset], 1000); },            // count beyond sections
      [](auto& f) { StoreU32(&f[kStreamExprSizeOffset], 0xFFFFFFF0u); },  // size beyond the file
      [](auto& f) {
        f = EditStream(f, [](StreamSections& s) { s.instr[1] = 200; });          // too many arguments
      },
      [](auto& f) {
        f = EditStream(f, [](StreamSections& s) { StoreU32(&s.args[kArgOffset], 5000); });  // bad offset
      },
      [](auto& f) {
        // A length of 0xFFFFFFFF would wrap around in 32 bits if added to any nonzero offset.
        f = EditStream(f, [](StreamSections& s) { StoreU32(&s.args[kArgLength], 0xFFFFFFFFu); });
      },
  };
  // A new host, engine and game for each case, so one failure carries no state into the next.
  for (auto& mutate : cases) {
    HeadlessHost h;
    h.dialogs().SetQuiet(true);
    Engine en(h);
    Game game;
    game.Int(1000);
    game.main() = {Let(H(1000), I(5)), Wait(10)};
    game.labels.push_back({kSystemStartLabel, 0});
    game.Install(en);
    std::vector<uint8_t> f = Game::StreamFile(game.main());
    mutate(f);
    // Overwrites the installed copy under the main script's compiled name.
    Game::Put(en, "vtbin\\vtt00000.vbn", f);
    EXPECT_NE(LoadScriptSystem(en), 0);
    ASSERT_FALSE(en.errors.history.empty());
    EXPECT_EQ(en.errors.history.back().first, 104010);
  }
}

// Each case damages one installed definition file and expects its own error code from
// LoadScriptSystem.
TEST_F(VmTest, MalformedDefinitionFiles) {
  using Mutation = std::function<void(Engine&, const Game&)>;
  auto cut = [](const char* name, size_t keep_less) {
    return [=](Engine& en, const Game& game) {
      // Regenerates the named file from the game; any name other than the three compared gets the
      // variable-initialisation file.
      std::vector<uint8_t> b = std::string(name) == kCommandFileName ? game.CommandFile()
                               : std::string(name) == kLabelFileName ? game.LabelFile()
                               : std::string(name) == kScriptListFileName ? game.ScriptListFile()
                                                                         : game.VarInitFile();
      b.resize(b.size() - keep_less);
      Game::Put(en, name, b);
    };
  };
  // Truncated files and a label count far beyond the file give 104010, the version field 472 gives
  // 105000, a script number at or above the script count gives 901030, and a variable number past
  // the table gives 900070.
  struct Case { Mutation m; ErrorCode want; } cases[] = {
      {cut(kCommandFileName, 1), 104010},
      {cut(kLabelFileName, 1), 104010},
      {cut(kScriptListFileName, 1), 104010},
      {cut(kVariableInitFileName, 1), 104010},
      {[](Engine& en, const Game& game) {
         auto b = game.VarCountFile();
         StoreU32(&b[kVarCountVersionOffset], 472);
         Game::Put(en, kVariableCountFileName, b);
       }, 105000},
      {[](Engine& en, const Game& game) {
         auto b = game.LabelFile();
         StoreU32(&b[kLabelCountOffset], 0x7FFFFFFF);
         Game::Put(en, kLabelFileName, b);
       }, 104010},
      {[](Engine& en, const Game& game) {
         auto b = game.ScriptListFile();
         StoreU32(&b[kScriptListRecordsOffset], 5);  // script number not below the count
         Game::Put(en, kScriptListFileName, b);
       }, 901030},
      {[](Engine& en, const Game& game) {
         auto b = game.VarInitFile();
         StoreU16(&b[kVarInitRecordsOffset + 3], 60000);  // beyond the variable table
         Game::Put(en, kVariableInitFileName, b);
       }, 900070},
  };
  for (auto& c : cases) {
    HeadlessHost h;
    h.dialogs().SetQuiet(true);
    Engine en(h);
    Game game;
    game.Int(1000, 1, {4});
    game.Str(1001, "x");
    game.main() = {Wait(10)};
    game.labels.push_back({kSystemStartLabel, 0});
    game.labels.push_back({"OTHER", 0});
    game.Install(en);
    c.m(en, game);
    EXPECT_NE(LoadScriptSystem(en), 0);
    ASSERT_FALSE(en.errors.history.empty());
    EXPECT_EQ(en.errors.history.back().first, c.want);
  }
}

// Every compiled file the start-up loads: missing, or there but empty, the failure is reported
// with the file's name (start-up never ends without a word).
TEST_F(VmTest, EveryUnloadableCompiledFileIsNamed) {
  const char* const files[] = {kCommandFileName, kVariableCountFileName, kScriptListFileName,
                               kVariableInitFileName, kLabelFileName, "vtbin\\vtt00000.vbn"};
  for (const char* file : files) {
    for (bool missing : {true, false}) {
      HeadlessHost h;
      h.dialogs().SetQuiet(true);
      Engine en(h);
      Game game;
      game.main() = {Wait(10)};
      game.labels.push_back({kSystemStartLabel, 0});
      game.Install(en);
      std::string name = file;
      NormaliseResourceName(name);
      // The compiled files are kept in compiler_memory under normalised names, so the name is
      // normalised first to find its entry.
      auto& memory = en.resources.compiler_memory;
      for (auto it = memory.begin(); it != memory.end(); ++it) {
        if (it->name != name) continue;
        // Breaks right after erase, since the iterator is then invalid.
        if (missing) memory.erase(it);
        else it->bytes.clear();
        break;
      }
      EXPECT_NE(LoadScriptSystem(en), 0) << file;
      ASSERT_FALSE(en.errors.history.empty()) << file << (missing ? " missing" : " empty");
      // The message must contain the name as spelled in the list, not its normalised form.
      EXPECT_NE(en.errors.history.back().second.find(file), std::string::npos)
          << file << ": " << en.errors.history.back().second;
    }
  }
}

// Neither label qualifies as the start label, one by its name and the other by its stored CRC, so
// loading stops with 108180.
TEST_F(VmTest, MissingStartLabelIsReported) {
  g.labels.push_back({"NOT_THE_START", 0});
  g.labels.push_back({kSystemStartLabel, 0, 0, 0, 0, 1});  // stored CRC does not match
  g.main() = {Wait(10)};
  g.Install(e);
  EXPECT_NE(LoadScriptSystem(e), 0);
  EXPECT_EQ(LastError(), 108180);
}

}  // namespace
}  // namespace vt::test
