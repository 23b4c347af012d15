// The message tables vtcom writes, taken from the engine's one error list (core/error_list.h),
// and the runtime library's errno texts.
#include "messages.h"

#include <algorithm>

#include "core/error_list.h"

namespace vt::vtcom {

// Built once on the first call; entries with no English text are left out, and the list is sorted
// by code ascending. std::sort keeps no order among equal codes.
const std::vector<ErrorText>& EngineErrorTexts() {
  static const std::vector<ErrorText> texts = [] {
    std::vector<ErrorText> v;
    for (const ErrorListEntry& entry : kErrorList)
      if (entry.english) v.push_back({entry.number, entry.english});
    // The list is grouped by subsystem; the file lists its codes in number order.
    std::sort(v.begin(), v.end(), [](const ErrorText& a, const ErrorText& b) { return a.code < b.code; });
    return v;
  }();
  return texts;
}

// Built once, keyed by number; entries with no Japanese text are left out, and for a number listed
// twice emplace keeps the first.
const std::map<int32_t, const char*>& JapaneseErrorTexts() {
  static const std::map<int32_t, const char*> texts = [] {
    std::map<int32_t, const char*> m;
    for (const ErrorListEntry& entry : kErrorList)
      if (entry.japanese) m.emplace(entry.number, entry.japanese);
    return m;
  }();
  return texts;
}

const std::vector<const char*>& ErrnoTexts() {
  // 37 texts, so the index is the errno value from 0 to 36.
  static const std::vector<const char*> texts = {
      "No error", "Operation not permitted", "No such file or directory", "No such process",
      "Interrupted function call", "Input/output error", "No such device or address",
      "Argument list too long", "Exec format error", "Bad file descriptor", "No child processes",
      "Resource temporarily unavailable", "Not enough space", "Permission denied", "Bad address",
      "Unknown error", "Resource device", "File exists", "Improper link", "No such device",
      "Not a directory", "Is a directory", "Invalid argument", "Too many open files in system",
      "Too many open files", "Inappropriate I/O control operation", "Unknown error",
      "File too large", "No space left on device", "Invalid seek", "Read-only file system",
      "Too many links", "Broken pipe", "Domain error", "Result too large", "Unknown error",
      "Resource deadlock avoided"};
  return texts;
}

}  // namespace vt::vtcom
