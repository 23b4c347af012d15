// Byte layout of save files: records, payloads and the slot index.
#include "saves/save_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "common/bytes.h"
#include "common/sjis.h"
#include "core/error_codes.h"

namespace vt {
namespace {

// A record is byte 0 the kind, byte 1 set to 1, bytes 4-7 the compressed size and bytes 8-11 the
// uncompressed size, followed by the compressed data. Each entry in the file is a 4-byte slot
// number followed by its record.
constexpr size_t kRecordHeader = 12;

// Reads the index of an existing file; false on a bad header.
bool ReadHeader(const std::vector<uint8_t>& f, uint32_t& count, std::array<uint32_t, kSaveSlotCount>& index,
                int& error) {
  // The magic is checked before the version, so a file that is not a save reports as corrupt
  // rather than as the wrong version. A file that is long enough to pass the version check but
  // shorter than the entry area also counts as corrupt.
  if (f.size() < 8 || std::memcmp(f.data(), "VTSD", 4) != 0) {
    error = kErrSaveFileCorrupt;
    return false;
  }
  if (LoadU32(f.data() + 4) != kSaveVersion) { error = kErrSaveVersion; return false; }
  if (f.size() < kSaveEntriesOffset) { error = kErrSaveFileCorrupt; return false; }
  count = LoadU32(f.data() + 8);
  // Index entry k is the file offset of slot k+1's entry, and 0 marks an empty slot.
  for (int k = 0; k < kSaveSlotCount; ++k) index[size_t(k)] = LoadU32(f.data() + kSaveIndexOffset + 4 * size_t(k));
  return true;
}

// The length of the entry (slot number and record) at `at`, or 0 when it runs past the file.
size_t EntryLength(const std::vector<uint8_t>& f, size_t at) {
  // The compressed size sits at offset 8, after the slot number and the first four record bytes.
  // With a compressed size of 100, the entry is 4+12+100 = 116 bytes and is valid only if 116
  // bytes remain. Comparing against the remaining size avoids adding to `at`.
  if (at > f.size() || f.size() - at < 4 + kRecordHeader) return 0;
  uint32_t packed = LoadU32(f.data() + at + 4 + 4);
  size_t len = 4 + kRecordHeader + size_t(packed);
  return len <= f.size() - at ? len : 0;
}

}  // namespace

// The product of the dimensions: no dimensions means a single value, and any zero dimension means
// no values.
size_t SavedVariable::count() const {
  size_t n = 1;
  for (uint32_t s : sizes) n *= s;
  return n;
}

// Elements the vectors lack are written as 0, 0.0 or an empty text, so the payload always holds
// count() elements. A 2x3 integer array gives 48 data bytes after a 20-byte header (type,
// dimension count, two sizes, data length), 68 in all.
std::vector<uint8_t> EncodeVariablePayload(const SavedVariable& v) {
  ByteWriter data;
  size_t n = v.count();
  for (size_t i = 0; i < n; ++i) {
    if (v.type == kSavedInteger) data.U64(uint64_t(i < v.integers.size() ? v.integers[i] : 0));
    else if (v.type == kSavedReal) data.F64(i < v.reals.size() ? v.reals[i] : 0.0);
    else {
      const std::string t = i < v.texts.size() ? v.texts[i] : std::string();
      data.U32(uint32_t(t.size()));
      data.Raw(t.data(), t.size());
    }
  }
  ByteWriter w;
  w.U32(uint32_t(v.type));
  w.U32(uint32_t(v.sizes.size()));
  for (uint32_t s : v.sizes) w.U32(s);
  w.U32(uint32_t(data.size()));
  w.Raw(data.bytes().data(), data.size());
  return std::move(w.bytes());
}

// A truncated header is corrupt. A type outside 1..3 or more than 8 dimensions is malformed. The
// element count is checked after each dimension so it is rejected as soon as it passes the limit.
int DecodeVariablePayload(const uint8_t* p, size_t size, SavedVariable& out) {
  ByteReader r(p, size);
  out = SavedVariable{};
  out.type = r.I32();
  uint32_t dims = r.U32();
  if (!r.ok()) return kErrSaveFileCorrupt;
  if (out.type < 1 || out.type > 3 || dims > 8) return kErrMalformedData;
  uint64_t count = 1;
  for (uint32_t i = 0; i < dims; ++i) {
    uint32_t s = r.U32();
    out.sizes.push_back(s);
    count *= s;
    if (count > kMaxVariableDataSize) return kErrSaveDataTooLarge;
  }
  uint32_t data_size = r.U32();
  if (!r.ok()) return kErrSaveFileCorrupt;
  if (data_size > kMaxVariableDataSize) return kErrSaveDataTooLarge;
  if (!r.Has(data_size)) return kErrSaveFileCorrupt;
  // A reader bounded to the data block keeps text lengths from reaching past `data_size`.
  ByteReader d(r.here(), data_size);
  if (out.type == kSavedText) {
    for (uint64_t i = 0; i < count; ++i) {
      uint32_t len = d.U32();
      const uint8_t* b = d.Bytes(len);
      if (!b) return kErrSaveFileCorrupt;
      out.texts.emplace_back(reinterpret_cast<const char*>(b), len);
    }
  } else {
    // Numbers take exactly 8 bytes each, so 6 integers need a data size of 48.
    if (uint64_t(data_size) != count * 8) return kErrSaveFileCorrupt;
    for (uint64_t i = 0; i < count; ++i) {
      if (out.type == kSavedInteger) out.integers.push_back(d.I64());
      else out.reals.push_back(d.F64());
    }
  }
  return d.ok() ? 0 : kErrSaveFileCorrupt;
}

// The payload is the block size, the pixel byte count, the block, then 4 bytes per pixel. For
// example, 640x480 gives 1228800 pixel bytes.
std::vector<uint8_t> EncodeLayerPayload(const uint8_t* block, const uint8_t* pixels, uint32_t width,
                                        uint32_t height) {
  ByteWriter w;
  size_t pixel_bytes = size_t(width) * 4 * height;
  w.U32(kLayerBlockSize);
  w.U32(uint32_t(pixel_bytes));
  w.Raw(block, kLayerBlockSize);
  w.Raw(pixels, pixel_bytes);
  return std::move(w.bytes());
}

// Width and height come from the block at offsets 112 and 116, as the layer block lays them out.
// Each is capped at 8192 and must agree exactly with the stated pixel byte count. Bytes after the
// pixels are ignored.
int DecodeLayerPayload(const uint8_t* p, size_t size, SavedLayer& out) {
  ByteReader r(p, size);
  uint32_t header = r.U32();
  uint32_t pixel_bytes = r.U32();
  if (!r.ok()) return kErrSaveFileCorrupt;
  if (header != kLayerBlockSize) return kErrSaveLayerHeader;
  const uint8_t* block = r.Bytes(kLayerBlockSize);
  if (!block) return kErrSaveFileCorrupt;
  out.block.assign(block, block + kLayerBlockSize);
  out.width = LoadU32(block + 112);
  out.height = LoadU32(block + 116);
  if (out.width > 8192 || out.height > 8192 || uint64_t(out.width) * 4 * out.height != pixel_bytes)
    return kErrSaveFileCorrupt;
  const uint8_t* px = r.Bytes(pixel_bytes);
  if (!px) return kErrSaveFileCorrupt;
  out.pixels.assign(px, px + pixel_bytes);
  return 0;
}

// Compression uses level 1. For a 1000-byte payload the buffer is the larger of zlib's bound and
// 1500. On failure the compressed size becomes 0, the record shrinks to its header with the kind
// and uncompressed size still set, and the result is false.
bool MakeRecord(uint8_t kind, const std::vector<uint8_t>& payload, std::vector<uint8_t>& record) {
  uLongf packed = compressBound(uLong(payload.size()));
  // Room for half as much again as the payload, or zlib's worst case if that is larger, so the
  // compressor never runs out of room.
  record.assign(kRecordHeader + std::max<size_t>(packed, payload.size() + payload.size() / 2), 0);
  int rc = compress2(record.data() + kRecordHeader, &packed, payload.data(), uLong(payload.size()), 1);
  if (rc != Z_OK) packed = 0;
  record[0] = kind;
  record[1] = 1;
  StoreU32(record.data() + 4, uint32_t(packed));
  StoreU32(record.data() + 8, uint32_t(payload.size()));
  record.resize(kRecordHeader + packed);
  return rc == Z_OK;
}

int SlotReadErrorCode(SlotReadError e) {
  switch (e) {
    case SlotReadError::BadMagic: case SlotReadError::Corrupt: return kErrSaveFileCorrupt;
    case SlotReadError::BadVersion: return kErrSaveVersion;
    case SlotReadError::NoSlot: return kErrSaveSlotEmpty;
    default: return 0;
  }
}

// Slots are 1-based. Any header failure other than the version, including a file too short,
// reports as BadMagic.
SlotReadError ReadSlot(const std::vector<uint8_t>& f, int slot, uint8_t& kind, std::vector<uint8_t>& payload) {
  uint32_t count;
  std::array<uint32_t, kSaveSlotCount> index;
  int error = 0;
  if (!ReadHeader(f, count, index, error))
    return error == kErrSaveVersion ? SlotReadError::BadVersion : SlotReadError::BadMagic;
  if (slot < 1 || slot > kSaveSlotCount) return SlotReadError::NoSlot;
  uint32_t at = index[size_t(slot - 1)];
  if (at == 0) return SlotReadError::NoSlot;
  size_t len = EntryLength(f, at);
  if (len == 0) return SlotReadError::Corrupt;
  const uint8_t* rec = f.data() + at + 4;
  kind = rec[0];
  uint32_t packed = LoadU32(rec + 4);
  uint32_t unpacked = LoadU32(rec + 8);
  // An unpacked size beyond what any record can hold is a damaged file, not a request for memory.
  constexpr uint64_t kMaxPayload = 8 + kLayerBlockSize + uint64_t(8192) * 8192 * 4;
  if (unpacked > kMaxPayload) return SlotReadError::Corrupt;
  // The resize is guarded so an allocation failure becomes OutOfMemory instead of an exception.
  try {
    payload.resize(unpacked);
  } catch (const std::bad_alloc&) {
    return SlotReadError::OutOfMemory;
  }
  uLongf out_len = unpacked;
  // The data must inflate to exactly the stated size, or the result is Inflate.
  if (uncompress(payload.data(), &out_len, rec + kRecordHeader, packed) != Z_OK || out_len != unpacked)
    return SlotReadError::Inflate;
  return SlotReadError::None;
}

// `staged.records[k]` is the finished record for slot k+1, and an empty one leaves that slot
// alone. When no staged slot already has an entry, the existing file is kept whole and new entries
// are only appended. Otherwise the file is rebuilt entry by entry.
int ComposeSaveFile(const std::vector<uint8_t>* existing, const SaveStaging& staged, std::vector<uint8_t>& out) {
  std::array<uint32_t, kSaveSlotCount> index{};
  uint32_t count = 0;
  std::array<bool, kSaveSlotCount> written{};
  out.clear();
  out.reserve(existing ? existing->size() : kSaveEntriesOffset);
  if (existing) {
    int error = 0;
    if (!ReadHeader(*existing, count, index, error)) return error;
    // The header and old index are copied as they are; the index and counts are rewritten at the
    // end.
    out.assign(existing->begin(), existing->begin() + long(kSaveEntriesOffset));
    bool replaces = false;
    for (int k = 0; k < kSaveSlotCount; ++k)
      replaces |= index[size_t(k)] != 0 && !staged.records[size_t(k)].empty();
    if (!replaces) {
      out = *existing;
    } else {
      // Walk the entries in file order, replacing staged slots and keeping the rest as they are.
      std::array<uint32_t, kSaveSlotCount> new_index{};
      size_t at = kSaveEntriesOffset;
      while (at < existing->size()) {
        size_t len = EntryLength(*existing, at);
        if (len == 0) return kErrSaveFileCorrupt;
        uint32_t slot = LoadU32(existing->data() + at);
        if (slot < 1 || slot > kSaveSlotCount) return kErrSaveFileCorrupt;
        // If slot 3 is indexed at 5000, an older slot-3 entry at 3000 is not live: it is copied
        // unchanged and never replaced.
        bool live = index[slot - 1] == at;  // an older copy of a slot may linger unindexed
        // The new offset is taken before inserting, since earlier replacements may have shifted
        // every later entry.
        if (live) new_index[slot - 1] = uint32_t(out.size());
        const auto& rec = staged.records[slot - 1];
        if (!rec.empty() && live) {
          ByteWriter w;
          w.U32(slot);
          out.insert(out.end(), w.bytes().begin(), w.bytes().end());
          out.insert(out.end(), rec.begin(), rec.end());
          written[slot - 1] = true;
        } else {
          out.insert(out.end(), existing->begin() + long(at), existing->begin() + long(at + len));
        }
        at += len;
      }
      // Slots whose index pointed nowhere in the walk keep no entry.
      for (int k = 0; k < kSaveSlotCount; ++k)
        if (index[size_t(k)] != 0 && new_index[size_t(k)] == 0) return kErrSaveFileCorrupt;
      index = new_index;
    }
  } else {
    // A new file starts with a zeroed header, a count of 0 and an empty index.
    out.resize(kSaveEntriesOffset, 0);
    std::memcpy(out.data(), "VTSD", 4);
    StoreU32(out.data() + 4, kSaveVersion);
  }
  // Remaining staged slots are appended in slot order. `written` keeps a slot already replaced in
  // place from being added twice.
  uint32_t appended = 0;
  for (int k = 0; k < kSaveSlotCount; ++k) {
    const auto& rec = staged.records[size_t(k)];
    if (rec.empty() || written[size_t(k)]) continue;
    index[size_t(k)] = uint32_t(out.size());
    uint8_t num[4];
    StoreU32(num, uint32_t(k + 1));
    out.insert(out.end(), num, num + 4);
    out.insert(out.end(), rec.begin(), rec.end());
    ++appended;
  }
  // Only appended entries raise the count; replacing an entry in place leaves it as it was.
  StoreU32(out.data() + 8, count + appended);
  StoreU32(out.data() + 12, kSaveSlotCount);
  for (int k = 0; k < kSaveSlotCount; ++k) StoreU32(out.data() + kSaveIndexOffset + 4 * size_t(k), index[size_t(k)]);
  return 0;
}

// The 32-byte limit applies before ".sd" is added, so the result can be up to 35 bytes. A "\"
// (normalised from "/") is rejected unless it is the trail byte of a double-byte character. For
// example, "Save01" becomes "save01.sd", while "a.SD" becomes "a.sd" and gains nothing.
int CompleteSaveFileName(const std::string& name, std::string& out) {
  std::string n = name;
  NormaliseSlashesAndCase(n);
  if (n.size() > 32) return kErrSaveNameTooLong;
  for (size_t i = 0; i < n.size(); ++i) {
    if (IsSjisLead(uint8_t(n[i]))) { ++i; continue; }
    if (n[i] == '\\') return kErrSaveNameSeparator;
  }
  if (n.size() < 3 || n.compare(n.size() - 3, 3, ".sd") != 0) n += ".sd";
  out = n;
  return 0;
}

}  // namespace vt
