// vtpack web: the site of a game folder (page, engine, game files with their list, fonts), made
// again in place, the errors for a missing engine, font, game or site folder, and the font cut
// down to the characters the compiled scripts show.
#include <ft2build.h>
#include FT_FREETYPE_H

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

// A glyph as FreeType draws it at 24 pixels: its advance and its bitmap's bytes.
std::string GlyphPicture(FT_Face face, char32_t c) {
  if (FT_Set_Pixel_Sizes(face, 0, 24) != 0 || FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) return "load failed";
  const FT_Bitmap& b = face->glyph->bitmap;
  std::string out = std::to_string(face->glyph->advance.x) + ":" + std::to_string(b.width) + "x" + std::to_string(b.rows) + ":";
  for (unsigned y = 0; y < b.rows; ++y) out.append(reinterpret_cast<const char*>(b.buffer + y * b.pitch), b.width);
  return out;
}

TEST(VtpackWeb, FontKeepsTheOutlinesOfTheScriptsCharactersAndEveryAdvance) {
  const std::string ipa = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
  if (!fs::exists(ipa)) GTEST_SKIP() << "no " << ipa;
  WebFixture f;
  f.dir.Write("src/main.vts", "global text t = \"鬱\"\nlabel SYSTEM_START\nt = \"薔薇\"\n");
  int status = -1;
  std::string out = RunTool("cd " + f.dir.path() + " && " + kBin + "/vtcom src -o compiled 2>&1", &status);
  ASSERT_EQ(status, 0) << out;
  out = f.Run("--engine engine --font " + ipa + " compiled -o site", &status);
  ASSERT_EQ(status, 0) << out;
  const std::string subset = f.dir.path() + "site/fonts/ipag.ttf";
  EXPECT_LT(fs::file_size(subset), fs::file_size(ipa) / 4) << out;

  FT_Library ft = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&ft), 0);
  FT_Face whole = nullptr, cut = nullptr;
  ASSERT_EQ(FT_New_Face(ft, ipa.c_str(), 0, &whole), 0);
  ASSERT_EQ(FT_New_Face(ft, subset.c_str(), 0, &cut), 0);
  EXPECT_EQ(cut->num_glyphs, whole->num_glyphs);
  // The scripts' characters, the fallback set's (kana, ASCII, full-width) and the engine's.
  for (char32_t c : {U'鬱', U'薔', U'薇', U'あ', U'ア', U'A', U'Ａ', U'ｱ', U'①'})
    EXPECT_EQ(GlyphPicture(cut, c), GlyphPicture(whole, c)) << "U+" << std::hex << uint32_t(c);
  // A kanji no script shows: mapped still, no outline, the same advance, so layout never moves.
  const std::string full = GlyphPicture(whole, U'鰯'), blank = GlyphPicture(cut, U'鰯');
  EXPECT_NE(FT_Get_Char_Index(cut, U'鰯'), 0u);
  EXPECT_EQ(blank.substr(0, blank.find(':')), full.substr(0, full.find(':')));
  EXPECT_EQ(blank.substr(blank.find(':') + 1), "0x0:");
  FT_Done_Face(whole);
  FT_Done_Face(cut);
  FT_Done_FreeType(ft);

  // --whole-fonts, and a file that is no TrueType font, are copied as they are.
  out = f.Run("--engine engine --font " + ipa + " --whole-fonts compiled -o site", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_EQ(fs::file_size(subset), fs::file_size(ipa));
  out = f.Run("--engine engine --font font.ttf compiled -o site", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("copied whole: not a single TrueType font"), std::string::npos) << out;
  EXPECT_EQ(ReadText(f.dir.path() + "site/fonts/font.ttf"), "font");
  // A font cut short: its tables point past its end, so it is copied as it is, never read past.
  f.dir.Write("short.ttf", ReadText(ipa).substr(0, 4096));
  out = f.Run("--engine engine --font short.ttf compiled -o site", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("copied whole: a table lies outside the file"), std::string::npos) << out;
}

}  // namespace
}  // namespace vt::vtcom::test
