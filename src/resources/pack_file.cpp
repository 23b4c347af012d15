// PackFile over the platform's positioned reads: an archive appended to the executable is the
// same file seen from a later start.
#include "resources/pack_file.h"

namespace vt {

bool PackFile::Open(const std::string& host_path, uint64_t base) {
  Close();
  if (!file_.Open(host_path)) return false;
  if (file_.size() < base) {
    file_.Close();
    return false;
  }
  base_ = base;
  size_ = file_.size() - base;
  return true;
}

void PackFile::Close() {
  file_.Close();
  size_ = 0;
}

bool PackFile::ReadAt(uint64_t offset, void* out, size_t n) const {
  if (!file_.is_open() || offset > size_ || n > size_ - offset) return false;
  return file_.ReadAt(base_ + offset, out, n);
}

}  // namespace vt
