// A game that plays a movie where FFmpeg cannot be loaded: the engine (a real process, whose
// loader is pointed at a folder of unloadable stand-ins for FFmpeg's first library) says why
// once, the script sees a movie that cannot be played, and the game runs on to its frame limit.
#include <libavutil/version.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "movie_fixtures.h"
#include "platform/process.h"
#include "support/compiled_files.h"
#include "support/test_folder.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

TEST(MovieWithoutFfmpeg, TheMovieFailsWithTheReasonAndTheGameRunsOn) {
  TestFolder dir;
  const std::string movie = MovieFiles::Get().Make(Format("mpeg1"), 64, 48, false, 25);
  if (movie.empty()) GTEST_SKIP() << "ffmpeg cannot write the test movie";
  fs::copy_file(movie, dir.path() + "op.mpg");
  ASSERT_TRUE(WriteCompiledGame(dir.path(),
                                {{"main.vts", "label SYSTEM_START\nmovie_play file: \"op.mpg\", action: 1\n"
                                              "loop {\n  wait frames: 1\n}\n"}},
                                "screen = 320 x 240\n", nullptr));
  // An empty file by the library's name is found first and cannot be loaded.
  const std::string libs = dir.path() + "libs";
  fs::create_directories(libs);
  std::ofstream(libs + "/libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR)).flush();

  const char* old = std::getenv("LD_LIBRARY_PATH");
  const std::string saved = old ? old : "";
  setenv("LD_LIBRARY_PATH", libs.c_str(), 1);  // read by the child's loader, not ours
  ChildProcess engine;
  engine.SetErrorOutput(dir.path() + "stderr.txt");
  const bool started = engine.Start(VELTAN_BINARY_DIR "/veltan",
                                    {"--headless", "--game", dir.path(), "--max-frames", "5"}, "");
  if (old) setenv("LD_LIBRARY_PATH", saved.c_str(), 1);
  else unsetenv("LD_LIBRARY_PATH");
  ASSERT_TRUE(started);
  const ChildUsage usage = engine.Wait();
  std::stringstream err;
  err << std::ifstream(dir.path() + "stderr.txt").rdbuf();
  EXPECT_EQ(usage.exit_code, 3) << err.str();  // the frame limit, not a crash
  EXPECT_NE(err.str().find("movies need FFmpeg's libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR)),
            std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace vt
