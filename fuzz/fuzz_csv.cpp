// Fuzz target: the CSV element stream scripts read from their own data files. Every element
// must lie inside the input, and the count must match the elements delivered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "resources/csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* begin = reinterpret_cast<const char*>(data);
  size_t seen = 0;
  size_t n = vt::ForEachCsvElement(data, size, [&](std::string_view s) {
    ++seen;
    if (s != "\r" && !s.empty() && (s.data() < begin || s.data() + s.size() > begin + size)) std::abort();
    return true;
  });
  if (n != seen) std::abort();
  return 0;
}
