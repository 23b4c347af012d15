// UTF-8 host paths and texts to and from the UTF-16 the wide-character system calls take, and
// the system's error code as an errno-like number for the interfaces that report one.
#pragma once
#include <string>
#include <string_view>

namespace vt {

// Invalid UTF-8 converts with U+FFFD in place of the bad bytes (a path that cannot be named
// then fails to open, as it should).
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
// Narrow's inverse for a path: "" stays "" (the working folder), "/" separators stay.
std::wstring WidePath(const std::string& path);

}  // namespace vt
