// Folder creation and removal, file copies and sizes for the script FILE commands, with the
// wide-character calls: a copy reads only a regular file and never writes through a link at
// its destination.
#include <windows.h>

#include "platform/files.h"
#include "platform/win32/wide_text.h"

namespace vt {

bool CreateFolder(const std::string& path) {
  const std::wstring w = WidePath(path);
  if (CreateDirectoryW(w.c_str(), nullptr)) return true;
  DWORD a = GetFileAttributesW(w.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CopyRegularFile(const std::string& from, const std::string& to) {
  const std::wstring src = WidePath(from), dst = WidePath(to);
  DWORD a = GetFileAttributesW(src.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) return false;
  DWORD b = GetFileAttributesW(dst.c_str());
  if (b != INVALID_FILE_ATTRIBUTES && (b & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) return false;
  return CopyFileW(src.c_str(), dst.c_str(), FALSE) != 0;
}

bool RemoveEmptyFolder(const std::string& path) { return RemoveDirectoryW(WidePath(path).c_str()) != 0; }

int64_t RegularFileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA d;
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &d)) return -1;
  if (d.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return -1;
  return (int64_t(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

}  // namespace vt
