// Files and folders through the wide-character file calls. Open files are kept as C runtime
// descriptors over the system's handles (the interface holds an int); every open shares read,
// write and delete, so a reader never stops the atomic write from replacing a file.
#include "platform/files.h"

#include <windows.h>
#include <io.h>
#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <new>

#include "platform/win32/system_error.h"
#include "platform/win32/wide_text.h"

namespace vt {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenForReading(const std::string& path) {
  return CreateFileW(WidePath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The handle becomes a descriptor that owns it; -1 (and the handle closed) on failure.
int ToDescriptor(HANDLE h, int flags) {
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags);
  if (fd < 0) CloseHandle(h);
  return fd;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool IsRegular(HANDLE h) { return GetFileType(h) == FILE_TYPE_DISK; }

bool ReadExactly(HANDLE h, uint8_t* p, size_t n) {
  while (n > 0) {
    DWORD got = 0;
    DWORD want = DWORD(std::min<size_t>(n, 1u << 30));
    if (!ReadFile(h, p, want, &got, nullptr) || got == 0) return false;
    p += got;
    n -= got;
  }
  return true;
}

bool WriteAll(HANDLE h, const uint8_t* p, size_t n) {
  while (n > 0) {
    DWORD done = 0;
    DWORD want = DWORD(std::min<size_t>(n, 1u << 30));
    if (!WriteFile(h, p, want, &done, nullptr) || done == 0) return false;
    p += done;
    n -= done;
  }
  return true;
}

bool IsReparsePoint(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

FileKind GetFileKind(const std::string& path) {
  DWORD a = GetFileAttributesW(WidePath(path.empty() ? "." : path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
  if (a & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Folder;
  if (a & FILE_ATTRIBUTE_DEVICE) return FileKind::Other;
  return FileKind::File;
}

std::vector<std::string> ListFolder(const std::string& folder) {
  std::vector<std::string> names;
  std::wstring pattern = WidePath(folder.empty() ? "." : folder);
  if (!pattern.empty() && pattern.back() != L'/' && pattern.back() != L'\\') pattern += L'/';
  pattern += L'*';
  WIN32_FIND_DATAW d;
  HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &d, FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring n = d.cFileName;
    if (n != L"." && n != L"..") names.push_back(Narrow(n));
  } while (FindNextFileW(h, &d));
  FindClose(h);
  return names;
}

FileReadResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t max_size) {
  out.clear();
  HANDLE h = OpenForReading(path);
  if (h == INVALID_HANDLE_VALUE) return FileReadResult::CannotOpen;
  auto fail = [&](FileReadResult r) {
    CloseHandle(h);
    out.clear();
    return r;
  };
  if (IsRegular(h)) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size)) return fail(FileReadResult::ReadFailed);
    if (uint64_t(size.QuadPart) > max_size) return fail(FileReadResult::TooLarge);
    try {
      out.resize(size_t(size.QuadPart));
    } catch (const std::bad_alloc&) {
      return fail(FileReadResult::NoMemory);
    }
    if (!ReadExactly(h, out.data(), out.size())) return fail(FileReadResult::ReadFailed);
  } else {
    // Pipes and devices tell no size: read until they end.
    uint8_t buf[65536];
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
        if (GetLastError() == ERROR_BROKEN_PIPE) break;
        return fail(FileReadResult::ReadFailed);
      }
      if (got == 0) break;
      if (uint64_t(out.size()) + got > max_size) return fail(FileReadResult::TooLarge);
      try {
        out.insert(out.end(), buf, buf + got);
      } catch (const std::bad_alloc&) {
        return fail(FileReadResult::NoMemory);
      }
    }
  }
  CloseHandle(h);
  return FileReadResult::Ok;
}

