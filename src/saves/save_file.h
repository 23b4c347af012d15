// Save files: up to 1024 numbered slots, each one zlib-compressed record of a script variable or
// a layer image. This file owns the byte layout (records, payloads, the "VTSD" file with its slot
// index); the crash-safe writer is the platform's WriteFileAtomically (platform/files.h). The
// script commands that stage and load slots sit on top.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace vt {

inline constexpr int kSaveSlotCount = 1024;
inline constexpr uint32_t kSaveVersion = 312;
inline constexpr size_t kSaveIndexOffset = 16;
inline constexpr size_t kSaveEntriesOffset = 16 + 4 * kSaveSlotCount;  // 4112
inline constexpr uint32_t kLayerBlockSize = 1536;
inline constexpr uint32_t kMaxVariableDataSize = 40000000;

enum SaveRecordKind : uint8_t { kRecordVariable = 0, kRecordLayer = 1 };
enum SavedType : int32_t { kSavedInteger = 1, kSavedReal = 2, kSavedText = 3 };

// The slots staged in memory by the save command, waiting to be written to a file.
struct SaveStaging {
  std::array<std::vector<uint8_t>, kSaveSlotCount> records;  // index slot - 1; empty = free
};

// A variable as stored: a single element (no sizes) or a whole array (its dimension sizes).
struct SavedVariable {
  int32_t type = kSavedInteger;
  std::vector<uint32_t> sizes;
  std::vector<int64_t> integers;
  std::vector<double> reals;
  std::vector<std::string> texts;
  size_t count() const;
};

std::vector<uint8_t> EncodeVariablePayload(const SavedVariable& v);
// 0, or the error code: kErrMalformedData for a bad type or dimension count,
// kErrSaveDataTooLarge for data too large, kErrSaveFileCorrupt for a payload that does not hold
// what its fields say.
int DecodeVariablePayload(const uint8_t* data, size_t size, SavedVariable& out);

// Layer payload: header size 1536, pixel bytes, the property block, then the BGRA pixels.
std::vector<uint8_t> EncodeLayerPayload(const uint8_t* block, const uint8_t* pixels, uint32_t width,
                                        uint32_t height);
struct SavedLayer {
  std::vector<uint8_t> block;   // 1536 bytes
  uint32_t width = 0, height = 0;  // from the block (offsets 112 and 116)
  std::vector<uint8_t> pixels;  // width * 4 * height bytes
};
// 0, kErrSaveLayerHeader when the header size is not 1536, kErrSaveFileCorrupt when the payload
// is inconsistent.
int DecodeLayerPayload(const uint8_t* data, size_t size, SavedLayer& out);

// A record: kind, 1, 0, packed size, unpacked size, then the compress2 (level 1) stream.
// False when compression failed (the record is still built, with an empty stream).
bool MakeRecord(uint8_t kind, const std::vector<uint8_t>& payload, std::vector<uint8_t>& record);

// Result of reading one slot.
enum class SlotReadError { None, BadMagic, BadVersion, NoSlot, Corrupt, OutOfMemory, Inflate };
// The error to report for each result: kErrSaveFileCorrupt, kErrSaveVersion, kErrSaveSlotEmpty,
// kErrSaveFileCorrupt, 0 (message box), 0.
int SlotReadErrorCode(SlotReadError e);
// Finds `slot` in the bytes of a save file and inflates its payload.
SlotReadError ReadSlot(const std::vector<uint8_t>& file, int slot, uint8_t& kind, std::vector<uint8_t>& payload);

// Builds the new bytes of a save file from the existing file (null when absent) and the staged
// records: staged slots already in the file replace their entries in place (in file order), the
// others are kept byte for byte, new slots are appended. Returns 0 or kErrSaveFileCorrupt /
// kErrSaveVersion.
int ComposeSaveFile(const std::vector<uint8_t>* existing, const SaveStaging& staged, std::vector<uint8_t>& out);

// Lower-cases, turns "/" into "\", refuses names with "\" (kErrSaveNameSeparator) or over 32
// bytes (kErrSaveNameTooLong), and appends ".sd" unless present. 0 on success.
int CompleteSaveFileName(const std::string& name, std::string& out);

}  // namespace vt
