// What the engine prints about the sound device in a window: ALSA's own error lines while it
// looks for a sound card stay quiet, and a machine without one gets a single line of ours.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/compiled_files.h"
#include "support/test_folder.h"

namespace vt {
namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(SoundDeviceMessages, OnlyOurOwnLine) {
  TestFolder game;
  ASSERT_TRUE(WriteCompiledGame(game.path(), {{"main.vts", "label SYSTEM_START\nwait frames: 2\nend_engine\n"}},
                                "screen = 160 x 120\nsound = yes\n"));
  // A window of SDL's offscreen video driver; sound through ALSA, as on a desktop without a
  // sound server.
  const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa " + std::string(VELTAN_BINARY_DIR) +
                              "/veltan --game " + game.path() + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_TRUE(p);
  std::string output;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
  const int status = pclose(p);
  if (status != 0 && Count(output, "window") > 0) GTEST_SKIP() << "no window here:\n" << output;
  EXPECT_EQ(Count(output, "ALSA lib"), 0u) << output;
  EXPECT_LE(Count(output, "no audio output device"), 1u) << output;
}

}  // namespace
}  // namespace vt
