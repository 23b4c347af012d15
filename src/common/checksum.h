// Checksums shared by the file formats: the engine's own reflected CRC-32 (labels, the script
// key, pack entry names) and zlib's Adler-32 (pack entries, the name hash of the name trees).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vt {

// Standard reflected CRC-32 (polynomial 0xEDB88320, initial all ones, final complement).
uint32_t Crc32(const void* data, size_t size);
inline uint32_t Crc32(std::string_view s) { return Crc32(s.data(), s.size()); }

// zlib's adler32 continued from `start` (1 is zlib's usual start; the name trees start from 0).
uint32_t Adler32(uint32_t start, const void* data, size_t size);

}  // namespace vt
