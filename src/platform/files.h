// Files and folders as the engine and its tools use them: read a whole file, list a folder, ask
// what a path is, read an archive at positions, write a file atomically. Paths are host paths
// (UTF-8, "/"-separated). The POSIX implementation lives in src/platform/posix/files.cpp; no
// operating-system type appears here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

// ---- Asking and listing.
enum class FileKind { Missing, File, Folder, Other };
// What `path` names, following symbolic links.
FileKind GetFileKind(const std::string& path);
// The names in `folder` ("" is the working folder) without "." and "..", in the order the file
// system gives them; empty when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& folder);

// ---- Reading.
enum class FileReadResult { Ok, CannotOpen, TooLarge, NoMemory, ReadFailed };
// Reads the whole file into `out`. A file larger than `max_size` is not read (TooLarge); a file
// that ends before the size it had when opened is a failed read. On failure `out` is empty.
FileReadResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out,
                             uint64_t max_size = UINT64_MAX);

// One regular file opened for positioned reads of exact byte counts. Reads share no file
// position, so one open file may serve several threads.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile() { Close(); }

  // False when the path cannot be opened or is not a regular file.
  bool Open(const std::string& path);
  void Close();
  bool is_open() const { return handle_ >= 0; }
  uint64_t size() const { return size_; }
  // Reads exactly n bytes at `offset`; false when they are not all there.
  bool ReadAt(uint64_t offset, void* out, size_t n) const;

 private:
  int handle_ = -1;
  uint64_t size_ = 0;
};

// A file held in memory that still has a path anything can open, for tests and fuzz targets
// that rewrite one file many times: rewriting a disk file makes the file system flush it.
class ScratchFile {
 public:
  ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile();

  // "" when no such file could be made.
  const std::string& path() const { return path_; }
  // Makes `size` bytes from `data` the file's whole content; false when it cannot.
  bool Replace(const uint8_t* data, size_t size);

 private:
  int handle_ = -1;
  std::string path_;
};

// ---- Creating and removing.
enum class NewFileResult { Created, AlreadyExists, Failed };
// Creates an empty file, never opening one that exists already.
NewFileResult CreateNewFile(const std::string& path);
bool RemoveFile(const std::string& path);
// True when this process may write to `path`.
bool IsWritable(const std::string& path);
// Creates or truncates `path` and writes `bytes`, refusing to write through a symbolic link
// at `path` itself (files extracted from an archive must stay where they are named).
bool WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Creates one folder (its parent must exist); true when it exists afterwards.
bool CreateFolder(const std::string& path);
// Copies a regular file over `to` (created or truncated); false when either side fails.
bool CopyRegularFile(const std::string& from, const std::string& to);
// Removes a folder only when it is empty.
bool RemoveEmptyFolder(const std::string& path);
// The size of a regular file; -1 when `path` is not one.
int64_t RegularFileSize(const std::string& path);

// ---- The atomic write.
// Failure injection for the writer's steps (tests): the step that fails with `error`, or a crash
// that stops the writer after `crash_after_bytes` bytes of the new file, leaving its debris.
struct WriteFaults {
  enum Step { None, Open, Write, Flush, Close, Rename };
  Step fail_at = None;
  int error = 5;  // EIO
  long crash_after_bytes = -1;
};
// Writes `bytes` beside `path` in a temporary file, flushes it to disk and renames it over
// `path`, so a failure at any point leaves the previous file whole. 0, or the errno.
int WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                        const WriteFaults* faults = nullptr);

}  // namespace vt
