// The executable's own file and the 4-byte section in it that the packaging tool fills with the
// size of the executable image (see bundle/elf_section.h for the name; a PE file carries the
// same named section). A plain build keeps 0.
#include <cstdint>
#include <string>

#include "platform/process.h"

namespace vt {
namespace {

// Read-only data in a section of its own, so it is loaded from the file as the tool left it;
// volatile so the compiler never folds the 0 of a plain build into the code that reads it.
__attribute__((section(".vt_res"), used)) const volatile uint32_t kImageSizeValue = 0;

}  // namespace

// The system keeps a running program's file from being moved or replaced, so its path is its
// file.
std::string ExecutableImagePath() { return ExecutablePath(); }

uint32_t ExecutableImageSizeValue() { return kImageSizeValue; }

}  // namespace vt
