// The demo game's sounds: compiled from examples/demo with the assets its script makes, run
// headless, the chime of its title rings once and is over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/lifecycle.h"
#include "core/engine.h"
#include "driver.h"
#include "platform/headless/headless_host.h"
#include "sound/sound_state.h"
#include "support/test_folder.h"

namespace vt {
namespace {

TEST(DemoSound, TitleChimeRingsOnce) {
  TestFolder game;
  const std::string demo = std::string(VELTAN_SOURCE_DIR) + "/examples/demo";
  ASSERT_EQ(std::system(("python3 " + demo + "/make_assets.py " + game.path()).c_str()), 0);
  // Without its opening movie the demo goes straight to the title, where the chime rings.
  std::filesystem::remove(game.path() + "opening.mpg");
  vtcom::Diagnostics diag;
  auto files = vtcom::CompileProject(demo, diag, {game.path()});
  ASSERT_TRUE(files) << diag.Format();
  std::string error;
  ASSERT_TRUE(vtcom::WriteFiles(*files, game.path(), error)) << error;
  HeadlessHost host;
  host.dialogs().SetQuiet(true);
  auto engine = std::make_unique<Engine>(host);
  // 90 frames: a second and a half, well past the chime's 0.6 s.
  ASSERT_TRUE(ParseCommandLine(*engine, {"veltan", "--headless", "--game", game.path(), "--max-frames", "90"}, error))
      << error;
  ASSERT_EQ(RunEngineProcess(*engine), 3);
  SoundNode* chime = FindNode(engine->sound.tree.root, "S0/se", kSelectLeaf);
  ASSERT_TRUE(chime && chime->record);
  EXPECT_EQ(chime->record->name, "chime.wav");
  EXPECT_EQ(chime->record->state, kSoundIdle) << "the chime still plays after its one play";
}

}  // namespace
}  // namespace vt