bool ReadOnlyFile::Open(const std::string& path) {
  Close();
  HANDLE h = OpenForReading(path);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  if (!IsRegular(h) || !GetFileSizeEx(h, &size) || (GetFileAttributesW(WidePath(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(h);
    return false;
  }
  int fd = ToDescriptor(h, _O_RDONLY | _O_BINARY);
  if (fd < 0) return false;
  handle_ = fd;
  size_ = uint64_t(size.QuadPart);
  return true;
}

void ReadOnlyFile::Close() {
  if (handle_ >= 0) _close(handle_);
  handle_ = -1;
  size_ = 0;
}

bool ReadOnlyFile::ReadAt(uint64_t offset, void* out, size_t n) const {
  if (handle_ < 0 || offset > size_ || n > size_ - offset) return false;
  HANDLE h = HandleOf(handle_);
  auto* p = static_cast<uint8_t*>(out);
  while (n > 0) {
    // The offset travels with each read, so threads sharing the file never race on a position.
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(h, p, DWORD(std::min<size_t>(n, 1u << 30)), &got, &at) || got == 0) return false;
    p += got;
    offset += got;
    n -= got;
  }
  return true;
}

ScratchFile::ScratchFile() {
  // A temporary file the system keeps in its cache; it is removed when the object goes.
  static std::atomic<unsigned> counter{0};
  wchar_t folder[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0 || n > MAX_PATH) return;
  std::wstring name = std::wstring(folder) + L"veltan-scratch-" + std::to_wstring(GetCurrentProcessId()) +
                      L"-" + std::to_wstring(counter++) + L".tmp";
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  handle_ = ToDescriptor(h, _O_RDWR | _O_BINARY);
  if (handle_ >= 0) path_ = Narrow(name);
}

ScratchFile::~ScratchFile() {
  if (handle_ >= 0) _close(handle_);
  if (!path_.empty()) DeleteFileW(WidePath(path_).c_str());
}

bool ScratchFile::Replace(const uint8_t* data, size_t size) {
  if (handle_ < 0) return false;
  HANDLE h = HandleOf(handle_);
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) return false;
  return WriteAll(h, data, size);
}

NewFileResult CreateNewFile(const std::string& path) {
  HANDLE h = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return NewFileResult::Created;
  }
  DWORD e = GetLastError();
  return e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS ? NewFileResult::AlreadyExists : NewFileResult::Failed;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(WidePath(path).c_str()) != 0; }

bool IsWritable(const std::string& path) {
  const std::wstring w = WidePath(path);
  DWORD a = GetFileAttributesW(w.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return false;
  if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
    if (a & FILE_ATTRIBUTE_READONLY) return false;
    HANDLE h = CreateFileW(w.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
  }
  // A folder's attributes say nothing about its rights (a game installed under Program Files
  // is the usual case): the one sure answer is making a file there, removed at once.
  std::wstring probe = w;
  if (probe.back() != L'/' && probe.back() != L'\\') probe += L'/';
  probe += L".veltan-write-probe-" + std::to_wstring(GetCurrentProcessId());
  HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool WriteNewFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::wstring w = WidePath(path);
  if (IsReparsePoint(w)) return false;  // never write through a link at the path itself
  HANDLE h = CreateFileW(w.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(h, bytes.data(), bytes.size());
  return CloseHandle(h) && ok;
}

int WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, const WriteFaults* faults) {
  auto fails = [&](WriteFaults::Step s) { return faults && faults->fail_at == s; };
  const std::wstring target = WidePath(path);
  const std::wstring temp = WidePath(path + ".tmp");
  if (fails(WriteFaults::Open)) return faults->error;
  // Write-through: the data goes to the disk with each write, not at some later flush.
  HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastErrorAsErrno();
  auto abandon = [&](int error) {
    CloseHandle(h);
    DeleteFileW(temp.c_str());
    return error;
  };
  size_t limit = bytes.size();
  if (fails(WriteFaults::Write)) limit = bytes.size() / 2;
  if (faults && faults->crash_after_bytes >= 0) limit = std::min(limit, size_t(faults->crash_after_bytes));
  if (!WriteAll(h, bytes.data(), limit)) return abandon(LastErrorAsErrno());
  if (faults && faults->crash_after_bytes >= 0) {
    // A crash leaves the half-written temporary file behind and never reaches the replace.
    CloseHandle(h);
    return faults->error;
  }
  if (fails(WriteFaults::Write)) return abandon(faults->error);
  if (fails(WriteFaults::Flush)) return abandon(faults->error);
  if (!FlushFileBuffers(h)) return abandon(LastErrorAsErrno());
  if (fails(WriteFaults::Close)) return abandon(faults->error);
  if (!CloseHandle(h)) {
    int error = LastErrorAsErrno();
    DeleteFileW(temp.c_str());
    return error;
  }
  if (fails(WriteFaults::Rename)) {
    DeleteFileW(temp.c_str());
    return faults->error;
  }
  // ReplaceFileW swaps the contents in under the old file's name, keeping its attributes;
  // where there is no old file yet (or the volume cannot replace), a write-through move.
  bool done = GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES &&
              ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  if (!done) done = MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!done) {
    int error = LastErrorAsErrno();
    DeleteFileW(temp.c_str());
    return error;
  }
  return 0;
}

}  // namespace vt
