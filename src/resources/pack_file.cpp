// PackFile over POSIX descriptors: pread needs no shared file position, and every read of an
// entry is one large block, so no stdio buffering sits in between.
#include "resources/pack_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vt {

bool PackFile::Open(const std::string& host_path, uint64_t base) {
  Close();
  int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) < base) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  base_ = base;
  size_ = uint64_t(st.st_size) - base;
  return true;
}

void PackFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

bool PackFile::ReadAt(uint64_t offset, void* out, size_t n) const {
  if (fd_ < 0 || offset > size_ || n > size_ - offset) return false;
  auto* p = static_cast<uint8_t*>(out);
  uint64_t at = base_ + offset;
  while (n > 0) {
    ssize_t got = ::pread(fd_, p, n, off_t(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    at += uint64_t(got);
    n -= size_t(got);
  }
  return true;
}

}  // namespace vt
