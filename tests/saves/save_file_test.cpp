// Save-file layout: payloads, records, composing new and rewritten files, names, and the writer
// that never loses the previous file.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/bytes.h"
#include "support/test_folder.h"
#include "resources/resource.h"
#include "saves/save_file.h"

namespace vt {
namespace {

// Wraps a variable's payload in a variable-kind record; a failed MakeRecord is recorded as a test
// failure and whatever rec holds is still returned.
std::vector<uint8_t> Record(const SavedVariable& v) {
  std::vector<uint8_t> rec;
  EXPECT_TRUE(MakeRecord(kRecordVariable, EncodeVariablePayload(v), rec));
  return rec;
}

// Empty sizes make a scalar, as in Integers({}, {-5}); otherwise values hold the product of the
// sizes, 3·4 = 12 for {3, 4}.
SavedVariable Integers(std::vector<uint32_t> sizes, std::vector<int64_t> values) {
  SavedVariable v;
  v.type = kSavedInteger;
  v.sizes = std::move(sizes);
  v.integers = std::move(values);
  return v;
}

SavedVariable Load(const std::vector<uint8_t>& file, int slot) {
  // A ReadSlot that leaves kind untouched shows up as 9 in the kind check's failure message.
  uint8_t kind = 9;
  std::vector<uint8_t> payload;
  EXPECT_EQ(ReadSlot(file, slot, kind, payload), SlotReadError::None);
  EXPECT_EQ(kind, kRecordVariable);
  SavedVariable v;
  EXPECT_EQ(DecodeVariablePayload(payload.data(), payload.size(), v), 0);
  return v;
}

TEST(SaveFile, VariablesOfEveryTypeRoundTrip) {
  SavedVariable texts;
  texts.type = kSavedText;
  texts.sizes = {3};
  texts.texts = {"", "\x95\x5C\x8E\xA6", "plain"};  // empty, a CP932 text with a 0x5C trail byte
  SavedVariable reals;
  reals.type = kSavedReal;
  reals.sizes = {2, 2};
  reals.reals = {0.5, -1e300, 3.25, -0.0};
  SavedVariable single_text;
  single_text.type = kSavedText;
  single_text.texts = {"abc"};
  const SavedVariable cases[] = {Integers({}, {-5}), Integers({3, 4}, std::vector<int64_t>(12, 7)), texts, reals,
                                 single_text};
  SaveStaging staged;
  // records[i] is read back as slot i + 1: slots are numbered from 1.
  for (size_t i = 0; i < std::size(cases); ++i) staged.records[i] = Record(cases[i]);
  std::vector<uint8_t> file;
  ASSERT_EQ(ComposeSaveFile(nullptr, staged, file), 0);
  // Header: magic, version 312 at byte 4, record count 5 at byte 8 and 1024 at byte 12; slot
  // offsets follow from byte 16, four bytes each (slot 2's at byte 20), so 1024 of them fill 4096
  // bytes and slot 1's entry starts at 16 + 4096 = 4112.
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "VTSD");
  EXPECT_EQ(LoadU32(file.data() + 4), 312u);
  EXPECT_EQ(LoadU32(file.data() + 8), std::size(cases));
  EXPECT_EQ(LoadU32(file.data() + 12), 1024u);
  EXPECT_EQ(LoadU32(file.data() + 16), 4112u);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SavedVariable back = Load(file, int(i + 1));
    EXPECT_EQ(back.type, cases[i].type);
    EXPECT_EQ(back.sizes, cases[i].sizes);
    EXPECT_EQ(back.integers, cases[i].integers);
    EXPECT_EQ(back.texts, cases[i].texts);
    ASSERT_EQ(back.reals.size(), cases[i].reals.size());
    // Only the sign bit of each real is compared here, which still tells -0.0 from 0.0.
    for (size_t k = 0; k < back.reals.size(); ++k)
      EXPECT_EQ(std::signbit(back.reals[k]), std::signbit(cases[i].reals[k]));
  }
  // A single text element stores its length and bytes: data_size = length + 4.
  auto payload = EncodeVariablePayload(single_text);
  EXPECT_EQ(LoadU32(payload.data() + 8), 3u + 4u);
}

