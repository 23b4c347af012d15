// The CSV element stream scripts read with CSV_READ and count with CSV_COUNT: fields separated by
// commas (not inside single or double quotes, which stay in the field), leading blanks skipped,
// and one element holding a lone CR for every line with something on it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace vt {

// Calls `element` for each element in order; it returns false to stop early. Returns the number
// of elements delivered.
size_t ForEachCsvElement(const uint8_t* data, size_t size,
                         const std::function<bool(std::string_view)>& element);

}  // namespace vt
