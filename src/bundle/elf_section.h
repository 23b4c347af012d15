// Finding a named section in an ELF executable's bytes. The engine keeps the size of its own
// image in a 4-byte section that the packaging tool fills in; the tool and the tests locate that
// section here. Every offset read from the file is checked against the bytes given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// The section that holds the executable image's size (the start of appended game data).
inline constexpr char kImageSizeSection[] = ".vt_res";

struct ElfSection {
  uint64_t offset = 0;  // where the section's bytes start in the file
  uint64_t size = 0;
};

// The section named `name` of a little-endian ELF file (32 or 64-bit). nullopt with `error`
// set when the bytes are no such file, the section is missing or it has no bytes in the file.
std::optional<ElfSection> FindElfSection(const uint8_t* data, size_t size, std::string_view name,
                                         std::string& error);

}  // namespace vt
