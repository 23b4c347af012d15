// The ".vpf" pack archive format, shared by the engine and vtpack: the header, the entry table
// records with their masked names, the recovery blocks, and reading one entry's bytes back
// (inflate, Adler-32 check, parity repair). Offsets are from the archive's start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

class PackFile;

inline constexpr uint8_t kPackMagic[4] = {'V', 'P', 'F', 0};
inline constexpr uint32_t kPackMinVersion = 234;   // older archives are refused
inline constexpr uint32_t kPackWriteVersion = 234;
inline constexpr size_t kPackHeaderSize = 32;
inline constexpr size_t kPackRecordFixedSize = 23;  // a record is 23 bytes plus its name
inline constexpr size_t kPackMaxNameLength = 255;
inline constexpr size_t kPackEntryHeaderSize = 17;  // compression .. checksum
inline constexpr size_t kRecoveryBlockSize = 1024;
inline constexpr uint8_t kPackStored = 0;
inline constexpr uint8_t kPackZlib = 1;

struct PackHeader {
  uint32_t version = 0;
  uint32_t entry_count = 0;
  uint32_t table_size = 0;
};

enum class PackHeaderStatus {
  kOk,
  kNotPack,    // the file does not start with the magic: not an archive at all
  kMalformed,  // the magic is there but the header is cut short
};

// Reads the header at the archive start.
PackHeaderStatus ReadPackHeader(const PackFile& f, PackHeader& h);

// One record of the entry table, decoded.
struct PackRecord {
  uint32_t name_hash = 0;
  uint32_t position = 0;  // offset of the name-length code (record start + 4)
  std::string name;       // unmasked, as stored (normalised CP932)
  uint8_t file_type = 0;
  uint8_t compression = 0;
  uint32_t size = 0;
  uint32_t stored_size = 0;
  uint32_t data_offset = 0;
  uint32_t checksum = 0;
  // Offset of the compression byte: where the reader picks the entry up.
  uint32_t header_position() const { return position + 1 + uint32_t(name.size()) + 1; }
};

// The name-length code a writer stores for a name of `length` bytes, and back.
uint8_t EncodeNameLength(size_t length);
size_t DecodeNameLength(uint8_t code);
// Masks or unmasks a stored name (the mask is its own inverse).
void MaskPackName(std::string& name);

// Reads and decodes the whole entry table. False when it does not fit the file or its records
// do not fill exactly entry_count records within table_size bytes.
bool ReadPackTable(const PackFile& f, const PackHeader& h, std::vector<PackRecord>& out);
// Decodes the table from bytes already in memory (positions relative to the archive start).
bool ParsePackTable(const uint8_t* table, size_t table_size, uint32_t entry_count,
                    std::vector<PackRecord>& out);

// Reads the compression byte and the four words after it.
struct PackEntryHeader {
  uint8_t compression = 0;
  uint32_t size = 0;
  uint32_t stored_size = 0;
  uint32_t data_offset = 0;
  uint32_t checksum = 0;
};
bool ReadPackEntryHeader(const PackFile& f, uint32_t header_position, PackEntryHeader& h);

// The recovery block written after an entry's stored bytes: parity_size 1024, the block count,
// the low 16 bits of each 1024-byte block's CRC-32, and the XOR of all blocks.
std::vector<uint8_t> BuildRecoveryBlock(const uint8_t* bytes, size_t size);
// The empty recovery block (parity_size 0).
inline std::vector<uint8_t> NoRecoveryBlock() { return {0, 0, 0, 0}; }

// Rebuilds damaged bytes from the block CRCs and the parity so that Adler-32 gives `checksum`.
// Any number of damaged blocks can be mended as long as no column (byte position within a
// block) is damaged in two of them. True when the bytes now match; unchanged when false.
bool RepairWithParity(uint8_t* bytes, size_t size, const std::vector<uint16_t>& block_crc,
                      const uint8_t* parity, uint32_t checksum);

// VerifyAndRepair: 0 the checksum matches, 1 repaired in place from the recovery block at
// `recovery_at`, -1 damaged and not mended.
int VerifyAndRepair(const PackFile& f, uint64_t recovery_at, uint8_t* bytes, size_t size,
                    uint32_t checksum);

enum class PackEntryStatus {
  kOk,
  kRepaired,          // damage found and mended in memory
  kDamaged,           // checksum failure that repair did not mend, or bytes outside the file
  kBadCompression,    // a compression value other than 0 and 1
  kInflateOverflow,   // inflate needed more room than the recorded size
  kInflateFailed,     // inflate failed for another reason (memory)
  kNoMemory,          // the result buffer could not be allocated
};

// Reads one entry whose compression byte is at `header_position` into `out` (exactly the
// recorded size). On failure `out` is empty.
PackEntryStatus LoadPackEntry(const PackFile& f, uint32_t header_position, std::vector<uint8_t>& out);

}  // namespace vt
