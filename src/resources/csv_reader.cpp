// The CSV element stream. The rules are those games were written against, odd cases included:
// quotes are kept in their field, a line's last field is only emitted when the line has a
// separating comma and ends with a line break, and each non-blank line ends with an element
// holding a lone CR. Double-byte characters are stepped over whole, so their second byte is
// never taken for a separator. A quote left open at the end of a line closes there, so one stray
// apostrophe cannot swallow the separators of the rest of the file.
#include "resources/csv_reader.h"

#include "common/sjis.h"

namespace vt {
namespace {

constexpr bool IsSjisTrail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

}  // namespace

size_t ForEachCsvElement(const uint8_t* data, size_t size,
                         const std::function<bool(std::string_view)>& element) {
  const char* text = reinterpret_cast<const char*>(data);
  size_t count = 0;
  auto emit = [&](size_t from, size_t to) {
    ++count;
    return element(std::string_view(text + from, to - from));
  };
  size_t field = 0;        // where the current field starts (after its leading blanks)
  bool at_field_start = true;
  bool had_comma = false;  // the line has a separating comma
  bool non_blank = false;  // the line has a character other than a blank
  bool in_double = false, in_single = false;
  size_t i = 0;
  while (i < size) {
    uint8_t c = data[i];
    if (c == '\r' || c == '\n') {
      if (had_comma && !emit(field, i)) return count;
      if (non_blank) {
        ++count;
        if (!element("\r")) return count;
      }
      i += (c == '\r' && i + 1 < size && data[i + 1] == '\n') ? 2 : 1;
      field = i;
      at_field_start = true;
      had_comma = non_blank = in_double = in_single = false;
      continue;
    }
    if (at_field_start) {
      if (c == ' ' || c == '\t') {
        ++i;
        field = i;
        continue;
      }
      at_field_start = false;
    }
    non_blank = true;
    if (IsSjisLead(c) && i + 1 < size && IsSjisTrail(data[i + 1])) {
      i += 2;
      continue;
    }
    if (c == '"' && !in_single) {
      in_double = !in_double;
    } else if (c == '\'' && !in_double) {
      in_single = !in_single;
    } else if (c == ',' && !in_double && !in_single) {
      had_comma = true;
      if (!emit(field, i)) return count;
      field = i + 1;
      at_field_start = true;
    }
    ++i;
  }
  return count;
}

}  // namespace vt
