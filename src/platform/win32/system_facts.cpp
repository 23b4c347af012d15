// The processor, memory and user facts of the environment report: the brand string and feature
// bits from the processor's identification instruction, memory from GlobalMemoryStatusEx, and
// membership of the administrators' group as the administrator flag.
#include <windows.h>
#include <cpuid.h>

#include <cstring>
#include <string>

#include "platform/environment.h"

namespace vt {
namespace {

void QueryProcessor(EnvironmentFacts& f) {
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
    size_t first = s.find_first_not_of(' ');
    f.cpu_name = first == std::string::npos ? "" : s.substr(first);
    while (!f.cpu_name.empty() && f.cpu_name.back() == ' ') f.cpu_name.pop_back();
  }
}

bool IsAdministrator() {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &admins))
    return false;
  BOOL member = FALSE;
  if (!CheckTokenMembership(nullptr, admins, &member)) member = FALSE;
  FreeSid(admins);
  return member != FALSE;
}

}  // namespace

EnvironmentFacts QuerySystemFacts() {
  EnvironmentFacts f;
  QueryProcessor(f);
  MEMORYSTATUSEX s{};
  s.dwLength = sizeof s;
  if (GlobalMemoryStatusEx(&s)) {
    f.memory_total = s.ullTotalPhys;
    f.memory_available = s.ullAvailPhys;
  }
  f.administrator = IsAdministrator();
  DWORD n = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  f.processors = n > 0 ? int(n) : 1;
  return f;
}

}  // namespace vt
