// The lock's name: the instance name is a whole path, so two hashes of it make a short, safe
// file name in the user's runtime folder.
#include "app/single_instance.h"

#include <cstdio>

#include "common/checksum.h"

namespace vt {
namespace {

std::string Hex(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

}  // namespace

bool SingleInstance::Acquire(const std::string& folder, const std::string& instance_name) {
  return lock_.Acquire(folder + "/veltan-" + Hex(Crc32(instance_name)) + Hex(Crc32(instance_name + "#")));
}

}  // namespace vt
