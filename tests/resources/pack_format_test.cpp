// The archive format as written and read back: record layout, name masking and length codes,
// stored and compressed entries, parity repair, and archives cut short at every length.
#include <zlib.h>

#include "common/bytes.h"
#include "common/checksum.h"
#include "common/format_constants.h"
#include "platform/files.h"
#include "resources/pack_file.h"
#include "resources/pack_format.h"
#include "resources/pack_fixture.h"

namespace vt {
namespace {

TEST(PackNames, LengthCodesFollowThePermutationAndRoundTrip) {
  // Length 1 sits at index 200 of the table, so the writer stores 255 - 200.
  EXPECT_EQ(EncodeNameLength(1), 55);
  // Length 200 encodes as 254 and length 3 as 252. The loop checks that every length from 0 to 255
  // round-trips, so the code is one-to-one on a byte.
  EXPECT_EQ(EncodeNameLength(200), 254);
  EXPECT_EQ(EncodeNameLength(3), 252);
  for (size_t len = 0; len <= 255; ++len) EXPECT_EQ(DecodeNameLength(EncodeNameLength(len)), len);
  std::string name = "vtbin\\vtc.vbn";
  // The mask is applied by XOR, so masking twice restores the name.
  MaskPackName(name);
  EXPECT_EQ(uint8_t(name[0]), uint8_t('v' ^ 0xC3));
  MaskPackName(name);
  EXPECT_EQ(name, "vtbin\\vtc.vbn");
}

class PackFormatTest : public PackTest {};

TEST_F(PackFormatTest, WrittenRecordsHaveTheDocumentedLayout) {
  Write("a.vpf", MakeArchive({{"Vtbin/VTC.vbn", Bytes("abc")}, {"bg.png", Pattern(5000), true, true}}));
  std::vector<uint8_t> raw;
  ASSERT_TRUE(ReadHostFile(Path("a.vpf"), raw));
  EXPECT_EQ(0, std::memcmp(raw.data(), "VPF\0", 4));
  EXPECT_EQ(LoadU32(&raw[4]), 234u);
  EXPECT_EQ(LoadU32(&raw[8]), 2u);
  // The header is 32 bytes: magic, version, entry count, table size, and 16 zero bytes. Each
  // record then holds a 4-byte hash, a length code, the name, and 18 more bytes: type,
  // compression, size, stored size, data offset and checksum. That makes 23 bytes plus the name,
  // so 23 + 13 + 23 + 6 = 65 here.
  EXPECT_EQ(LoadU32(&raw[12]), uint32_t(23 + 13 + 23 + 6));
  for (int i = 16; i < 32; ++i) EXPECT_EQ(raw[size_t(i)], 0) << "reserved byte " << i;
  // First record: hash of the normalised name, length code, masked name, type, stored.
  EXPECT_EQ(LoadU32(&raw[32]), Crc32("vtbin\\vtc.vbn"));
  EXPECT_EQ(DecodeNameLength(raw[36]), 13u);
  EXPECT_EQ(raw[37], uint8_t('v' ^ kPackNameMask));
  EXPECT_EQ(raw[37 + 13], kFileOther);
  EXPECT_EQ(raw[37 + 14], kPackStored);
  // The data offset sits 10 bytes past the end of the name, which is header_position() + 9.
  uint32_t data_offset = LoadU32(&raw[37 + 23]);
  EXPECT_EQ(0, std::memcmp(&raw[data_offset], "abc", 3));
  // Stored bytes are followed directly by the recovery block. A first word of 0 there means the
  // entry has no recovery data.
  EXPECT_EQ(LoadU32(&raw[data_offset + 3]), 0u);  // no recovery block: parity_size 0

  PackFile f;
  ASSERT_TRUE(f.Open(Path("a.vpf")));
  PackHeader h;
  ASSERT_EQ(ReadPackHeader(f, h), PackHeaderStatus::kOk);
  std::vector<PackRecord> recs;
  ASSERT_TRUE(ReadPackTable(f, h, recs));
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].name, "vtbin\\vtc.vbn");
  EXPECT_EQ(recs[1].name, "bg.png");
  EXPECT_EQ(recs[1].file_type, kFilePng);
  EXPECT_EQ(recs[1].compression, kPackZlib);
  EXPECT_LT(recs[1].stored_size, 5000u);
  EXPECT_EQ(recs[1].size, 5000u);
  // The recovery block after the compressed bytes covers the stored (compressed) bytes.
  const uint8_t* rb = &raw[recs[1].data_offset + recs[1].stored_size];
  // The first word is the 1024-byte block size and the second is the block count rounded up. For
  // example, 2500 stored bytes give (2500 + 1023) / 1024 = 3 blocks.
  EXPECT_EQ(LoadU32(rb), 1024u);
  EXPECT_EQ(LoadU32(rb + 4), (recs[1].stored_size + 1023) / 1024);
  for (const PackRecord& r : recs) {
    std::vector<uint8_t> out;
    // Each entry is read through its header position, and the compressed one inflates back to all
    // 5000 bytes.
    EXPECT_EQ(LoadPackEntry(f, r.header_position(), out), PackEntryStatus::kOk);
    EXPECT_EQ(out, r.name == "bg.png" ? Pattern(5000) : Bytes("abc"));
  }
}

