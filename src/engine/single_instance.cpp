// The lock is an flock on a file in the user's runtime folder, released by the kernel when the
// process dies, so a crashed copy never blocks the next start.
#include "engine/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/checksum.h"

namespace vt {
namespace {

std::string Hex(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

sockaddr_un SocketAddress(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  return addr;
}

}  // namespace

SingleInstance::~SingleInstance() {
  if (listen_fd_ >= 0) {
    close(listen_fd_);
    unlink(socket_path_.c_str());
  }
  if (lock_fd_ >= 0) close(lock_fd_);
}

bool SingleInstance::Acquire(const std::string& folder, const std::string& instance_name) {
  // The instance name is a whole path; a hash of it makes a short, safe file name.
  std::string base = folder + "/veltan-" + Hex(Crc32(instance_name)) + Hex(Crc32(instance_name + "#"));
  socket_path_ = base + ".sock";
  lock_fd_ = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd_ < 0) return true;  // no lock possible: run rather than refuse
  if (flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    close(lock_fd_);
    lock_fd_ = -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
      sockaddr_un addr = SocketAddress(socket_path_);
      if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const char msg[] = "raise\n";
        ssize_t w = write(fd, msg, sizeof msg - 1);
        (void)w;
      }
      close(fd);
    }
    return false;
  }
  unlink(socket_path_.c_str());
  listen_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_fd_ >= 0) {
    sockaddr_un addr = SocketAddress(socket_path_);
    if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_fd_, 4) != 0) {
      close(listen_fd_);
      listen_fd_ = -1;
    }
  }
  return true;
}

bool SingleInstance::PollRaiseRequest() {
  if (listen_fd_ < 0) return false;
  bool raised = false;
  for (;;) {
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) break;
    raised = true;
    close(fd);
  }
  return raised;
}

}  // namespace vt
