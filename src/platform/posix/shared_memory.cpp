// SharedMemory over shm_open and mmap.
#include "platform/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace vt {
namespace {

uint8_t* Map(int fd, size_t size) {
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}

}  // namespace

SharedMemory::~SharedMemory() {
  if (data_) ::munmap(data_, size_);
  if (owner_) ::shm_unlink(name_.c_str());
}

bool SharedMemory::Create(const std::string& name, size_t size) {
  if (data_) return false;
  ::shm_unlink(name.c_str());  // a section left behind by a crashed run
  int fd = ::shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
  if (fd < 0) return false;
  uint8_t* p = ::ftruncate(fd, off_t(size)) == 0 ? Map(fd, size) : nullptr;
  ::close(fd);
  if (!p) {
    ::shm_unlink(name.c_str());
    return false;
  }
  name_ = name;
  owner_ = true;
  data_ = p;
  size_ = size;
  std::memset(data_, 0, size_);
  return true;
}

bool SharedMemory::Open(const std::string& name, size_t size) {
  if (data_) return false;
  int fd = ::shm_open(name.c_str(), O_RDWR, 0600);
  if (fd < 0) return false;
  // Touching pages past the section's end would kill the process: refuse a short section.
  struct stat st;
  uint8_t* p = ::fstat(fd, &st) == 0 && uint64_t(st.st_size) >= size ? Map(fd, size) : nullptr;
  ::close(fd);
  if (!p) return false;
  name_ = name;
  data_ = p;
  size_ = size;
  return true;
}

}  // namespace vt
