// InstanceLock: flock on the lock file, a non-blocking Unix-domain socket for the knocks.
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace vt {
namespace {

// Builds the Unix-socket address for `path`. The copy stops one byte short of sun_path and the
// zero-initialised struct supplies the terminator, so a path that is too long is cut short rather
// than overrunning the field.
sockaddr_un SocketAddress(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  return addr;
}

}  // namespace

InstanceLock::~InstanceLock() {
  // Only the instance that bound the socket holds listen_handle_, so only it removes the socket
  // file; a refused second instance leaves the holder's socket alone.
  if (listen_handle_ >= 0) {
    ::close(listen_handle_);
    ::unlink(socket_path_.c_str());
  }
  if (lock_handle_ >= 0) ::close(lock_handle_);
}

bool InstanceLock::Acquire(const std::string& base) {
  socket_path_ = base + ".sock";
  lock_handle_ = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_handle_ < 0) return true;  // no lock possible: run rather than refuse
  // With LOCK_NB a held lock fails at once instead of waiting. This process then knocks on the
  // holder's socket with "raise\n" and answers false; a failed connect or write still answers
  // false.
  if (::flock(lock_handle_, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock_handle_);
    lock_handle_ = -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
      sockaddr_un addr = SocketAddress(socket_path_);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const char msg[] = "raise\n";
        ssize_t w = ::write(fd, msg, sizeof msg - 1);
        (void)w;
      }
      ::close(fd);
    }
    return false;
  }
  ::unlink(socket_path_.c_str());
  listen_handle_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_handle_ >= 0) {
    sockaddr_un addr = SocketAddress(socket_path_);
    // If bind or listen fails, the lock is still held and Acquire still answers true; PollKnock
    // then always answers false.
    if (::bind(listen_handle_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_handle_, 4) != 0) {
      ::close(listen_handle_);
      listen_handle_ = -1;
    }
  }
  return true;
}

bool InstanceLock::PollKnock() {
  if (listen_handle_ < 0) return false;
  bool knocked = false;
  // Drains every pending connection. The socket is non-blocking, so accept4 fails once the queue
  // is empty and the loop ends; several knocks since the last poll give a single true.
  for (;;) {
    int fd = ::accept4(listen_handle_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) break;
    knocked = true;
    ::close(fd);
  }
  return knocked;
}

}  // namespace vt
