// A text file written piece by piece as a run goes on (the input recording), so that whatever
// was written survives a run that ends badly. No operating-system type appears here; the POSIX
// implementation is src/platform/posix/append_file.cpp.
#pragma once
#include <string>
#include <string_view>

namespace vt {

class AppendFile {
 public:
  AppendFile() = default;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile() { Close(); }

  // Creates or empties `path` (never writing through a symbolic link there); false on failure.
  bool Open(const std::string& path);
  // Writes all of `bytes` at the end; false when the write failed.
  bool Write(std::string_view bytes);
  void Close();
  bool is_open() const { return handle_ >= 0; }

 private:
  int handle_ = -1;
};

}  // namespace vt
