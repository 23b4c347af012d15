// The fields of a game's files, found by walking each file's layout, so that fuzz_game can
// change whole fields (a kind, a range code, a label's instruction, an argument's offset, a
// pack record's size) instead of random bytes the parsers would refuse at the first check.
// Instruction streams are walked (and changed) descrambled; the caller scrambles them again.
#pragma once
#include <cstdint>
#include <vector>

#include "common/bytes.h"
#include "resources/pack_format.h"
#include "saves/save_file.h"
#include "vm/bytecode.h"

namespace vt::fuzz {

struct Field {
  size_t offset;
  uint8_t width;  // 1, 2, 4 or 8 bytes, little-endian
};

// A cursor that stops (ok() false) instead of leaving the buffer.
struct Walk {
  const std::vector<uint8_t>& b;
  size_t at;
  std::vector<Field>& out;
  bool ok() const { return at <= b.size(); }
  bool Has(size_t n) const { return at + n <= b.size(); }
  void Take(uint8_t width, bool keep = true) {
    if (keep && Has(width)) out.push_back({at, width});
    at += width;
  }
  void CString() {
    while (at < b.size() && b[at] != 0) ++at;
    ++at;
  }
};

// "vtbin\vtc.vbn": every argument's value kind and range code, and each command's count.
inline void CommandFileFields(const std::vector<uint8_t>& b, std::vector<Field>& out) {
  if (b.size() < 16) return;
  uint32_t commands = LoadU32(&b[8]);
  Walk w{b, 16, out};
  for (uint32_t c = 0; c < commands && w.Has(1); ++c) {
    w.CString();
    if (!w.Has(1)) return;
    uint8_t args = b[w.at];
    w.Take(1);
    for (int a = 0; a < args && w.Has(1); ++a) {
      w.CString();
      w.Take(1);  // value kind
      w.Take(1);  // range code
    }
  }
}

// "vtbin\vtl.vbn": the count, the first-index table entries, and each record's fields.
inline void LabelFileFields(const std::vector<uint8_t>& b, std::vector<Field>& out) {
  if (b.size() < kLabelRecordsOffset) return;
  out.push_back({kLabelCountOffset, 4});
  uint32_t k = LoadU32(&b[kLabelCountOffset]);
  for (size_t i = 0; i < 256; i += 17) out.push_back({kLabelFirstIndexOffset + 4 * i, 4});
  Walk w{b, kLabelRecordsOffset, out};
  for (uint32_t i = 0; i < k && w.Has(1); ++i) {
    uint8_t len = b[w.at];
    w.Take(1);
    w.at += len;
    w.Take(4);  // CRC-32
    w.Take(4);  // instruction
    w.Take(2);  // script
    w.Take(1);  // block depth
    w.Take(1);  // loop depth
  }
}

// "vtbin\vtv.vbn": scope, script, variable, type, dimension count and sizes, values.
inline void VariableInitFields(const std::vector<uint8_t>& b, std::vector<Field>& out) {
  if (b.size() < kVarInitRecordsOffset) return;
  out.push_back({kVarInitCountOffset, 2});
  uint32_t count = LoadU16(&b[kVarInitCountOffset]);
  Walk w{b, kVarInitRecordsOffset, out};
  for (uint32_t i = 0; i < count && w.Has(kVarInitFixedSize); ++i) {
    w.Take(1);
    w.Take(2);
    w.Take(2);
    uint8_t type = b[w.at];
    w.Take(1);
    uint8_t dims = b[w.at];
    w.Take(1);
    for (int d = 0; d < dims && d < kMaxDimensions; ++d) w.Take(4);
    if (type == kTypeInt || type == kTypeReal) {
      w.Take(8);
    } else if (type == kTypeText && w.Has(2)) {
      uint16_t len = LoadU16(&b[w.at]);
      w.Take(2);
      w.at += len;
    }
  }
}

// The tokens of one expression: operator byte, payload length and 8-byte payloads.
inline void ExpressionFields(const std::vector<uint8_t>& b, size_t from, size_t to, std::vector<Field>& out) {
  size_t at = from;
  while (at + kTokenHeaderSize <= to && at + kTokenHeaderSize <= b.size()) {
    uint16_t len = LoadU16(&b[at + 1]);
    out.push_back({at, 1});
    out.push_back({at + 1, 2});
    if (len == 8 && at + 3 + 8 <= to) out.push_back({at + 3, 8});
    else if (len == 3 && at + 6 <= to) out.push_back({at + 4, 2});  // a variable number
    at += kTokenHeaderSize + len;
  }
}

// A descrambled "vtbin\vtt%05d.vbn": the header sizes, each instruction's command and argument
// count, each argument record's fields, the expression tokens and the line numbers.
inline void StreamFields(const std::vector<uint8_t>& b, std::vector<Field>& out) {
  if (b.size() < kStreamHeaderSize) return;
  for (size_t o = kStreamCountOffset; o < kStreamHeaderSize - 4; o += 4) out.push_back({o, 4});
  uint64_t count = LoadU32(&b[kStreamCountOffset]);
  uint64_t sizes[4], start[4], at = kStreamHeaderSize;
  for (int s = 0; s < 4; ++s) {
    sizes[s] = LoadU32(&b[kStreamInstrSizeOffset + 4 * size_t(s)]);
    start[s] = at;
    at += sizes[s];
  }
  if (at > b.size() || sizes[0] < count * kInstrSize || sizes[3] < count * 4) return;
  uint64_t arg = start[1];
  for (uint64_t i = 0; i < count; ++i) {
    size_t ins = size_t(start[0] + i * kInstrSize);
    out.push_back({ins + kInstrCommand, 1});
    out.push_back({ins + kInstrArgCount, 1});
    out.push_back({size_t(start[3] + i * 4), 4});
    for (int a = 0; a < b[ins + kInstrArgCount] && arg + kArgRecordSize <= start[1] + sizes[1]; ++a) {
      size_t r = size_t(arg);
      out.push_back({r + kArgId, 1});
      out.push_back({r + kArgKind, 1});
      out.push_back({r + kArgExtra, 1});
      out.push_back({r + kArgLength, 4});
      out.push_back({r + kArgOffset, 4});
      uint32_t len = LoadU32(&b[r + kArgLength]), off = LoadU32(&b[r + kArgOffset]);
      if (b[r + kArgKind] != 0 && uint64_t(off) + len <= sizes[2])
        ExpressionFields(b, size_t(start[2] + off), size_t(start[2] + off + len), out);
      arg += kArgRecordSize;
    }
  }
}

// A save file: the header words, the slot index entries in use, and the words of each record
// (a layer block's positions and sizes among them).
inline void SaveFileFields(const std::vector<uint8_t>& b, std::vector<Field>& out) {
  if (b.size() < kSaveEntriesOffset) return;
  for (size_t o = 4; o < kSaveIndexOffset; o += 4) out.push_back({o, 4});
  for (int s = 0; s < kSaveSlotCount; ++s) {
    size_t o = kSaveIndexOffset + 4 * size_t(s);
    if (LoadU32(&b[o]) != 0) out.push_back({o, 4});
  }
  // Records hold 64-bit numbers at any 4-byte step: offer both widths.
  for (size_t o = kSaveEntriesOffset; o + 8 <= b.size() && o < kSaveEntriesOffset + 4096; o += 4) {
    out.push_back({o, 4});
    out.push_back({o, 8});
  }
}

// A pack archive: the header words and every field of every entry-table record.
inline void PackTableFields(const std::vector<uint8_t>& b, std::vector<Field>& out) {
  if (b.size() < kPackHeaderSize) return;
  for (size_t o = 4; o < 16; o += 4) out.push_back({o, 4});
  uint32_t count = LoadU32(&b[8]);
  Walk w{b, kPackHeaderSize, out};
  for (uint32_t i = 0; i < count && w.Has(5); ++i) {
    w.Take(4);  // name hash
    size_t len = DecodeNameLength(b[w.at]);
    w.Take(1);
    w.at += len;
    w.Take(1);  // file type
    w.Take(1);  // compression
    w.Take(4);  // size
    w.Take(4);  // stored size
    w.Take(4);  // data offset
    w.Take(4);  // checksum
  }
}

// Rewrites one field as `how` says: 0 zero, 1 all ones, 2 the largest signed value, 3 the
// smallest, 4 one more, 5 one less, 6 a small number, 7 raw bytes; `value` supplies the bytes.
inline void ChangeField(std::vector<uint8_t>& b, const Field& f, uint8_t how, uint64_t value) {
  if (f.offset + f.width > b.size()) return;
  uint64_t old = 0;
  for (int i = 0; i < f.width; ++i) old |= uint64_t(b[f.offset + size_t(i)]) << (8 * i);
  uint64_t top = uint64_t(1) << (8 * f.width - 1);
  uint64_t v;
  switch (how % 8) {
    case 0: v = 0; break;
    case 1: v = ~uint64_t(0); break;
    case 2: v = top - 1; break;
    case 3: v = top; break;
    case 4: v = old + 1; break;
    case 5: v = old - 1; break;
    case 6: v = value & 0xFF; break;
    default: v = value; break;
  }
  for (int i = 0; i < f.width; ++i) b[f.offset + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace vt::fuzz
