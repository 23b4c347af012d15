// The executable's own file and the 4-byte section in it that the packaging tool fills with the
// size of the executable image (see bundle/elf_section.h for the name). A plain build keeps 0.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/process.h"

namespace vt {
namespace {

// Allocated and read-only, so it is loaded from the file as the tool left it; volatile so the
// compiler never folds the 0 of a plain build into the code that reads it.
__attribute__((section(".vt_res"), used)) const volatile uint32_t kImageSizeValue = 0;

}  // namespace

std::string ExecutableImagePath() {
  // The kernel's link reaches the file this process was started from, whatever its name now.
  std::error_code ec;
  if (std::filesystem::exists("/proc/self/exe", ec)) return "/proc/self/exe";
  return ExecutablePath();
}

uint32_t ExecutableImageSizeValue() { return kImageSizeValue; }

}  // namespace vt
