// Fuzz target: the script compiler fed random and mutated sources. Wrong sources must end in
// diagnostics, never in a crash, a hang or an out-of-bounds access.
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver.h"
#include "project.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  vt::vtcom::Diagnostics diag;
  vt::vtcom::CompileSources({{"main.vts", text}, {"second.vts", "label SYSTEM_START\n"}}, "", diag);
  vt::vtcom::Diagnostics project_diag;
  vt::vtcom::ParseProject(text, "project.vtp", project_diag);
  return 0;
}
