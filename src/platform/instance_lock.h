// The machinery of "one running copy": an exclusive lock on a file that the system releases
// when the process ends (so a crashed copy never blocks the next start), and a local socket
// beside it on which later copies knock to ask this one to raise its window. The POSIX
// implementation is src/platform/posix/instance_lock.cpp; on Windows the lock is a named semaphore
// and the knock a named event (src/platform/win32/instance_lock.cpp).
#pragma once
#include <cstdint>
#include <string>

namespace vt {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock "<base>.lock" and listens on "<base>.sock". False when another process
  // holds the lock; that process has then been knocked on. When no lock file can be made at
  // all the answer is true: running beats refusing.
  bool Acquire(const std::string& base);
  // True when a later copy knocked since the last call (answers every knock); never blocks.
  bool PollKnock();

 private:
  intptr_t lock_handle_ = -1;    // a descriptor, or a system handle where handles are pointers
  intptr_t listen_handle_ = -1;
  std::string socket_path_;
};

}  // namespace vt
