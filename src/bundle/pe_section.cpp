// PE section lookup over plain bytes: the DOS header points at the PE signature, the COFF
// header gives the number of sections and the optional header's size, after which the section
// table lies. Nothing is trusted: a header or table that runs past the bytes ends the search.
#include "bundle/pe_section.h"

#include <algorithm>
#include <cstring>

#include "common/bytes.h"

namespace vt {
namespace {

constexpr size_t kDosHeaderSize = 64;
constexpr size_t kPeOffsetField = 0x3C;
constexpr size_t kCoffHeaderSize = 20;   // after the 4-byte "PE\0\0" signature
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kSectionNameSize = 8;

bool Fits(uint64_t offset, uint64_t n, size_t size) { return offset <= size && n <= size - offset; }

}  // namespace

std::optional<ElfSection> FindPeSection(const uint8_t* data, size_t size, std::string_view name,
                                        std::string& error) {
  if (size < kDosHeaderSize || data[0] != 'M' || data[1] != 'Z') {
    error = "not a PE executable";
    return std::nullopt;
  }
  const uint64_t pe = LoadU32(data + kPeOffsetField);
  if (!Fits(pe, 4 + kCoffHeaderSize, size) || std::memcmp(data + pe, "PE\0\0", 4) != 0) {
    error = "the PE header is missing or runs past the file";
    return std::nullopt;
  }
  const uint8_t* coff = data + pe + 4;
  const uint16_t sections = LoadU16(coff + 2);
  const uint16_t optional_size = LoadU16(coff + 16);
  const uint64_t table = pe + 4 + kCoffHeaderSize + optional_size;
  if (sections == 0 || !Fits(table, uint64_t(sections) * kSectionHeaderSize, size)) {
    error = "the PE section table is missing or runs past the file";
    return std::nullopt;
  }
  // Names longer than the field are kept in the symbol table ("/123"); ours is never one.
  if (name.empty() || name.size() > kSectionNameSize) {
    error = "no section " + std::string(name);
    return std::nullopt;
  }
  for (uint16_t i = 0; i < sections; ++i) {
    const uint8_t* h = data + table + uint64_t(i) * kSectionHeaderSize;
    const char* field = reinterpret_cast<const char*>(h);
    const size_t length = std::find(field, field + kSectionNameSize, '\0') - field;
    if (std::string_view(field, length) != name) continue;
    const uint32_t virtual_size = LoadU32(h + 8);
    const uint32_t raw_size = LoadU32(h + 16);
    const uint32_t raw_offset = LoadU32(h + 20);
    // The raw data is padded to the file alignment; the section's own bytes are the virtual
    // size (0 in files from linkers that leave it out).
    const uint64_t bytes = virtual_size ? std::min(virtual_size, raw_size) : raw_size;
    if (bytes == 0 || !Fits(raw_offset, bytes, size)) {
      error = "section " + std::string(name) + " has no bytes in the file";
      return std::nullopt;
    }
    return ElfSection{raw_offset, bytes};
  }
  error = "no section " + std::string(name);
  return std::nullopt;
}

std::optional<ElfSection> FindExecutableSection(const uint8_t* data, size_t size, std::string_view name,
                                                std::string& error) {
  if (size >= 2 && data[0] == 'M' && data[1] == 'Z') return FindPeSection(data, size, name, error);
  return FindElfSection(data, size, name, error);
}

}  // namespace vt
