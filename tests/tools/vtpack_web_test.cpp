// vtpack web: the site of a game folder (page, engine, game files with their list, fonts), made
// again in place, and the errors for a missing engine, font, game or site folder.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/test_folder.h"
#include "toolchain_fixture.h"

namespace vt::vtcom::test {
namespace {

namespace fs = std::filesystem;

const std::string kBin = VELTAN_BINARY_DIR;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct WebFixture {
  TestFolder dir;
  WebFixture() {
    dir.Write("engine/veltan.js", "js");
    dir.Write("engine/veltan.wasm", std::string("\0asm", 4));
    dir.Write("game/vtbin/vtc.vbn", "compiled");
    dir.Write("game/art/a b.png", "png!");
    dir.Write("game/音/曲.ogg", "ogg");
    dir.Write("font.ttf", "font");
  }
  std::string Run(const std::string& args, int* status) const {
    return RunTool("cd " + dir.path() + " && " + kBin + "/vtpack web " + args + " 2>&1", status);
  }
};

TEST(VtpackWeb, SiteHoldsThePageTheEngineTheGameAndItsList) {
  WebFixture f;
  int status = -1;
  std::string out = f.Run("--engine engine --font font.ttf game -o site", &status);
  ASSERT_EQ(status, 0) << out;
  const fs::path site = f.dir.path() + "site";
  EXPECT_NE(ReadText(site / "index.html").find("game.json"), std::string::npos);
  EXPECT_EQ(ReadText(site / "veltan.wasm"), std::string("\0asm", 4));
  EXPECT_EQ(ReadText(site / "game/art/a b.png"), "png!");
  EXPECT_EQ(ReadText(site / "game/音/曲.ogg"), "ogg");
  EXPECT_EQ(ReadText(site / "fonts/font.ttf"), "font");
  // Sorted by path, each with its size, so the same game makes the same list.
  EXPECT_EQ(ReadText(site / "game.json"),
            "{\n  \"files\": [\n    [\"art/a b.png\", 4],\n    [\"vtbin/vtc.vbn\", 8],\n"
            "    [\"音/曲.ogg\", 3]\n  ],\n  \"fonts\": [\"font.ttf\"]\n}\n");

  // Made again after the game lost a file: the site loses it too, other files stay.
  fs::remove(f.dir.path() + "game/art/a b.png");
  f.dir.Write("site/extra.txt", "mine");
  out = f.Run("--engine engine --font font.ttf game -o site", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_FALSE(fs::exists(site / "game/art/a b.png"));
  EXPECT_EQ(ReadText(site / "game.json").find("a b.png"), std::string::npos);
  EXPECT_EQ(ReadText(site / "extra.txt"), "mine");
}

TEST(VtpackWeb, MissingPiecesAreNamed) {
  WebFixture f;
  struct Case {
    const char* args;
    int status;
    const char* says;
  } cases[] = {
      {"--engine nowhere --font font.ttf game -o site", 1, "scripts/build-web"},
      {"--engine engine --font nofont.ttf game -o site", 1, "no font file nofont.ttf"},
      {"--engine engine --font font.ttf nogame -o site", 1, "nogame is not a folder"},
      {"--engine engine --font font.ttf game", 2, "no site folder"},
      {"--engine engine game other -o site", 2, "only one game folder"},
      {"--frobnicate game -o site", 2, "unknown option --frobnicate"},
  };
  for (const Case& c : cases) {
    int status = -1;
    std::string out = f.Run(c.args, &status);
    EXPECT_EQ(status, c.status) << c.args << ": " << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
  }
}

}  // namespace
}  // namespace vt::vtcom::test
