// The two directions between host file names (UTF-8, "/") and entry names (CP932, lower case,
// "\"), with the checks that keep extraction inside its output folder.
#include <algorithm>

#include "common/sjis.h"
#include "resources/pack_format.h"
#include "resources/resource.h"
#include "vtpack.h"
#include "platform/text_encoding.h"

namespace vt::vtpack {

std::optional<std::string> EntryNameOf(const std::string& relative_utf8, std::string& error) {
  std::optional<std::string> sjis = Utf8ToSjis(relative_utf8);
  if (!sjis) {
    error = "'" + relative_utf8 + "' has characters that code page 932 cannot hold";
    return std::nullopt;
  }
  std::string name = *sjis;
  NormaliseResourceName(name);
  if (name.empty() || name.size() > kPackMaxNameLength) {
    error = "'" + relative_utf8 + "' is longer than 255 bytes as a stored name";
    return std::nullopt;
  }
  return name;
}

std::optional<std::string> ExtractPathOf(const std::string& entry_name) {
  // In UTF-8 no byte of a double-byte character can be taken for a separator.
  std::optional<std::string> utf8 = SjisToUtf8(entry_name);
  if (!utf8 || utf8->empty()) return std::nullopt;
  std::string path = *utf8;
  std::replace(path.begin(), path.end(), '\\', '/');
  size_t start = 0;
  while (true) {
    size_t end = path.find('/', start);
    std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) return std::nullopt;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return path;
}

}  // namespace vt::vtpack
