// The screenshot key in a game: the picture goes into the pictures folder, which is made when it
// is missing; when it cannot be made, the picture goes into the home folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/lifecycle.h"
#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "platform/system_desktop.h"
#include "support/compiled_files.h"
#include "support/test_folder.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// The user's folders inside a test folder.
struct FoldersDesktop : SystemDesktop {
  UserFolders folders;
  UserFolders GetUserFolders() override { return folders; }
};
struct FoldersHost : HeadlessHost {
  FoldersDesktop& user_folders = Replace<FoldersDesktop>();
};

// The PNG files in `folder`.
int Pictures(const fs::path& folder) {
  int n = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) n += entry.path().extension() == ".png";
  return n;
}

TEST(ScreenshotKey, MakesTheMissingPicturesFolderOrFallsBackToHome) {
  TestFolder game;
  ASSERT_TRUE(WriteCompiledGame(game.path(), {{"main.vts", "label SYSTEM_START\nwait frames: 3\n"}}, "screen = 160 x 120\n"));
  struct Case { const char* pictures; const char* lands_in; };
  const Case cases[] = {
      {"Media/Pictures", "Media/Pictures"},  // missing with its parent: both are made
      {"a-file/Pictures", ""},                // cannot be made: the home folder takes it
  };
  for (const Case& c : cases) {
    TestFolder home;
    home.Write("a-file", "not a folder");
    FoldersHost host;
    host.dialogs().SetQuiet(true);
    host.user_folders.folders.home = home.path();
    host.user_folders.folders.pictures = home.path() + c.pictures;
    host.user_folders.folders.runtime = home.path();
    Engine e(host);
    std::string error;
    ASSERT_TRUE(ParseCommandLine(e, {"veltan", "--headless", "--game", game.path(), "--max-frames", "5"}, error)) << error;
    HostEvent key;
    key.type = HostEvent::Type::Screenshot;
    host.windows().PushEvent(key);
    RunEngineProcess(e);
    EXPECT_EQ(Pictures(fs::path(home.path()) / c.lands_in), 1) << c.pictures;
  }
}

}  // namespace
}  // namespace vt
