// Finding a named section in a PE executable's bytes (the Windows engine), and in either kind
// of executable the engine is built as. The Windows engine keeps the size of its own image in
// the same 4-byte section as the ELF one; a game appended after the last section is the file's
// overlay, which the loader never maps. Every offset read from the file is checked against the
// bytes given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bundle/elf_section.h"

namespace vt {

// The section named `name` (at most 8 bytes: the PE header's own name field) of a PE file.
// nullopt with `error` set when the bytes are no such file, the section is missing or it has
// no bytes in the file.
std::optional<ElfSection> FindPeSection(const uint8_t* data, size_t size, std::string_view name,
                                        std::string& error);

// The section of an ELF or a PE executable, chosen by the file's first bytes.
std::optional<ElfSection> FindExecutableSection(const uint8_t* data, size_t size, std::string_view name,
                                                std::string& error);

}  // namespace vt