// Damage at (block, column, length): the bytes j*1024+column .. +length are flipped.
struct Damage { size_t block, column, length; };
struct RepairCase {
  const char* what;
  size_t size;
  std::vector<Damage> damage;
  bool repaired;
};

// Going by the cases, repair succeeds while each column within the 1024-byte blocks is damaged in
// at most one block. A burst from block 1 columns 1000 to 1023 into block 2 columns 0 to 29 still
// touches distinct columns, so it is mended.
TEST(PackRepair, OneDamagedBlockPerColumnIsMended) {
  const RepairCase cases[] = {
      {"one block, scattered columns", 5000, {{1, 3, 1}, {1, 500, 40}, {1, 1000, 24}}, true},
      {"burst across a block boundary", 5000, {{1, 1000, 24}, {2, 0, 30}}, true},
      {"two blocks, apart", 5000, {{0, 10, 5}, {3, 700, 5}}, true},
      {"short last block", 4100, {{4, 0, 4}}, true},
      {"single short block", 700, {{0, 100, 300}}, true},
      {"two blocks share a column", 5000, {{0, 10, 5}, {2, 12, 5}}, false},
      {"same column, one byte each", 3000, {{0, 0, 1}, {1, 0, 1}}, false},
  };
  for (const RepairCase& c : cases) {
    std::vector<uint8_t> good = Pattern(c.size, 7);
    std::vector<uint8_t> rb = BuildRecoveryBlock(good.data(), good.size());
    // The recovery block holds the block size, the count n, n 16-bit checksums, then the parity
    // bytes. For 5000 bytes, n = (5000 + 1023) / 1024 = 5, and the last block holds 904 bytes.
    size_t n = LoadU32(&rb[4]);
    std::vector<uint16_t> crc(n);
    for (size_t j = 0; j < n; ++j) crc[j] = LoadU16(&rb[8 + 2 * j]);
    const uint8_t* parity = &rb[8 + 2 * n];
    std::vector<uint8_t> bad = good;
    for (const Damage& d : c.damage)
      for (size_t i = 0; i < d.length; ++i) bad[d.block * 1024 + d.column + i] ^= uint8_t(0x5A + i);
    std::vector<uint8_t> before = bad;
    // The last argument is the Adler-32 of the intact data, the whole-entry check a mended result
    // must match.
    bool ok = RepairWithParity(bad.data(), bad.size(), crc, parity, Adler32(1, good.data(), good.size()));
    EXPECT_EQ(ok, c.repaired) << c.what;
    EXPECT_EQ(bad, c.repaired ? good : before) << c.what;  // a failed repair changes nothing
  }
}

