// The append-only text file over a system handle opened for appending (kept as a C runtime
// descriptor, as the interface holds an int).
#include <windows.h>
#include <io.h>
#include <fcntl.h>

#include "platform/append_file.h"
#include "platform/win32/wide_text.h"

namespace vt {

bool AppendFile::Open(const std::string& path) {
  Close();
  const std::wstring w = WidePath(path);
  DWORD a = GetFileAttributesW(w.c_str());
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  HANDLE h = CreateFileW(w.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  handle_ = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_APPEND | _O_BINARY);
  if (handle_ < 0) CloseHandle(h);
  return handle_ >= 0;
}

bool AppendFile::Write(std::string_view bytes) {
  if (handle_ < 0) return false;
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(handle_));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD n = 0;
    if (!WriteFile(h, bytes.data() + done, DWORD(bytes.size() - done), &n, nullptr) || n == 0) return false;
    done += n;
  }
  return true;
}

void AppendFile::Close() {
  if (handle_ >= 0) _close(handle_);
  handle_ = -1;
}

}  // namespace vt
