// Writes ".vpf" pack archives: header, entry table with masked names, then each entry's stored
// bytes followed by its recovery block. Used by vtpack, and by tests that need archives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "resources/pack_format.h"

namespace vt {

struct PackInput {
  std::string name;            // CP932 resource name; normalised by the writer
  std::vector<uint8_t> bytes;  // the file's contents
  bool compress = false;       // store a zlib stream when it is smaller than the file
  bool recovery = false;       // write a recovery block (parity and block CRCs)
};

// Builds a whole archive. False with `error` set when a name is empty, longer than 255 bytes,
// given twice, or the archive would pass 4 GiB (the format's offsets are 32-bit).
bool WritePackArchive(const std::vector<PackInput>& entries, std::vector<uint8_t>& out,
                      std::string& error, uint32_t version = kPackWriteVersion);

}  // namespace vt
