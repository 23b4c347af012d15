// One open pack archive: positioned, unbuffered reads of exact byte counts, relative to where the
// archive starts (offset 0 for a ".vpf" file, later for an archive appended to the executable).
// Every lookup and read opens its own PackFile, so threads never share a stream.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace vt {

class PackFile {
 public:
  PackFile() = default;
  PackFile(const PackFile&) = delete;
  PackFile& operator=(const PackFile&) = delete;
  ~PackFile() { Close(); }

  // Opens a host file for reading; the archive starts `base` bytes into it.
  bool Open(const std::string& host_path, uint64_t base = 0);
  void Close();
  bool is_open() const { return file_.is_open(); }
  // Bytes from the archive start to the end of the file.
  uint64_t size() const { return size_; }
  // Reads exactly n bytes at an archive offset; false when they are not all there.
  bool ReadAt(uint64_t offset, void* out, size_t n) const;

 private:
  ReadOnlyFile file_;
  uint64_t base_ = 0;
  uint64_t size_ = 0;
};

}  // namespace vt
