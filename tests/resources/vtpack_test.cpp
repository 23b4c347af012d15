// vtpack end to end: pack a folder, list, extract and verify it, read it with the engine, damage
// it, and refuse names that would leave the output folder.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/bytes.h"
#include "resources/pack_file.h"
#include "resources/pack_fixture.h"
#include "common/sjis.h"
#include "resources/pack_format.h"
#include "platform/text_encoding.h"

namespace vt {
namespace {

// Runs the built vtpack tool through the shell and inspects its archives with the pack-format
// parser; `output_` holds the last run's stdout and stderr together.
class VtpackTest : public PackTest {
 protected:
  // Runs vtpack with arguments (already quoted); its exit status, output in `output_`.
  int Run(const std::string& args) {
    std::string log = dir_ + "/vtpack.log";
    // Both streams go to one log file read back below; single quotes keep paths with spaces or
    // Japanese characters as one shell word.
    int r = std::system((std::string("'") + VELTAN_BINARY_DIR + "/vtpack' " + args + " >'" + log + "' 2>&1").c_str());
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    output_ = ss.str();
    // A run ended by a signal gives -1, which no exit status equals, so it never passes a check
    // for 0, 1 or 2.
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  }
  std::string Q(const std::string& rel) { return "'" + Path(rel) + "'"; }
  std::vector<uint8_t> ReadFile(const std::string& rel) {
    std::vector<uint8_t> v;
    // EXPECT rather than ASSERT because this helper returns a value; a missing file records a
    // failure and yields an empty vector.
    EXPECT_TRUE(ReadHostFile(Path(rel), v)) << rel;
    return v;
  }
  // Flips bytes of one entry's stored data in an archive file.
  void Damage(const std::string& rel, const std::string& entry, std::vector<size_t> at) {
    std::vector<uint8_t> raw = ReadFile(rel);
    std::vector<PackRecord> recs;
    // The record table starts right after the 32-byte header and is read with the header's u32
    // fields at bytes 12 and 8; resource_reader_test.cpp passes 2 in place of byte 8 for its
    // two-entry archive.
    ASSERT_TRUE(ParsePackTable(raw.data() + 32, LoadU32(&raw[12]), LoadU32(&raw[8]), recs));
    for (auto& r : recs)
      if (r.name == entry)
        for (size_t a : at) raw[r.data_offset + a] ^= 0xA5;
    Write(rel, raw);
  }
  std::string output_;
};

TEST_F(VtpackTest, RoundTripGivesBackEveryFileAndTheEngineReadsIt) {
  std::vector<uint8_t> noise(9000);
  // Deterministic bytes unlike Pattern's, so a swapped or misplaced entry cannot compare equal.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t((i * 2654435761u) >> 13);
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"vtbin/vtc.vbn", Bytes("compiled")}, {"CG/Title.PNG", noise}, {"text/表ソ.txt", Pattern(20000)},
      {"empty.dat", {}}};
  for (auto& [name, bytes] : files) Write("src/" + name, bytes);
  // The same tree is archived twice into the same path: once with no flags, listed as stored, and
  // once with -z -r, listed as zlib.
  for (const char* flags : {"", "-z -r"}) {
    ASSERT_EQ(Run(std::string("create ") + flags + " -C " + Q("src") + " " + Q("game/data.vpf") + " ."), 0) << output_;
    ASSERT_EQ(Run("list " + Q("game/data.vpf")), 0) << output_;
    EXPECT_NE(output_.find("text\\表ソ.txt"), std::string::npos) << output_;
    EXPECT_NE(output_.find(flags[0] ? "zlib   yes" : "stored no"), std::string::npos) << output_;
    EXPECT_EQ(Run("verify " + Q("game/data.vpf")), 0) << output_;
    ASSERT_EQ(Run("extract -o " + Q("out") + " " + Q("game/data.vpf")), 0) << output_;
    // Names are stored lower-cased, as the engine looks them up.
    EXPECT_EQ(ReadFile("out/cg/title.png"), noise);
    EXPECT_EQ(ReadFile("out/text/表ソ.txt"), Pattern(20000));
    EXPECT_EQ(ReadFile("out/empty.dat"), std::vector<uint8_t>{});
    e().resources.base_folder = Path("game/");
    ASSERT_EQ(BuildPackDirectory(e()), 0);
    std::vector<uint8_t> got;
    EXPECT_EQ(Open("vtbin\\vtc.vbn", got), 0);
    EXPECT_EQ(got, Bytes("compiled"));
    // The archive was built from the UTF-8 name on disk, yet the engine finds the entry from the
    // name's CP932 form.
    EXPECT_EQ(Open(Utf8ToSjisLossy("text\\表ソ.txt"), got), 0);
    EXPECT_EQ(got, Pattern(20000));
    EXPECT_TRUE(e().packs.has_project_config == false);
  }
}

