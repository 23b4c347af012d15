// Fuzz target for whole games: takes one of four small compiled games (game_fixtures.h),
// damages ONE of its files along the file's structure (game_fields.h) as the input bytes say,
// and runs the engine in-process, headless, for a few frames with a low watchdog limit.
//
// Input: byte 0 chooses the game: 0 the demo, 1 the script-machine fixture and 4 the save
// fixture with one compiled file changed (command definitions, labels, variable defaults or an
// instruction stream, chosen by byte 1; with bit 7 of byte 1 set the file is removed instead),
// 2 the save fixture with its save file changed, 3 the packaged demo with its pack table changed. Then groups of five bytes, one
// change each: field number (two bytes), how to change it, and a 16-bit value (ChangeField).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/engine.h"
#include "app/lifecycle.h"
#include "game_fields.h"
#include "game_fixtures.h"
#include "platform/headless/headless_host.h"
#include "platform/posix/posix_desktop.h"

using namespace vt;
using namespace vt::fuzz;
namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 5;
constexpr size_t kMaxChanges = 16;

void WriteFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The headless host starts real programs (the error dialog's Edit answer in debug mode opens the
// script with xdg-open): a fuzzed game must not.
struct NoProgramsDesktop : PosixDesktop {
  bool StartProcess(const std::vector<std::string>&) override { return false; }
  bool OpenWithDefaultProgram(const std::string&) override { return false; }
};
struct FuzzHost : HeadlessHost {
  FuzzHost() { Replace<NoProgramsDesktop>(); }
};

int RunGame(const fs::path& dir, const GameFiles& memory, bool quiet = true) {
  FuzzHost host;
  host.dialogs().SetQuiet(quiet && !std::getenv("FUZZ_GAME_VERBOSE"));
  Engine e(host);
  std::string error;
  ParseCommandLine(e, {"veltan", "--headless", "--game", dir.string(), "--max-frames",
                       std::to_string(kFrames), "--watchdog", "0.05"}, error);
  for (const GameFile& f : memory) {
    MemoryFile m;
    m.name = f.name;
    NormaliseResourceName(m.name);
    m.bytes = f.data;
    e.resources.compiler_memory.push_back(std::move(m));
  }
  int status = RunEngineProcess(e);
  // FUZZ_GAME_VERBOSE=1 shows what each run reported and how it ended.
  static const bool verbose = std::getenv("FUZZ_GAME_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "fuzz_game: %s ended with status %d after %d frames\n",
                            dir.filename().c_str(), status, int(e.windows.tick_count));
  return status;
}

struct Fixtures {
  fs::path root, plain, saves, packed;
  GameFiles demo, machine, loader;
  std::vector<uint8_t> save_file, pack;
  fs::path save_path;

  Fixtures() {
    root = fs::temp_directory_path() /
           ("veltan-fuzz-game-" + std::to_string(reinterpret_cast<uintptr_t>(this) ^
                                                 uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())));
    plain = root / "plain";
    saves = root / "saves";
    packed = root / "packed";
    for (auto& d : {plain, saves, packed}) fs::create_directories(d);
    for (auto& a : Assets())
      for (auto& d : {plain, saves}) WriteFile(d / a.name, a.data);
    demo = DemoGame();
    machine = MachineGame();
    loader = LoadingGame();
    pack = PackedDemo(demo);
    // The save file the loader reads is written by its twin.
    RunGame(saves, SavingGame(), false);
    std::error_code ec;
    for (auto& ent : fs::recursive_directory_iterator(saves, ec))
      if (ent.is_regular_file() && ent.path().extension() == ".sd") save_path = ent.path();
    save_file = ReadBytes(save_path);
    if (save_file.empty()) {
      std::fprintf(stderr, "fuzz_game: the save fixture wrote no save file\n");
      std::abort();
    }
  }
  ~Fixtures() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  static std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::string s = ReadText(p);
    return std::vector<uint8_t>(s.begin(), s.end());
  }
};

// The compiled files of a game that have a field walker.
bool Changeable(const std::string& name) {
  return name == kCommandFileName || name == kLabelFileName || name == kVariableInitFileName ||
         (name.rfind("vtbin\\vtt0", 0) == 0 && name.size() == std::string("vtbin\\vtt00000.vbn").size());
}

void ApplyChanges(std::vector<uint8_t>& b, const std::vector<Field>& fields, const uint8_t* data, size_t size) {
  if (fields.empty()) return;
  for (size_t i = 0, n = 0; i + 5 <= size && n < kMaxChanges; i += 5, ++n) {
    const Field& f = fields[(data[i] | size_t(data[i + 1]) << 8) % fields.size()];
    int64_t value = int16_t(data[i + 3] | data[i + 4] << 8);
    ChangeField(b, f, data[i + 2], uint64_t(value));
  }
}

// Descrambles the four sections of an instruction stream (or scrambles them again).
void ToggleStream(std::vector<uint8_t>& b) {
  if (b.size() < kStreamHeaderSize) return;
  static const ScriptKey key = MakeScriptKey();
  size_t at = kStreamHeaderSize;
  for (int s = 0; s < 4; ++s) {
    size_t n = LoadU32(&b[kStreamInstrSizeOffset + 4 * size_t(s)]);
    if (n > b.size() - at) return;
    DescrambleSection(b.data() + at, n, key);
    at += n;
  }
}

void ChangeCompiledFile(GameFiles& game, uint8_t choice, const uint8_t* data, size_t size) {
  std::vector<size_t> candidates;
  for (size_t i = 0; i < game.size(); ++i)
    if (Changeable(game[i].name)) candidates.push_back(i);
  size_t pick = candidates[(choice & 0x7F) % candidates.size()];
  if (choice & 0x80) {
    game.erase(game.begin() + long(pick));
    return;
  }
  GameFile& f = game[pick];
  std::vector<Field> fields;
  if (f.name == kCommandFileName) {
    CommandFileFields(f.data, fields);
  } else if (f.name == kLabelFileName) {
    LabelFileFields(f.data, fields);
  } else if (f.name == kVariableInitFileName) {
    VariableInitFields(f.data, fields);
  } else {
    // Fields are found and changed in the descrambled stream; the header is not scrambled, so
    // the same section sizes scramble it back.
    ToggleStream(f.data);
    StreamFields(f.data, fields);
    ApplyChanges(f.data, fields, data, size);
    ToggleStream(f.data);
    return;
  }
  ApplyChanges(f.data, fields, data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixtures fx;
  if (size < 2) return 0;
  uint8_t game = data[0] % 5, choice = data[1];
  data += 2;
  size -= 2;
  switch (game) {
    case 0:
    case 1:
    case 4: {
      GameFiles g = game == 0 ? fx.demo : game == 1 ? fx.machine : fx.loader;
      ChangeCompiledFile(g, choice, data, size);
      // The save fixture reads the intact save file.
      if (game == 4) WriteFile(fx.save_path, fx.save_file);
      RunGame(game == 4 ? fx.saves : fx.plain, g);
      break;
    }
    case 2: {
      std::vector<uint8_t> save = fx.save_file;
      std::vector<Field> fields;
      SaveFileFields(save, fields);
      ApplyChanges(save, fields, data, size);
      WriteFile(fx.save_path, save);
      RunGame(fx.saves, fx.loader);
      break;
    }
    default: {
      std::vector<uint8_t> pack = fx.pack;
      std::vector<Field> fields;
      PackTableFields(pack, fields);
      ApplyChanges(pack, fields, data, size);
      WriteFile(fx.packed / "data.vpf", pack);
      RunGame(fx.packed, {});
      break;
    }
  }
  return 0;
}
