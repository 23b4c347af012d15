// The pack archive writer. Entries are laid out in the order given, each followed by its
// recovery block; the reserved header bytes are zeros.
#include "resources/pack_writer.h"

#include <zlib.h>

#include <set>

#include "common/bytes.h"
#include "common/checksum.h"
#include "resources/pack_format.h"
#include "resources/resource.h"

namespace vt {

// The first pass normalises, validates and compresses each entry while summing the table size. The
// second pass assigns data offsets, and the third emits the header, the table, and the data with
// recovery blocks. Since `out` is assigned only at the end, a failure leaves it unchanged.
bool WritePackArchive(const std::vector<PackInput>& entries, std::vector<uint8_t>& out,
                      std::string& error, uint32_t version) {
  struct Prepared {
    std::string name;
    uint8_t compression = kPackStored;
    std::vector<uint8_t> compressed;  // empty when stored
  };
  std::vector<Prepared> prepared;
  std::set<std::string> seen;
  uint64_t table_size = 0;
  for (const PackInput& in : entries) {
    Prepared p;
    p.name = in.name;
    NormaliseResourceName(p.name);
    // The name length must fit the one-byte name-length code.
    if (p.name.empty() || p.name.size() > kPackMaxNameLength) {
      error = "the name '" + in.name + "' is empty or longer than 255 bytes";
      return false;
    }
    // Duplicates are compared after normalisation, so two spellings that normalise alike collide.
    if (!seen.insert(p.name).second) {
      error = "the name '" + p.name + "' is given twice";
      return false;
    }
    // An empty file is never compressed. A zlib stream that is not smaller than the input is
    // dropped and the entry is stored raw, so compression 1 always means a smaller stream.
    if (in.compress && !in.bytes.empty()) {
      uLongf len = compressBound(uLong(in.bytes.size()));
      p.compressed.resize(len);
      if (compress2(p.compressed.data(), &len, in.bytes.data(), uLong(in.bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
        error = "compressing '" + p.name + "' failed";
        return false;
      }
      p.compressed.resize(len);
      if (len < in.bytes.size()) p.compression = kPackZlib;
      else p.compressed.clear();
    }
    // Each record takes 23 fixed bytes plus its name.
    table_size += kPackRecordFixedSize + p.name.size();
    prepared.push_back(std::move(p));
  }
  // Lay the data out after the table.
  uint64_t offset = kPackHeaderSize + table_size;
  std::vector<uint32_t> offsets;
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& stored = prepared[i].compression == kPackZlib ? prepared[i].compressed : entries[i].bytes;
    offsets.push_back(uint32_t(offset));
    offset += stored.size();
    // With recovery, the block takes 8 header bytes, 2 bytes per 1024-byte block and 1024 parity
    // bytes; for example, 2500 stored bytes give 3 blocks and 8+6+1024 = 1038. Without recovery,
    // only the 4-byte parity_size of 0 is written.
    offset += entries[i].recovery ? 8 + 2 * ((stored.size() + kRecoveryBlockSize - 1) / kRecoveryBlockSize) + kRecoveryBlockSize : 4;
    // The check runs after every entry, so every offset written fits 32 bits.
    if (offset > 0xFFFFFFFFu) {
      error = "the archive would be larger than 4 GiB";
      return false;
    }
  }
  ByteWriter w;
  w.Raw(kPackMagic, 4);
  w.U32(version);
  w.U32(uint32_t(entries.size()));
  w.U32(uint32_t(table_size));
  // These zeros fill the header to kPackHeaderSize (32).
  w.Zeros(16);
  for (size_t i = 0; i < entries.size(); ++i) {
    const Prepared& p = prepared[i];
    const auto& stored = p.compression == kPackZlib ? p.compressed : entries[i].bytes;
    std::string masked = p.name;
    MaskPackName(masked);
    // The hash and file type come from the unmasked normalised name; only the stored name bytes
    // are masked.
    w.U32(Crc32(p.name));
    w.U8(EncodeNameLength(p.name.size()));
    w.Raw(masked.data(), masked.size());
    w.U8(FileTypeOfName(p.name));
    w.U8(p.compression);
    // size is the original length, while the Adler-32 covers the stored bytes, which are what
    // VerifyAndRepair checks.
    w.U32(uint32_t(entries[i].bytes.size()));
    w.U32(uint32_t(stored.size()));
    w.U32(offsets[i]);
    w.U32(Adler32(1, stored.data(), stored.size()));
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& stored = prepared[i].compression == kPackZlib ? prepared[i].compressed : entries[i].bytes;
    w.Raw(stored.data(), stored.size());
    std::vector<uint8_t> rb = entries[i].recovery ? BuildRecoveryBlock(stored.data(), stored.size()) : NoRecoveryBlock();
    w.Raw(rb.data(), rb.size());
  }
  out = std::move(w.bytes());
  return true;
}

}  // namespace vt
