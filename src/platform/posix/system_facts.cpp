// The processor, memory and user facts of the environment report: the brand string and feature
// bits from the processor's identification instruction, memory from /proc/meminfo (the
// kernel's own estimate of what can be had without swapping), the superuser as administrator.
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/environment.h"

namespace vt {
namespace {

void QueryProcessor(EnvironmentFacts& f) {
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d)) {
    f.mmx = (d >> 23) & 1;
    f.sse = (d >> 25) & 1;
    f.sse2 = (d >> 26) & 1;
  }
  if (__get_cpuid(0x80000000u, &a, &b, &c, &d) && a >= 0x80000004u) {
    char brand[49] = {};
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
      unsigned r[4];
      __get_cpuid(0x80000002u + leaf, &r[0], &r[1], &r[2], &r[3]);
      std::memcpy(brand + leaf * 16, r, 16);
    }
    std::string s = brand;
    // The string is padded with spaces on some processors.
    size_t first = s.find_first_not_of(' ');
    f.cpu_name = first == std::string::npos ? "" : s.substr(first);
    while (!f.cpu_name.empty() && f.cpu_name.back() == ' ') f.cpu_name.pop_back();
  }
#endif
}

void QueryMemory(EnvironmentFacts& f) {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    unsigned long long kib = 0;
    if (!(fields >> key >> kib)) continue;
    if (key == "MemTotal:") f.memory_total = kib * 1024;
    if (key == "MemAvailable:") f.memory_available = kib * 1024;
  }
  if (f.memory_total == 0) {
    long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0) f.memory_total = uint64_t(pages) * uint64_t(page);
  }
  if (f.memory_available == 0) {
    long pages = sysconf(_SC_AVPHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0) f.memory_available = uint64_t(pages) * uint64_t(page);
  }
}

}  // namespace

EnvironmentFacts QuerySystemFacts() {
  EnvironmentFacts f;
  QueryProcessor(f);
  QueryMemory(f);
  f.administrator = geteuid() == 0;
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  f.processors = n > 0 ? int(n) : 1;
  return f;
}

}  // namespace vt