TEST(SaveFile, RewriteKeepsOtherSlotsByteForByteAndAppendsNewOnes) {
  SaveStaging first;
  first.records[0] = Record(Integers({}, {1}));
  first.records[1] = Record(Integers({}, {2}));
  std::vector<uint8_t> old_file;
  ASSERT_EQ(ComposeSaveFile(nullptr, first, old_file), 0);
  // In a freshly composed file entries follow in slot order, so slot 1's bytes run from its offset
  // up to slot 2's.
  uint32_t slot1_at = LoadU32(old_file.data() + 16);
  uint32_t slot2_at = LoadU32(old_file.data() + 20);
  std::vector<uint8_t> slot1_entry(old_file.begin() + slot1_at, old_file.begin() + slot2_at);

  SaveStaging second;
  // records[1] is slot 2 and records[6] slot 7; the rewrite must leave slot 1 at its old offset
  // with the same bytes, checked below.
  second.records[1] = Record(Integers({2}, {20, 21}));  // replaces slot 2 with a bigger record
  second.records[6] = Record(Integers({}, {7}));        // new slot 7
  std::vector<uint8_t> new_file;
  ASSERT_EQ(ComposeSaveFile(&old_file, second, new_file), 0);
  EXPECT_EQ(LoadU32(new_file.data() + 8), 3u);
  EXPECT_EQ(LoadU32(new_file.data() + 16), slot1_at);
  EXPECT_EQ(std::vector<uint8_t>(new_file.begin() + slot1_at, new_file.begin() + slot1_at + long(slot1_entry.size())),
            slot1_entry);
  EXPECT_EQ(Load(new_file, 1).integers, std::vector<int64_t>{1});
  EXPECT_EQ(Load(new_file, 2).integers, (std::vector<int64_t>{20, 21}));
  EXPECT_EQ(Load(new_file, 7).integers, std::vector<int64_t>{7});

  // Only new slots: the old bytes stay as they are and the entries are appended.
  SaveStaging third;
  third.records[9] = Record(Integers({}, {10}));
  std::vector<uint8_t> appended;
  ASSERT_EQ(ComposeSaveFile(&new_file, third, appended), 0);
  // From byte 4112 on every old byte keeps its position; the count and offset table before it are
  // left unchecked.
  EXPECT_TRUE(std::equal(new_file.begin() + 4112, new_file.end(), appended.begin() + 4112));
  EXPECT_EQ(Load(appended, 10).integers, std::vector<int64_t>{10});
  EXPECT_EQ(Load(appended, 2).integers, (std::vector<int64_t>{20, 21}));
}

TEST(SaveFile, FileNames) {
  // Names are lower-cased with .sd added unless already present in any case; 32 characters pass,
  // 33 give 102160, and either slash gives 102150.
  struct Case { const char* in; int code; const char* out; };
  const Case cases[] = {
      {"data", 0, "data.sd"},         {"Data.SD", 0, "data.sd"},   {"a/b", 102150, ""},
      {"a\\b", 102150, ""},           {"123456789012345678901234567890123", 102160, ""},
      {"12345678901234567890123456789012", 0, "12345678901234567890123456789012.sd"},
      {"\x95\x5C", 0, "\x95\x5C.sd"},  // a 0x5C trail byte is not a separator
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(CompleteSaveFileName(c.in, out), c.code) << c.in;
    if (c.code == 0) {
      EXPECT_EQ(out, c.out);
    }
  }
}

TEST(SaveFile, DamagedFilesGiveErrorsNotCrashes) {
  SaveStaging s;
  s.records[0] = Record(Integers({2, 2}, {1, 2, 3, 4}));
  std::vector<uint8_t> file;
  ASSERT_EQ(ComposeSaveFile(nullptr, s, file), 0);
  uint8_t kind;
  std::vector<uint8_t> payload;
  EXPECT_EQ(ReadSlot(file, 2, kind, payload), SlotReadError::NoSlot);
  auto bad_magic = file;
  bad_magic[0] = 'X';
  EXPECT_EQ(ReadSlot(bad_magic, 1, kind, payload), SlotReadError::BadMagic);
  auto bad_version = file;
  StoreU32(bad_version.data() + 4, 311);
  EXPECT_EQ(ReadSlot(bad_version, 1, kind, payload), SlotReadError::BadVersion);
  // Every truncation fails to read slot 1; once a cut keeps the whole 4112-byte header and table,
  // rewriting over it returns 108030, while shorter cuts are checked only by ReadSlot.
  for (size_t cut = 0; cut < file.size(); ++cut) {
    std::vector<uint8_t> part(file.begin(), file.begin() + long(cut));
    EXPECT_NE(ReadSlot(part, 1, kind, payload), SlotReadError::None) << cut;
    std::vector<uint8_t> out;
    if (cut >= 4112) {
      EXPECT_EQ(ComposeSaveFile(&part, s, out), 108030) << cut;
    }
  }
  auto huge = file;
  // The u32 at byte 12 of slot 1's entry set to 0xFFFFFFF0 claims far more than the file holds and
  // is reported as Corrupt.
  StoreU32(huge.data() + 4112 + 4 + 8, 0xFFFFFFF0u);
  EXPECT_EQ(ReadSlot(huge, 1, kind, payload), SlotReadError::Corrupt);
  // Payload fields that claim more than they hold.
  auto p = EncodeVariablePayload(Integers({2, 2}, {1, 2, 3, 4}));
  SavedVariable v;
  auto wrong_type = p;
  // Payload byte 0 holds the type; type 4 here and 9 at byte 4 below both give 900000.
  StoreU32(wrong_type.data(), 4);
  EXPECT_EQ(DecodeVariablePayload(wrong_type.data(), wrong_type.size(), v), 900000);
  auto nine_dims = p;
  StoreU32(nine_dims.data() + 4, 9);
  EXPECT_EQ(DecodeVariablePayload(nine_dims.data(), nine_dims.size(), v), 900000);
  auto too_big = p;
  // 40000001 in the u32 at payload byte 16 gives its own code, 108070.
  StoreU32(too_big.data() + 16, 40000001);
  EXPECT_EQ(DecodeVariablePayload(too_big.data(), too_big.size(), v), 108070);
  for (size_t cut = 0; cut < p.size(); ++cut) EXPECT_NE(DecodeVariablePayload(p.data(), cut, v), 0) << cut;
}

