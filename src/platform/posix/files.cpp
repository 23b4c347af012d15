// Files and folders over POSIX descriptors. Whole-file reads and positioned reads go straight
// to read/pread: every read is one large block, so no stdio buffering sits in between, and
// pread needs no shared file position.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cerrno>
#include <new>

namespace vt {
namespace {

// Reads up to n bytes at the descriptor's position, retrying interrupted calls; the count read
// (short only at the end of the file), or -1 on an error.
ssize_t ReadFully(int fd, uint8_t* p, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t got = ::read(fd, p + done, n - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += size_t(got);
  }
  return ssize_t(done);
}

}  // namespace

FileKind GetFileKind(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
  if (S_ISREG(st.st_mode)) return FileKind::File;
  if (S_ISDIR(st.st_mode)) return FileKind::Folder;
  return FileKind::Other;
}

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (dirent* ent = ::readdir(dir)) {
    std::string n = ent->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  ::closedir(dir);
  return names;
}

FileReadResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t max_size) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileReadResult::CannotOpen;
  auto fail = [&](FileReadResult r) {
    ::close(fd);
    out.clear();
    return r;
  };
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail(FileReadResult::ReadFailed);
  if (S_ISREG(st.st_mode)) {
    // A regular file is read at the size it has now, in one block.
    if (uint64_t(st.st_size) > max_size) return fail(FileReadResult::TooLarge);
    try {
      out.resize(size_t(st.st_size));
    } catch (const std::bad_alloc&) {
      return fail(FileReadResult::NoMemory);
    }
    if (ReadFully(fd, out.data(), out.size()) != ssize_t(out.size())) return fail(FileReadResult::ReadFailed);
  } else {
    // Pipes and special files tell no size: read until they end.
    uint8_t buf[65536];
    for (;;) {
      ssize_t got = ReadFully(fd, buf, sizeof buf);
      if (got < 0) return fail(FileReadResult::ReadFailed);
      if (uint64_t(out.size()) + uint64_t(got) > max_size) return fail(FileReadResult::TooLarge);
      try {
        out.insert(out.end(), buf, buf + got);
      } catch (const std::bad_alloc&) {
        return fail(FileReadResult::NoMemory);
      }
      if (size_t(got) < sizeof buf) break;
    }
  }
  ::close(fd);
  return FileReadResult::Ok;
}

bool ReadOnlyFile::Open(const std::string& path) {
  Close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  size_ = uint64_t(st.st_size);
  return true;
}

void ReadOnlyFile::Close() {
  if (handle_ >= 0) ::close(handle_);
  handle_ = -1;
  size_ = 0;
}

bool ReadOnlyFile::ReadAt(uint64_t offset, void* out, size_t n) const {
  if (handle_ < 0 || offset > size_ || n > size_ - offset) return false;
  auto* p = static_cast<uint8_t*>(out);
  while (n > 0) {
    ssize_t got = ::pread(handle_, p, n, off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    offset += uint64_t(got);
    n -= size_t(got);
  }
  return true;
}

ScratchFile::ScratchFile() {
  handle_ = ::memfd_create("veltan-scratch", MFD_CLOEXEC);
  // Opening the descriptor's own entry gives a new, independent open file with its own offset.
  if (handle_ >= 0) path_ = "/proc/self/fd/" + std::to_string(handle_);
}

ScratchFile::~ScratchFile() {
  if (handle_ >= 0) ::close(handle_);
}

bool ScratchFile::Replace(const uint8_t* data, size_t size) {
  if (handle_ < 0 || ::ftruncate(handle_, 0) != 0) return false;
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(handle_, data + done, size - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

NewFileResult CreateNewFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::close(fd);
    return NewFileResult::Created;
  }
  return errno == EEXIST ? NewFileResult::AlreadyExists : NewFileResult::Failed;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool IsWritable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

bool WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  return ::close(fd) == 0 && done == bytes.size();
}

int WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, const WriteFaults* faults) {
  auto fails = [&](WriteFaults::Step s) { return faults && faults->fail_at == s; };
  std::string temp = path + ".tmp";
  int fd = fails(WriteFaults::Open) ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fails(WriteFaults::Open) ? faults->error : errno;
  auto abandon = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return error;
  };
  // A write failure is injected halfway through the file; a crash after a given byte count.
  size_t limit = bytes.size();
  if (fails(WriteFaults::Write)) limit = bytes.size() / 2;
  if (faults && faults->crash_after_bytes >= 0) limit = std::min(limit, size_t(faults->crash_after_bytes));
  size_t done = 0;
  while (done < limit) {
    ssize_t n = ::write(fd, bytes.data() + done, limit - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon(errno);
    }
    done += size_t(n);
  }
  if (faults && faults->crash_after_bytes >= 0) {
    // A crash leaves the half-written temporary file behind and never reaches the rename.
    ::close(fd);
    return faults->error;
  }
  if (fails(WriteFaults::Write)) return abandon(faults->error);
  // The new file must be on the disk before it may replace the old one.
  if (fails(WriteFaults::Flush) || ::fsync(fd) != 0) return abandon(fails(WriteFaults::Flush) ? faults->error : errno);
  if (fails(WriteFaults::Close)) return abandon(faults->error);
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return error;
  }
  if (fails(WriteFaults::Rename) || ::rename(temp.c_str(), path.c_str()) != 0) {
    int error = fails(WriteFaults::Rename) ? faults->error : errno;
    ::unlink(temp.c_str());
    return error;
  }
  // Make the rename itself durable.
  std::string folder = path.substr(0, path.find_last_of('/') + 1);
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
#ifdef __EMSCRIPTEN__
  // The browser's files live in memory: the page copies its persistent folders to IndexedDB
  // now, one whole file replaced at a time, and reports a store that is full.
  EM_ASM({ if (Module.veltanPersist) Module.veltanPersist(UTF8ToString($0)); }, path.c_str());
#endif
  return 0;
}

}  // namespace vt