TEST_F(VtpackTest, RecoveryBlocksSurviveOneDamagedBlockPerColumn) {
  Write("src/a.bin", Pattern(8000, 5));
  ASSERT_EQ(Run("create -r -C " + Q("src") + " " + Q("p.vpf") + " a.bin"), 0) << output_;
  // With 1024-byte blocks the 8000-byte entry spans eight blocks, the last holding 832 bytes; 7000
  // is 6·1024 + 856.
  Damage("p.vpf", "a.bin", {100, 101, 2048 + 700, 7000});  // blocks 0, 2, 6 in columns 100-101, 700, 856
  EXPECT_EQ(Run("verify " + Q("p.vpf")), 1);
  EXPECT_NE(output_.find("mendable   a.bin"), std::string::npos) << output_;
  ASSERT_EQ(Run("extract -o " + Q("out") + " " + Q("p.vpf")), 0) << output_;
  EXPECT_EQ(ReadFile("out/a.bin"), Pattern(8000, 5));
  // A second damaged block in column 100 cannot be told apart.
  Damage("p.vpf", "a.bin", {1024 + 100});
  EXPECT_EQ(Run("verify " + Q("p.vpf")), 1);
  EXPECT_NE(output_.find("DAMAGED    a.bin"), std::string::npos) << output_;
  EXPECT_EQ(Run("extract -o " + Q("out2") + " " + Q("p.vpf")), 1);
}

TEST_F(VtpackTest, UpdateArchivesAndRefusedInputs) {
  Write("src/x.txt", Bytes("new"));
  // --update 4 names its output update4.vpf inside the given folder; more than 32 bytes means more
  // than a bare header.
  ASSERT_EQ(Run("create --update 4 -C " + Q("src") + " " + Q("game") + " x.txt"), 0) << output_;
  EXPECT_EQ(ReadFile("game/update4.vpf").size() > 32, true);
  EXPECT_EQ(Run("create -C " + Q("src") + " " + Q("bad.vpf") + " ../outside"), 1);
  EXPECT_EQ(Run("create --update 0 " + Q("bad.vpf") + " x"), 2);
  EXPECT_EQ(Run("list " + Q("src/x.txt")), 1);
}

TEST_F(VtpackTest, ExtractRefusesNamesThatLeaveTheOutputFolder) {
  // Parent steps, a leading separator, a nested escape and an empty path component, beside one
  // ordinary name.
  WritePack("evil.vpf", {{"..\\escaped.txt", Bytes("1")}, {"\\abs.txt", Bytes("2")}, {"a\\..\\..\\b.txt", Bytes("3")},
                         {"a\\\\c.txt", Bytes("4")}, {"safe\\ok.txt", Bytes("5")}});
  EXPECT_EQ(Run("extract -o " + Q("deep/out") + " " + Q("evil.vpf")), 1);
  EXPECT_NE(output_.find("refusing '..\\escaped.txt'"), std::string::npos) << output_;
  EXPECT_EQ(ReadFile("deep/out/safe/ok.txt"), Bytes("5"));
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(Path("deep/escaped.txt"), ec));
  EXPECT_FALSE(std::filesystem::exists(Path("b.txt"), ec));
  EXPECT_FALSE(std::filesystem::exists("/abs.txt", ec));
  size_t files = 0;
  // Anything written under deep is counted, including where a\..\..\b.txt would land, so a count
  // of one means only safe\ok.txt was written.
  for (auto& ent : std::filesystem::recursive_directory_iterator(Path("deep"))) files += ent.is_regular_file();
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace vt