class PackEntryTest : public PackTest {
 protected:
  // Writes one entry, damages its stored bytes at `at` (relative to the stored bytes), reads.
  PackEntryStatus ReadDamaged(PackInput in, std::vector<size_t> at, std::vector<uint8_t>& out,
                              uint8_t* compression = nullptr) {
    // Parses the single record from the in-memory archive to learn its data offset. It then flips
    // each chosen stored byte with 0xFF, writes the file, and reads the entry through a fresh
    // PackFile.
    std::vector<uint8_t> raw = MakeArchive({in});
    PackRecord rec;
    std::vector<PackRecord> recs;
    EXPECT_TRUE(ParsePackTable(raw.data() + 32, LoadU32(&raw[12]), 1, recs));
    rec = recs.at(0);
    if (compression) *compression = rec.compression;
    for (size_t a : at) raw[rec.data_offset + a] ^= 0xFF;
    Write("e.vpf", raw);
    PackFile f;
    EXPECT_TRUE(f.Open(Path("e.vpf")));
    return LoadPackEntry(f, rec.header_position(), out);
  }
};

TEST_F(PackEntryTest, StoredAndCompressedEntriesAreRepairedOrRefused) {
  std::vector<uint8_t> out;
  const std::vector<uint8_t> data = Pattern(6000, 3);
  // Bytes 1500 and 1501 both lie in block 1, so one block is damaged and mended. Bytes 1500 and
  // 3548 are column 476 of blocks 1 and 3. That shared column cannot be mended, and the output is
  // left empty.
  EXPECT_EQ(ReadDamaged({"s.bin", data, false, true}, {1500, 1501}, out), PackEntryStatus::kRepaired);
  EXPECT_EQ(out, data);
  EXPECT_EQ(ReadDamaged({"s.bin", data, false, true}, {1500, 3548}, out), PackEntryStatus::kDamaged);
  EXPECT_TRUE(out.empty());
  // Without recovery data, any damage to the stored bytes is final.
  EXPECT_EQ(ReadDamaged({"s.bin", data, false, false}, {10}, out), PackEntryStatus::kDamaged);
  // Compressed: inflate fails on the damage, the parity mends the stream, inflate succeeds.
  std::vector<uint8_t> big(20000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t((i * i) >> 7);
  uint8_t compression = 0;
  EXPECT_EQ(ReadDamaged({"c.bin", big, true, true}, {40}, out, &compression), PackEntryStatus::kRepaired);
  EXPECT_EQ(compression, kPackZlib);
  EXPECT_EQ(out, big);
  EXPECT_EQ(ReadDamaged({"c.bin", big, true, false}, {40}, out), PackEntryStatus::kDamaged);
  // With no bytes damaged, the same entry without recovery data reads back whole.
  EXPECT_EQ(ReadDamaged({"c.bin", big, true, false}, {}, out), PackEntryStatus::kOk);
  EXPECT_EQ(out, big);
}

TEST_F(PackEntryTest, IntactCompressedEntryIsReadWithoutItsChecksum) {
  std::vector<uint8_t> raw = MakeArchive({{"c.txt", Pattern(3000), true, false}});
  std::vector<PackRecord> recs;
  ASSERT_TRUE(ParsePackTable(raw.data() + 32, LoadU32(&raw[12]), 1, recs));
  // A wrong checksum in the record does not matter while the stream inflates.
  StoreU32(&raw[recs[0].header_position() + 13], 0x12345678);
  Write("c.vpf", raw);
  PackFile f;
  ASSERT_TRUE(f.Open(Path("c.vpf")));
  std::vector<uint8_t> out;
  EXPECT_EQ(LoadPackEntry(f, recs[0].header_position(), out), PackEntryStatus::kOk);
  EXPECT_EQ(out, Pattern(3000));
}

TEST_F(PackEntryTest, DamagedRecordFieldsGiveTheirStatus) {
  std::vector<uint8_t> base = MakeArchive({{"c.txt", Pattern(3000), true, false}});
  std::vector<PackRecord> recs;
  ASSERT_TRUE(ParsePackTable(base.data() + 32, LoadU32(&base[12]), 1, recs));
  const uint32_t hp = recs[0].header_position();
  struct Case { const char* what; size_t at; uint32_t value; bool byte; PackEntryStatus status; };
  // Field offsets from hp: the compression byte at hp, size at hp + 1, stored size at hp + 5, data
  // offset at hp + 9. Writing 0 at hp marks the compressed entry as stored while its 3000-byte
  // size differs from the smaller stored size.
  const Case cases[] = {
      {"compression 2", hp, 2, true, PackEntryStatus::kBadCompression},
      {"size too small for the stream", hp + 1, 100, false, PackEntryStatus::kInflateOverflow},
      {"size larger than the stream", hp + 1, 3001, false, PackEntryStatus::kDamaged},
      {"size beyond any deflate ratio", hp + 1, 0xFFFFFFF0u, false, PackEntryStatus::kDamaged},
      {"stored bytes past the end", hp + 5, 0x7FFFFFFF, false, PackEntryStatus::kDamaged},
      {"data offset past the end", hp + 9, 0xFFFFFFFFu, false, PackEntryStatus::kDamaged},
      {"stored entry whose sizes differ", hp, 0, true, PackEntryStatus::kDamaged},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> raw = base;
    if (c.byte) raw[c.at] = uint8_t(c.value);
    else StoreU32(&raw[c.at], c.value);
    Write("d.vpf", raw);
    PackFile f;
    ASSERT_TRUE(f.Open(Path("d.vpf")));
    std::vector<uint8_t> out;
    EXPECT_EQ(LoadPackEntry(f, hp, out), c.status) << c.what;
    // Every failing status leaves the output empty.
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

TEST_F(PackFormatTest, ArchivesCutShortAtEveryLengthFailCleanly) {
  std::vector<uint8_t> raw = MakeArchive({{"a.txt", Pattern(1100), false, true}, {"b.txt", Pattern(300), true, true}});
  // An in-memory file keeps the many rewrites off the disk.
  ScratchFile cut;
  const std::string path = cut.path();
  ASSERT_FALSE(path.empty());
  // Cuts the archive at every length from 0 to one byte short. Under 4 bytes the magic is missing,
  // and under 16 the header fields are incomplete. From 16 bytes the header parses even with the
  // reserved bytes up to 32 gone. The table reads only once all 32 + table_size bytes are present.
  for (size_t len = 0; len < raw.size(); ++len) {
    // Each round rewrites the scratch file with the first len bytes, and a fresh PackFile opens
    // it.
    ASSERT_TRUE(cut.Replace(raw.data(), len));
    PackFile f;
    ASSERT_TRUE(f.Open(path));
    PackHeader h;
    PackHeaderStatus s = ReadPackHeader(f, h);
    EXPECT_EQ(s, len < 4 ? PackHeaderStatus::kNotPack : len < 16 ? PackHeaderStatus::kMalformed
                                                                 : PackHeaderStatus::kOk) << len;
    if (s != PackHeaderStatus::kOk) continue;
    std::vector<PackRecord> recs;
    bool table = ReadPackTable(f, h, recs);
    EXPECT_EQ(table, len >= 32 + h.table_size) << len;
    for (const PackRecord& r : recs) {
      std::vector<uint8_t> out;
      PackEntryStatus st = LoadPackEntry(f, r.header_position(), out);
      // Intact entries (with the stored bytes there) read back; the rest are damaged.
      EXPECT_TRUE(st == PackEntryStatus::kOk || st == PackEntryStatus::kDamaged) << len;
      if (st == PackEntryStatus::kOk) {
        // An entry reads as kOk only when its stored bytes lie wholly inside the cut file.
        EXPECT_GE(len, r.data_offset + r.stored_size);
      }
    }
  }
}

}  // namespace
}  // namespace vt
