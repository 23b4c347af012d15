// Building the pack directory from a game folder: which archives are found, in what order,
// update archives, duplicates, versions, the limits, and the errors of reading entries.
#include <filesystem>

#include "common/bytes.h"
#include "common/checksum.h"
#include "common/sjis.h"
#include "resources/pack_fixture.h"
#include "resources/pack_format.h"
#include "platform/text_encoding.h"

namespace vt {
namespace {

class PackDirectoryTest : public PackTest {
 protected:
  // Returns the entry's bytes as text on success. On failure it returns the nonzero OpenResource
  // result in angle brackets, such as "<-2>", so one string comparison covers both outcomes.
  std::string Read(const std::string& name) {
    std::vector<uint8_t> out;
    int r = Open(name, out);
    return r == 0 ? std::string(out.begin(), out.end()) : "<" + std::to_string(r) + ">";
  }
  // Lists the stored path of each archive in directory order. As the expectations show, these
  // paths are lowercased and use backslashes with a leading ".\\".
  std::vector<std::string> ArchivePaths() {
    std::vector<std::string> v;
    for (auto& a : e().packs.archives) v.push_back(a.path);
    return v;
  }
};

// Archives at the game folder root and in a folder named pac (in any case) are found. A pac inside
// pac, other folders, an archive-named file whose content is not an archive, and other extensions
// are all passed over without an error code.
TEST_F(PackDirectoryTest, ScansTheGameFolderAndPacOnly) {
  WritePack("b.vpf", {{"b.txt", Bytes("B")}});
  WritePack("PAC/Data.VPF", {{"data.txt", Bytes("D")}});
  WritePack("pac/pac/deep.vpf", {{"deep.txt", Bytes("X")}});   // pac inside pac: not searched
  WritePack("other/o.vpf", {{"other.txt", Bytes("O")}});       // only "pac" is searched
  Write("a.vpf", Bytes("PK\3\4 not an archive"));              // skipped without a word
  Write("notes.txt", Bytes("VPF"));
  WritePack("z.vpfx", {{"zz.txt", Bytes("Z")}});
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  EXPECT_TRUE(Codes().empty());
  EXPECT_EQ(ArchivePaths(), (std::vector<std::string>{".\\b.vpf", ".\\pac\\data.vpf"}));
  // host_path keeps the on-disk spelling, while path is lowercased.
  EXPECT_EQ(e().packs.archives[1].host_path, Path("PAC/Data.VPF"));
  EXPECT_EQ(Read("b.txt"), "B");
  EXPECT_EQ(Read("data.txt"), "D");
  EXPECT_EQ(e().packs.total_entries, 2u);
  EXPECT_FALSE(e().packs.has_project_config);
  ResourceFile f;
  // A name found in no archive yields 0 with no error reported, so 0 here does not mean the entry
  // was found.
  EXPECT_EQ(FindPackEntry(e(), "deep.txt", f, true), 0);
  EXPECT_EQ(FindPackEntry(e(), "other.txt", f, true), 0);
  EXPECT_TRUE(Codes().empty());  // a name in no archive is not an error here
}

TEST_F(PackDirectoryTest, ProjectConfigurationMarksTheGamePackaged) {
  WritePack("pac/game.vpf", {{"VTBIN/vtcfg.vbn", Bytes("cfg")}});
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  EXPECT_TRUE(e().packs.has_project_config);
}

TEST_F(PackDirectoryTest, VersionsBelow234AreRefused) {
  for (uint32_t version : {234u, 473u, 233u}) {
    // Each version in a game folder of its own, read by a fresh engine.
    std::string game = "v" + std::to_string(version);
    WritePack(game + "/v.vpf", {{"v.txt", Bytes("v")}}, version);
    // A fresh engine per version starts with an empty error history and no quit flag, so Codes()
    // holds only this version's errors. Pointing base_folder at the version's own folder keeps
    // earlier archives out of the scan.
    engine_ = std::make_unique<Engine>(host_);
    e().resources.base_folder = Path(game) + "/";
    int r = BuildPackDirectory(e());
    // Worked through the loop: 234 and 473 load and read back. 233 gives -1, one error whose
    // message names the archive as ".\\v.vpf", and a set quit flag.
    EXPECT_EQ(r, version < 234 ? -1 : 0) << version;
    if (version < 234) {
      ASSERT_EQ(Codes(), std::vector<ErrorCode>{104120});
      EXPECT_NE(e().errors.history[0].second.find("[.\\v.vpf]"), std::string::npos);
      EXPECT_TRUE(e().life.quit_flag);
    } else {
      EXPECT_EQ(Read("v.txt"), "v");
    }
  }
}

TEST_F(PackDirectoryTest, SameNameInTwoOrdinaryArchivesStopsStartUp) {
  WritePack("a.vpf", {{"x\\same.txt", Bytes("1")}});
  WritePack("pac/b.vpf", {{"X/Same.txt", Bytes("2")}});
  // The two names differ only in separator and case, so they collide once normalised. Since
  // neither archive is an update archive, the build fails and names the normalised "x\\same.txt".
  EXPECT_EQ(BuildPackDirectory(e()), -1);
  ASSERT_EQ(Codes(), std::vector<ErrorCode>{104150});
  EXPECT_NE(e().errors.history[0].second.find("[x\\same.txt]"), std::string::npos);
}

TEST_F(PackDirectoryTest, UpdateArchivesComeLastAndReplaceEntries) {
  // Names chosen so that a plain listing would put the updates between the others.
  WritePack("a.vpf", {{"one.txt", Bytes("base1")}, {"two.txt", Bytes("base2")}, {"three.txt", Bytes("base3")}});
  WritePack("Update2.vpf", {{"one.txt", Bytes("upd2")}, {"two.txt", Bytes("upd2-two")}});
  WritePack("pac/update1.vpf", {{"one.txt", Bytes("upd1")}, {"three.txt", Bytes("upd1-three")}});
  WritePack("zz.vpf", {{"four.txt", Bytes("base4")}});
  ASSERT_EQ(BuildPackDirectory(e()), 0) << (Codes().empty() ? 0 : Codes()[0]);
  // Ordinary archives keep their scan order, and update archives follow them regardless of folder:
  // here update1, from pac, comes before update2. Later archives replace earlier entries, so
  // one.txt comes from update2 and three.txt from update1.
  EXPECT_EQ(ArchivePaths(), (std::vector<std::string>{".\\a.vpf", ".\\zz.vpf", ".\\pac\\update1.vpf",
                                                       ".\\update2.vpf"}));
  EXPECT_EQ(Read("one.txt"), "upd2");
  EXPECT_EQ(Read("two.txt"), "upd2-two");
  EXPECT_EQ(Read("three.txt"), "upd1-three");
  EXPECT_EQ(Read("four.txt"), "base4");
}

TEST_F(PackDirectoryTest, DifferentNamesWithEqualHashesAreBothKept) {
  // The assertion proves the two names share a CRC-32. The lookup must still tell them apart by
  // full name, and the update archive replaces only the entry whose name matches.
  ASSERT_EQ(Crc32("plumless"), Crc32("buckeroo"));
  WritePack("a.vpf", {{"plumless", Bytes("P")}});
  WritePack("b.vpf", {{"buckeroo", Bytes("B")}});
  WritePack("update1.vpf", {{"buckeroo", Bytes("B2")}});
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  EXPECT_EQ(Read("plumless"), "P");
  EXPECT_EQ(Read("buckeroo"), "B2");
}

TEST_F(PackDirectoryTest, ExactlyOneHundredArchivesAreAccepted) {
  for (int i = 0; i < 100; ++i) WritePack("pac/p" + std::to_string(1000 + i) + ".vpf", {{"f" + std::to_string(i), Bytes("x")}});
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  EXPECT_EQ(e().packs.archives.size(), 100u);
  EXPECT_EQ(Read("f99"), "x");
  // A 101st archive makes the same engine's second build fail with -1. The message contains the
  // limit as Shift-JIS text. A single code in Codes() also shows the first build reported nothing.
  WritePack("pac/p2000.vpf", {{"g", Bytes("y")}});
  EXPECT_EQ(BuildPackDirectory(e()), -1);
  ASSERT_EQ(Codes(), std::vector<ErrorCode>{104130});
  EXPECT_NE(e().errors.history[0].second.find(Utf8ToSjisLossy("100 個")), std::string::npos);
}

TEST_F(PackDirectoryTest, ExactlyOneHundredThousandEntriesAreAccepted) {
  std::vector<PackInput> entries;
  // 99999 entries here plus "last" in one.vpf make exactly 100000. These entries have empty data,
  // so reading "12345" gives an empty string rather than an error code.
  for (int i = 0; i < 99999; ++i) entries.push_back({std::to_string(i), {}});
  WritePack("big.vpf", entries);
  WritePack("one.vpf", {{"last", Bytes("L")}});
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  EXPECT_EQ(e().packs.total_entries, 100000u);
  EXPECT_EQ(Read("last"), "L");
  EXPECT_EQ(Read("12345"), "");
  // Bisection finds the same entries as the linear scan.
  const PackState& p = e().packs;
  // Samples every 997th slot and checks bisection against the linear scan. It also checks that
  // entry_hash is sorted ascending, which bisection relies on; slot 0 compares with itself.
  for (size_t i = 0; i < p.entry_hash.size(); i += 997) {
    EXPECT_EQ(PackHashRange(p, p.entry_hash[i]), PackHashRangeLinear(p, p.entry_hash[i]));
    EXPECT_LE(p.entry_hash[i == 0 ? 0 : i - 1], p.entry_hash[i]);
  }
  // A hash absent from the table gives an empty range, with first equal to second.
  EXPECT_EQ(PackHashRange(p, Crc32("missing")).first, PackHashRange(p, Crc32("missing")).second);
  WritePack("two.vpf", {{"more", Bytes("M")}});
  EXPECT_EQ(BuildPackDirectory(e()), -1);
  ASSERT_EQ(Codes(), std::vector<ErrorCode>{104140});
  EXPECT_NE(e().errors.history[0].second.find(Utf8ToSjisLossy("100000 個")), std::string::npos);
}

TEST_F(PackDirectoryTest, DamagedArchivesGiveTheirErrors) {
  // A table that runs past the end of its file.
  std::vector<uint8_t> raw = MakeArchive({{"a.txt", Bytes("aaaa")}});
  // Offset 12 holds the table size, as the format test checks. Setting it to 5000 makes the table
  // run past the file's end, so the build fails with the same code as a refused version.
  StoreU32(&raw[12], 5000);
  Write("cut.vpf", raw);
  EXPECT_EQ(BuildPackDirectory(e()), -1);
  EXPECT_EQ(Codes(), std::vector<ErrorCode>{104120});
}

TEST_F(PackDirectoryTest, EntryReadErrorsAreReportedWithTheirArguments) {
  std::vector<uint8_t> raw = MakeArchive({{"bad.txt", Pattern(100)}, {"zip.txt", Pattern(4000), true}, {"ok.txt", Bytes("ok")}});
  std::vector<PackRecord> recs;
  ASSERT_TRUE(ParsePackTable(raw.data() + 32, LoadU32(&raw[12]), 3, recs));
  // Flipping one stored byte of an entry written without recovery data makes its read fail with
  // -2. Writing 7 into the record's compression byte makes the other read fail with -3. Both are
  // reported, yet the build succeeded and the quit flag stays clear.
  raw[recs[0].data_offset + 5] ^= 1;           // stored entry damaged, no recovery data
  raw[recs[1].header_position()] = 7;           // unknown compression
  Write("g.vpf", raw);
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  EXPECT_EQ(Read("bad.txt"), "<-2>");
  EXPECT_EQ(Read("zip.txt"), "<-3>");
  EXPECT_EQ(Read("ok.txt"), "ok");
  ASSERT_EQ(Codes(), (std::vector<ErrorCode>{104100, 901040}));
  EXPECT_NE(e().errors.history[0].second.find("PacFile = .\\g.vpf\nFile = bad.txt"), std::string::npos);
  EXPECT_FALSE(e().life.quit_flag);
  // The archive disappears after start-up: the lookup cannot open it.
  std::filesystem::remove(Path("g.vpf"));
  ResourceFile f;
  EXPECT_EQ(FindPackEntry(e(), "ok.txt", f, true), -1);
  EXPECT_EQ(Codes().back(), 901040);
}

TEST_F(PackDirectoryTest, DamagedEntryWithRecoveryDataIsMendedOnRead) {
  std::vector<uint8_t> data = Pattern(5000, 9);
  std::vector<uint8_t> raw = MakeArchive({{"r.bin", data, false, true}});
  std::vector<PackRecord> recs;
  ASSERT_TRUE(ParsePackTable(raw.data() + 32, LoadU32(&raw[12]), 1, recs));
  // Zeroes bytes 2148 to 2155 of the stored data, all inside block 2 (bytes 2048 to 3071). With
  // only one damaged block the parity mends it. The read returns the original bytes,
  // repaired_entries counts 1, and nothing is reported.
  for (int i = 0; i < 8; ++i) raw[recs[0].data_offset + 2048 + 100 + size_t(i)] = 0;
  Write("r.vpf", raw);
  ASSERT_EQ(BuildPackDirectory(e()), 0);
  std::vector<uint8_t> out;
  EXPECT_EQ(Open("r.bin", out), 0);
  EXPECT_EQ(out, data);
  EXPECT_EQ(e().packs.repaired_entries.load(), 1u);
  EXPECT_TRUE(Codes().empty());
}

}  // namespace
}  // namespace vt