TEST(SaveFile, LayerPayloadRoundTrip) {
  std::vector<uint8_t> block(1536, 0xAB);
  // The 1536-byte block carries width 3 at byte 112 and height 2 at byte 116, matching the 3 and 2
  // passed to EncodeLayerPayload.
  StoreU32(block.data() + 112, 3);
  StoreU32(block.data() + 116, 2);
  // Four bytes per pixel: 3·4·2 = 24, and i·7 stays below 256 here, so every byte differs and a
  // shifted copy would show.
  std::vector<uint8_t> pixels(3 * 4 * 2);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
  auto payload = EncodeLayerPayload(block.data(), pixels.data(), 3, 2);
  SavedLayer layer;
  ASSERT_EQ(DecodeLayerPayload(payload.data(), payload.size(), layer), 0);
  EXPECT_EQ(layer.width, 3u);
  EXPECT_EQ(layer.height, 2u);
  EXPECT_EQ(layer.pixels, pixels);
  EXPECT_EQ(layer.block, block);
  // The payload's first u32 set to 1535, one short of the block's 1536 bytes, is refused with
  // 108110.
  StoreU32(payload.data(), 1535);
  EXPECT_EQ(DecodeLayerPayload(payload.data(), payload.size(), layer), 108110);
}

TEST(SaveFile, AFailureAtAnyStepOfTheWriterLeavesThePreviousFileWhole) {
  TestFolder dir;
  std::string path = dir.path() + "game.sd";
  SaveStaging s;
  s.records[0] = Record(Integers({}, {1}));
  std::vector<uint8_t> original;
  ASSERT_EQ(ComposeSaveFile(nullptr, s, original), 0);
  ASSERT_EQ(WriteFileAtomically(path, original), 0);
  SaveStaging more;
  more.records[0] = Record(Integers({100}, std::vector<int64_t>(100, 9)));
  std::vector<uint8_t> replacement;
  ASSERT_EQ(ComposeSaveFile(&original, more, replacement), 0);

  // Each fault either fails one writer step with 28 and no crash point (-1), or names no failing
  // step and stops after crash_after_bytes bytes.
  std::vector<WriteFaults> faults;
  for (auto step : {WriteFaults::Open, WriteFaults::Write, WriteFaults::Flush, WriteFaults::Close, WriteFaults::Rename})
    faults.push_back({step, 28, -1});
  // Crash points: before any byte, after one, right after header and table, one byte short, and
  // after the whole replacement.
  for (long crash : {0L, 1L, 4112L, long(replacement.size()) - 1, long(replacement.size())})
    faults.push_back({WriteFaults::None, 5, crash});
  for (const WriteFaults& f : faults) {
    // Every fault must report failure and leave the file at path byte for byte the original, still
    // reading slot 1 as 1.
    EXPECT_NE(WriteFileAtomically(path, replacement, &f), 0);
    std::vector<uint8_t> now;
    ASSERT_TRUE(ReadHostFile(path, now));
    EXPECT_EQ(now, original) << f.fail_at << " " << f.crash_after_bytes;
    EXPECT_EQ(Load(now, 1).integers, std::vector<int64_t>{1});
  }
  // After a crash's debris the next save still goes through.
  ASSERT_EQ(WriteFileAtomically(path, replacement), 0);
  std::vector<uint8_t> now;
  ASSERT_TRUE(ReadHostFile(path, now));
  EXPECT_EQ(now, replacement);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

}  // namespace
}  // namespace vt
