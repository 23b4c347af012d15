// PosixDesktop::GetMemoryStatus from the kernel's memory counters: the total from sysconf, the
// available amount from /proc/meminfo's MemAvailable (which counts reclaimable caches, as the
// player expects "free" to mean), falling back to the free pages.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/posix/posix_desktop.h"

namespace vt {

MemoryStatus PosixDesktop::GetMemoryStatus() {
  MemoryStatus m;
  long page = sysconf(_SC_PAGESIZE);
  long pages = sysconf(_SC_PHYS_PAGES);
  long avail = sysconf(_SC_AVPHYS_PAGES);
  if (page > 0 && pages > 0) m.total_bytes = uint64_t(page) * uint64_t(pages);
  if (page > 0 && avail > 0) m.available_bytes = uint64_t(page) * uint64_t(avail);
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      unsigned long long kb = 0;
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
        m.available_bytes = uint64_t(kb) * 1024;
        break;
      }
    }
    std::fclose(f);
  }
  if (m.available_bytes > m.total_bytes) m.available_bytes = m.total_bytes;
  if (m.total_bytes > 0)
    m.load_percent = int((m.total_bytes - m.available_bytes) * 100 / m.total_bytes);
  return m;
}

}  // namespace vt
