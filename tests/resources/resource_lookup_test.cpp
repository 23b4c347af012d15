// Which source a resource comes from: the file cache, loose files and pack entries (and their
// order when the archive is embedded), media names without extension, and name normalisation.
#include <cctype>

#include "resources/pack_fixture.h"

namespace vt {
namespace {

class ResourceLookupTest : public PackTest {
 protected:
  std::string Read(const std::string& name) {
    std::vector<uint8_t> out;
    int r = Open(name, out, false);
    return r == 0 ? std::string(out.begin(), out.end()) : "<" + std::to_string(r) + ">";
  }
};

TEST_F(ResourceLookupTest, LooseFileWinsUnlessTheArchiveIsEmbedded) {
  WritePack("data.vpf", {{"img\\same.txt", Bytes("pack")}, {"only.txt", Bytes("pack-only")}});
  Write("IMG/Same.TXT", Bytes("loose"));
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  EXPECT_EQ(Read("img\\same.txt"), "loose");
  EXPECT_EQ(last_source_, kSourceLoose);
  EXPECT_EQ(Read("only.txt"), "pack-only");
  EXPECT_EQ(last_source_, kSourcePack);
  // The same archive appended to an executable: offsets count from the archive's start.
  std::vector<uint8_t> exe = Bytes(std::string(777, 'E'));
  std::vector<uint8_t> pack = MakeArchive({{"img\\same.txt", Bytes("embedded")}});
  exe.insert(exe.end(), pack.begin(), pack.end());
  Write("game.bin", exe);
  e().resources.pack_embedded = true;
  e().packs.embedded_host_path = Path("game.bin");
  e().packs.embedded_offset = 777;
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  ASSERT_EQ(e().packs.archives.size(), 1u);  // no folder scan
  EXPECT_EQ(Read("img\\same.txt"), "embedded");
  EXPECT_EQ(last_source_, kSourcePack);
  EXPECT_EQ(Read("only.txt"), "<-1>");
  Write("loose-only.txt", Bytes("still here"));
  EXPECT_EQ(Read("loose-only.txt"), "still here");
}

// The sources in their order of precedence: the file cache, the compiler's memory, loose files,
// then pack entries. Each row offers its name from the sources it lists; the first one wins.
TEST_F(ResourceLookupTest, SourcesArePreferredCacheCompilerLoosePack) {
  struct Case { const char* name; bool pack, loose, compiler, cache; const char* want; uint8_t source; };
  const Case cases[] = {
      {"p.txt", true, false, false, false, "pack", kSourcePack},
      {"l.txt", false, true, false, false, "loose", kSourceLoose},
      {"pl.txt", true, true, false, false, "loose", kSourceLoose},
      {"lc.txt", false, true, true, false, "compiler", kSourceCompiler},
      {"plc.txt", true, true, true, false, "compiler", kSourceCompiler},
      {"all.txt", true, true, true, true, "cache", kSourceCache},
      {"pk.txt", true, false, false, true, "cache", kSourceCache},
  };
  std::vector<PackInput> entries;
  for (const Case& c : cases)
    if (c.pack) entries.push_back({c.name, Bytes("pack")});
  WritePack("data.vpf", entries);
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  for (const Case& c : cases) {
    if (c.loose) Write(c.name, Bytes("loose"));
    if (c.compiler) e().resources.compiler_memory.push_back({c.name, kFileOther, Bytes("compiler")});
    // Cached names match whatever their case.
    std::string upper = c.name;
    for (char& ch : upper) ch = char(std::toupper(uint8_t(ch)));
    if (c.cache) e().resources.cache[2].push_back({upper, kFileOther, Bytes("cache")});
    EXPECT_EQ(Read(c.name), c.want) << c.name;
    EXPECT_EQ(last_source_, c.source) << c.name;
  }
}

TEST_F(ResourceLookupTest, ImageWithoutExtensionTriesTheConfiguredOrderOnly) {
  WritePack("data.vpf", {{"cg\\a.bmp", Bytes("bmp")}, {"cg\\b.jpg", Bytes("jpg")}, {"cg\\c.png", Bytes("png")},
                         {"cg\\c.bmp", Bytes("bmp")}});
  Write("cg/b.gif", Bytes("gif"));
  Write("cg/d.bmp", Bytes("bmp"));
  Write("cg/d.jpg", Bytes("jpg"));
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  const uint8_t order[4] = {1, 2, 0, 0};
  std::copy(order, order + 4, e().config.image_extension_order);
  struct Case { const char* name; int result; const char* matched; uint8_t type; };
  const Case cases[] = {
      {"CG/A", 0, "cg\\a.bmp", kFileBmp},   // no ".png": ".bmp" next
      {"cg/c", 0, "cg\\c.png", kFilePng},   // ".png" first
      {"cg/b", 1, "", kFileOther},          // ".jpg" and ".gif" are not in the order
      {"cg/B.JPG", 0, "cg\\b.jpg", kFileJpg},  // an extension given is looked up as it is
      {"cg/b.gif", 0, "cg\\b.gif", kFileGif},  // loose files get their type from the extension
      {"cg/d", 0, "cg\\d.bmp", kFileBmp},   // a loose file follows the same order
  };
  for (const Case& c : cases) {
    ResourceFile f;
    std::string out;
    EXPECT_EQ(ResolveMediaName(e(), f, out, c.name, 0), c.result) << c.name;
    EXPECT_EQ(out, c.matched) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(f.file_type, c.type) << c.name;
    }
  }
  EXPECT_TRUE(Codes().empty());
}

TEST_F(ResourceLookupTest, UpperCaseAndSlashesFindTheStoredLowerCaseName) {
  // "ソ" is 0x83 0x5C in CP932: its trail byte is a backslash and must not be taken for one.
  const std::string so = "\x83\x5C";
  WritePack("data.vpf", {{"vtbin\\Sub/" + so + ".TXT", Bytes("found")}});
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  std::string name = "VTBIN/sub/" + so + ".txt";
  NormaliseResourceName(name);
  EXPECT_EQ(name, "vtbin\\sub\\" + so + ".txt");
  EXPECT_EQ(Read(name), "found");
  ResourceFile f;
  std::string out;
  WritePack("img.vpf", {{"BG/Title.png", Bytes("png")}});
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  EXPECT_EQ(ResolveMediaName(e(), f, out, "Bg/TITLE", 0), 0);
  EXPECT_EQ(out, "bg\\title.png");
  EXPECT_EQ(OpenResource(e(), f, out, true, false), 0);
  EXPECT_EQ(std::string(f.data.begin(), f.data.end()), "png");
}

TEST_F(ResourceLookupTest, MissingNameIsReportedOnlyWhenAsked) {
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  std::vector<uint8_t> out;
  EXPECT_EQ(Open("none.txt", out, false), -1);
  EXPECT_TRUE(Codes().empty());
  EXPECT_EQ(Open("none.txt", out, true), -1);
  EXPECT_EQ(Codes(), std::vector<ErrorCode>{104060});
}

}  // namespace
}  // namespace vt
