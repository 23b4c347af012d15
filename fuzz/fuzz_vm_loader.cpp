// Fuzz target for the compiled-file loader. The first byte chooses which file the rest of the
// input replaces in an otherwise valid game: 0 command definitions, 1 labels, 2 the start
// script's instruction stream (loaded, descrambled and pre-resolved, which runs the evaluator
// over its label expressions), 3 variable defaults (whose text values are evaluated), 4 the
// script list, 5 the variable count.
#include <cstdint>
#include <vector>

#include "../tests/support/game_builder.h"
#include "platform/host.h"

using namespace vt;
using namespace vt::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kTargets[] = {kCommandFileName, kLabelFileName, "vtbin\\vtt00000.vbn",
                                         kVariableInitFileName, kScriptListFileName,
                                         kVariableCountFileName};
  const char* target = kTargets[data[0] % 6];
  // The valid game is built once; each input only replaces one of its files.
  static const std::vector<MemoryFile> kGame = [] {
    HeadlessHost h;
    Engine built(h);
    Game g;
    g.Int(1000, 1, {4});
    g.Str(1001, "x");
    g.main() = {Jump("L"), Ins{kCmdCall, {Text(0, S("L"))}}, Wait(1)};
    g.labels = {{kSystemStartLabel, 0}, {"L", 2}};
    g.Install(built);
    return built.resources.compiler_memory;
  }();
  HeadlessHost host;
  host.dialogs().SetQuiet(true);
  Engine e(host);
  e.resources.compiler_memory = kGame;
  Game::Put(e, target, std::vector<uint8_t>(data + 1, data + size));
  // Scripts are not run: a stream may loop without yielding, as a script is allowed to.
  LoadScriptSystem(e);
  return 0;
}
