// Reading and writing the pieces of a ".vpf" archive. Nothing here trusts a length field: every
// offset is checked against the file before bytes are read or buffers are sized.
#include "resources/pack_format.h"

#include <zlib.h>

#include <new>

#include "common/bytes.h"
#include "common/checksum.h"
#include "common/format_constants.h"
#include "resources/pack_file.h"

namespace vt {
namespace {

// Deflate never expands data by more than this factor (plus the stream's header and trailer),
// so a larger recorded size can only come from a damaged table.
constexpr uint64_t kMaxInflateRatio = 1032;

uint16_t BlockCrc(const uint8_t* p, size_t n) { return uint16_t(Crc32(p, n) & 0xFFFF); }

}  // namespace

PackHeaderStatus ReadPackHeader(const PackFile& f, PackHeader& h) {
  uint8_t b[16];
  if (!f.ReadAt(0, b, 4) || LoadU32(b) != LoadU32(kPackMagic)) return PackHeaderStatus::kNotPack;
  if (!f.ReadAt(0, b, 16)) return PackHeaderStatus::kMalformed;
  h.version = LoadU32(b + 4);
  h.entry_count = LoadU32(b + 8);
  h.table_size = LoadU32(b + 12);
  return PackHeaderStatus::kOk;
}

uint8_t EncodeNameLength(size_t length) {
  // The table is a product of disjoint exchanges, so it is its own inverse.
  return uint8_t(255 - kNameLengthTable[length & 0xFF]);
}

size_t DecodeNameLength(uint8_t code) { return kNameLengthTable[255 - code]; }

void MaskPackName(std::string& name) {
  for (char& c : name) c = char(uint8_t(c) ^ kPackNameMask);
}

bool ParsePackTable(const uint8_t* table, size_t table_size, uint32_t entry_count,
                    std::vector<PackRecord>& out) {
  out.clear();
  if (uint64_t(entry_count) * kPackRecordFixedSize > table_size) return false;
  if (kPackHeaderSize + uint64_t(table_size) > 0xFFFFFFFFu) return false;
  out.reserve(entry_count);
  ByteReader r(table, table_size);
  for (uint32_t i = 0; i < entry_count; ++i) {
    PackRecord rec;
    rec.name_hash = r.U32();
    rec.position = uint32_t(kPackHeaderSize + r.pos());
    size_t len = DecodeNameLength(r.U8());
    const uint8_t* name = r.Bytes(len);
    rec.file_type = r.U8();
    rec.compression = r.U8();
    rec.size = r.U32();
    rec.stored_size = r.U32();
    rec.data_offset = r.U32();
    rec.checksum = r.U32();
    if (!r.ok()) {
      out.clear();
      return false;
    }
    rec.name.assign(reinterpret_cast<const char*>(name), len);
    MaskPackName(rec.name);
    out.push_back(std::move(rec));
  }
  return true;
}

bool ReadPackTable(const PackFile& f, const PackHeader& h, std::vector<PackRecord>& out) {
  out.clear();
  if (kPackHeaderSize + uint64_t(h.table_size) > f.size()) return false;
  std::vector<uint8_t> table;
  try {
    table.resize(h.table_size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!f.ReadAt(kPackHeaderSize, table.data(), table.size())) return false;
  return ParsePackTable(table.data(), table.size(), h.entry_count, out);
}

bool ReadPackEntryHeader(const PackFile& f, uint32_t header_position, PackEntryHeader& h) {
  uint8_t b[kPackEntryHeaderSize];
  if (!f.ReadAt(header_position, b, sizeof b)) return false;
  h.compression = b[0];
  h.size = LoadU32(b + 1);
  h.stored_size = LoadU32(b + 5);
  h.data_offset = LoadU32(b + 9);
  h.checksum = LoadU32(b + 13);
  return true;
}

std::vector<uint8_t> BuildRecoveryBlock(const uint8_t* bytes, size_t size) {
  size_t blocks = (size + kRecoveryBlockSize - 1) / kRecoveryBlockSize;
  ByteWriter w;
  w.U32(uint32_t(kRecoveryBlockSize));
  w.U32(uint32_t(blocks));
  uint8_t parity[kRecoveryBlockSize] = {};
  for (size_t j = 0; j < blocks; ++j) {
    const uint8_t* block = bytes + j * kRecoveryBlockSize;
    size_t n = std::min(kRecoveryBlockSize, size - j * kRecoveryBlockSize);
    w.U16(BlockCrc(block, n));
    for (size_t k = 0; k < n; ++k) parity[k] ^= block[k];
  }
  w.Raw(parity, sizeof parity);
  return std::move(w.bytes());
}

bool RepairWithParity(uint8_t* bytes, size_t size, const std::vector<uint16_t>& block_crc,
                      const uint8_t* parity, uint32_t checksum) {
  const size_t blocks = block_crc.size();
  if (blocks == 0 || blocks != (size + kRecoveryBlockSize - 1) / kRecoveryBlockSize) return false;
  auto block_len = [&](size_t j) { return std::min(kRecoveryBlockSize, size - j * kRecoveryBlockSize); };
  // diff[k]: what column k is off by, summed over the damaged blocks (parity XOR current XOR).
  uint8_t diff[kRecoveryBlockSize];
  for (size_t k = 0; k < kRecoveryBlockSize; ++k) diff[k] = parity[k];
  std::vector<size_t> damaged;
  for (size_t j = 0; j < blocks; ++j) {
    const uint8_t* block = bytes + j * kRecoveryBlockSize;
    for (size_t k = 0; k < block_len(j); ++k) diff[k] ^= block[k];
    if (BlockCrc(block, block_len(j)) != block_crc[j]) damaged.push_back(j);
  }
  if (damaged.empty()) return false;
  // Damaged columns grouped into runs: damage comes in bursts, and each burst belongs to one
  // block. Runs break where the short last block ends, since its padding cannot be damaged.
  struct Run { size_t begin, end; };
  std::vector<Run> runs;
  const size_t last_len = block_len(blocks - 1);
  for (size_t k = 0; k < kRecoveryBlockSize; ++k) {
    if (!diff[k]) continue;
    if (!runs.empty() && runs.back().end == k && k != last_len) runs.back().end = k + 1;
    else runs.push_back({k, k + 1});
  }
  if (runs.empty()) return false;
  // Try every way of giving each run to one damaged block; with one damaged block there is
  // exactly one. The block CRCs, then the checksum, confirm the choice.
  constexpr uint64_t kMaxTrials = 4096;
  uint64_t trials = 1;
  for (size_t i = 0; i < runs.size(); ++i) {
    trials *= damaged.size();
    if (trials > kMaxTrials) return false;
  }
  std::vector<std::vector<uint8_t>> saved;
  for (size_t j : damaged)
    saved.emplace_back(bytes + j * kRecoveryBlockSize, bytes + j * kRecoveryBlockSize + block_len(j));
  auto restore = [&] {
    for (size_t d = 0; d < damaged.size(); ++d)
      std::copy(saved[d].begin(), saved[d].end(), bytes + damaged[d] * kRecoveryBlockSize);
  };
  for (uint64_t t = 0; t < trials; ++t) {
    uint64_t pick = t;
    for (const Run& run : runs) {
      size_t j = damaged[pick % damaged.size()];
      pick /= damaged.size();
      // Only positions inside the entry are written.
      for (size_t k = run.begin; k < run.end && k < block_len(j); ++k) bytes[j * kRecoveryBlockSize + k] ^= diff[k];
    }
    bool ok = true;
    for (size_t j : damaged) ok = ok && BlockCrc(bytes + j * kRecoveryBlockSize, block_len(j)) == block_crc[j];
    if (ok && Adler32(1, bytes, size) == checksum) return true;
    restore();
  }
  return false;
}

int VerifyAndRepair(const PackFile& f, uint64_t recovery_at, uint8_t* bytes, size_t size,
                    uint32_t checksum) {
  if (Adler32(1, bytes, size) == checksum) return 0;
  uint8_t head[8];
  if (!f.ReadAt(recovery_at, head, 4)) return -1;
  uint32_t parity_size = LoadU32(head);
  if (parity_size != kRecoveryBlockSize) return -1;  // 0: no recovery data; others: malformed
  if (!f.ReadAt(recovery_at + 4, head + 4, 4)) return -1;
  uint32_t blocks = LoadU32(head + 4);
  if (blocks != (size + kRecoveryBlockSize - 1) / kRecoveryBlockSize) return -1;
  std::vector<uint8_t> rest(size_t(blocks) * 2 + kRecoveryBlockSize);
  if (!f.ReadAt(recovery_at + 8, rest.data(), rest.size())) return -1;
  std::vector<uint16_t> crc(blocks);
  for (size_t j = 0; j < blocks; ++j) crc[j] = LoadU16(rest.data() + 2 * j);
  return RepairWithParity(bytes, size, crc, rest.data() + 2 * size_t(blocks), checksum) ? 1 : -1;
}

PackEntryStatus LoadPackEntry(const PackFile& f, uint32_t header_position, std::vector<uint8_t>& out) {
  out.clear();
  PackEntryHeader h;
  if (!ReadPackEntryHeader(f, header_position, h)) return PackEntryStatus::kDamaged;
  if (h.compression != kPackStored && h.compression != kPackZlib) return PackEntryStatus::kBadCompression;
  const uint64_t end = uint64_t(h.data_offset) + h.stored_size;
  if (end > f.size()) return PackEntryStatus::kDamaged;
  if (h.compression == kPackStored) {
    if (h.size != h.stored_size) return PackEntryStatus::kDamaged;
    try {
      out.resize(h.size);
    } catch (const std::bad_alloc&) {
      return PackEntryStatus::kNoMemory;
    }
    int r = f.ReadAt(h.data_offset, out.data(), out.size())
                ? VerifyAndRepair(f, end, out.data(), out.size(), h.checksum) : -1;
    if (r < 0) {
      out.clear();
      return PackEntryStatus::kDamaged;
    }
    return r == 1 ? PackEntryStatus::kRepaired : PackEntryStatus::kOk;
  }
  if (h.size > uint64_t(h.stored_size) * kMaxInflateRatio + 64) return PackEntryStatus::kDamaged;
  std::vector<uint8_t> packed;
  try {
    packed.resize(h.stored_size);
    out.resize(h.size);
  } catch (const std::bad_alloc&) {
    out.clear();
    return PackEntryStatus::kNoMemory;
  }
  if (!f.ReadAt(h.data_offset, packed.data(), packed.size())) {
    out.clear();
    return PackEntryStatus::kDamaged;
  }
  bool repaired = false;
  Bytef spare = 0;  // zlib wants valid pointers even for empty buffers
  for (int attempt = 0;; ++attempt) {
    uLongf len = h.size;
    int z = uncompress(out.empty() ? &spare : out.data(), &len,
                       packed.empty() ? &spare : packed.data(), uLong(packed.size()));
    if (z == Z_OK && len == h.size) return repaired ? PackEntryStatus::kRepaired : PackEntryStatus::kOk;
    // The checksum of a compressed entry is only looked at once inflate has failed.
    if (z == Z_DATA_ERROR && attempt == 0) {
      int r = VerifyAndRepair(f, end, packed.data(), packed.size(), h.checksum);
      if (r < 0) break;
      repaired = r == 1;
      continue;
    }
    out.clear();
    if (z == Z_BUF_ERROR) return PackEntryStatus::kInflateOverflow;
    if (z == Z_MEM_ERROR) return PackEntryStatus::kInflateFailed;
    // A stream that ends before filling the recorded size is as broken as a data error.
    return PackEntryStatus::kDamaged;
  }
  out.clear();
  return PackEntryStatus::kDamaged;
}

}  // namespace vt
