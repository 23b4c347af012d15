// The append-only text file over a POSIX descriptor.
#include "platform/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vt {

// Closes any earlier descriptor first; an existing file is emptied, and a symbolic link at the
// path fails the open.
bool AppendFile::Open(const std::string& path) {
  Close();
  handle_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
  return handle_ >= 0;
}

bool AppendFile::Write(std::string_view bytes) {
  if (handle_ < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(handle_, bytes.data() + done, bytes.size() - done);
    // Interrupted writes retry; a failed or zero-byte write returns false, possibly after part was
    // written.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

void AppendFile::Close() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
}

}  // namespace vt
