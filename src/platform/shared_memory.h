// A named section of memory shared between processes (the compiler link). Names start with "/"
// and are private to the user: sections are made with mode 0600. The POSIX implementation is
// src/platform/posix/shared_memory.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vt {

class SharedMemory {
 public:
  SharedMemory() = default;
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;
  // Unmaps the section; a section this object created is also removed by name.
  ~SharedMemory();

  // Makes a new section of `size` zeroed bytes, first removing one of that name that a crashed
  // run left behind. False when it cannot be made.
  bool Create(const std::string& name, size_t size);
  // Maps `size` bytes of a section another process made. False when there is none.
  bool Open(const std::string& name, size_t size);

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  std::string name_;
  bool owner_ = false;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace vt
