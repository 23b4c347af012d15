// ELF section lookup over plain bytes: the header gives the section table and the index of the
// section-name table; names are matched there. Nothing is trusted: a table or name that runs
// past the bytes ends the search with an error.
#include "bundle/elf_section.h"

#include "common/bytes.h"

namespace vt {
namespace {

constexpr uint32_t kSectionNoBits = 8;  // a section that occupies no bytes in the file

uint64_t Load(const uint8_t* p, int width) {
  return width == 8 ? (uint64_t(LoadU32(p + 4)) << 32) | LoadU32(p) : LoadU32(p);
}

bool Fits(uint64_t offset, uint64_t n, size_t size) { return offset <= size && n <= size - offset; }

}  // namespace

std::optional<ElfSection> FindElfSection(const uint8_t* data, size_t size, std::string_view name,
                                         std::string& error) {
  if (size < 52 || data[0] != 0x7F || data[1] != 'E' || data[2] != 'L' || data[3] != 'F') {
    error = "not an ELF executable";
    return std::nullopt;
  }
  const bool is64 = data[4] == 2;
  if ((data[4] != 1 && data[4] != 2) || data[5] != 1) {
    error = "not a little-endian ELF file of 32 or 64 bits";
    return std::nullopt;
  }
  if (is64 && size < 64) {
    error = "ELF header cut short";
    return std::nullopt;
  }
  const int word = is64 ? 8 : 4;
  const uint64_t shoff = Load(data + (is64 ? 40 : 32), word);
  const uint16_t shentsize = LoadU16(data + (is64 ? 58 : 46));
  const uint16_t shnum = LoadU16(data + (is64 ? 60 : 48));
  const uint16_t shstrndx = LoadU16(data + (is64 ? 62 : 50));
  const uint16_t min_entry = is64 ? 64 : 40;
  if (shnum == 0 || shentsize < min_entry || shstrndx >= shnum ||
      !Fits(shoff, uint64_t(shnum) * shentsize, size)) {
    error = "the ELF section table is missing or runs past the file";
    return std::nullopt;
  }
  struct Header { uint32_t name, type; uint64_t offset, size; };
  auto header = [&](uint16_t i) {
    const uint8_t* h = data + shoff + uint64_t(i) * shentsize;
    return Header{LoadU32(h), LoadU32(h + 4), Load(h + (is64 ? 24 : 16), word),
                  Load(h + (is64 ? 32 : 20), word)};
  };
  const Header names = header(shstrndx);
  if (names.type == kSectionNoBits || !Fits(names.offset, names.size, size)) {
    error = "the ELF section-name table runs past the file";
    return std::nullopt;
  }
  const char* table = reinterpret_cast<const char*>(data + names.offset);
  for (uint16_t i = 0; i < shnum; ++i) {
    const Header h = header(i);
    if (h.name >= names.size) continue;
    // The name must end inside the table.
    std::string_view rest(table + h.name, size_t(names.size - h.name));
    size_t end = rest.find('\0');
    if (end == std::string_view::npos || rest.substr(0, end) != name) continue;
    if (h.type == kSectionNoBits || !Fits(h.offset, h.size, size)) {
      error = "section " + std::string(name) + " has no bytes in the file";
      return std::nullopt;
    }
    return ElfSection{h.offset, h.size};
  }
  error = "no section " + std::string(name);
  return std::nullopt;
}

}  // namespace vt
