// The CSV element stream, case by case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/csv_reader.h"

namespace vt {
namespace {

// Collects every element the stream hands to the callback. The callback always returns true, so
// the whole text is read, and the count the reader returns must equal the number of calls.
std::vector<std::string> Elements(const std::string& text) {
  std::vector<std::string> out;
  size_t n = ForEachCsvElement(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                               [&](std::string_view s) { out.emplace_back(s); return true; });
  EXPECT_EQ(n, out.size());
  return out;
}

using V = std::vector<std::string>;

// Each case lists its elements in order. Going by these cases, a line break appears as a lone "\r"
// element after the fields. A line holding only a word gives no field, and a final field with no
// break after it is dropped.
TEST(CsvReader, ElementStream) {
  struct Case { const char* name; std::string text; V want; };
  const Case cases[] = {
      {"fields, a blank skipped, a quoted comma", "a, b,\"c,d\"\r\n", {"a", "b", "\"c,d\"", "\r"}},
      {"a word without a comma", "word\r\n", {"\r"}},
      {"LF and lone CR breaks", "a,b\nc,d\re,f\n", {"a", "b", "\r", "c", "d", "\r", "e", "f", "\r"}},
      {"blank lines give nothing", "\r\n  \t\n\na,b\r\n", {"a", "b", "\r"}},
      {"leading comma", ",x\n", {"", "x", "\r"}},
      {"empty fields", "a,,\n", {"a", "", "", "\r"}},
      {"last line without a break loses its last field", "a,b\nc,d", {"a", "b", "\r", "c"}},
      {"single quotes", "'x,y',z\n", {"'x,y'", "z", "\r"}},
      {"a double quote inside single quotes", "'a\"b,c',d\n", {"'a\"b,c'", "d", "\r"}},
      {"trailing blanks stay", "a  ,b \n", {"a  ", "b ", "\r"}},
      {"a quote left open ends with its line", "'it,x\ny,z\n", {"\r", "y", "z", "\r"}},
      // ソ is 0x83 0x5C and 表 0x95 0x5C: their second byte is no separator of any kind.
      {"Japanese with a 0x5C trail byte", "\x83\x5C,\x95\x5C\x82\xA0\r\n", {"\x83\x5C", "\x95\x5C\x82\xA0", "\r"}},
      {"empty file", "", {}},
      {"only a comma", ",", {""}},
  };
  // The case name goes into the failure message, so a mismatch points at its case.
  for (const Case& c : cases) EXPECT_EQ(Elements(c.text), c.want) << c.name;
}

TEST(CsvReader, AMegabyteLineAndStoppingEarly) {
  // Two fields of 1 << 20 = 1048576 bytes each, then a newline. The expected elements are the two
  // fields plus the break element, three in all.
  std::string line = std::string(1 << 20, 'x') + "," + std::string(1 << 20, 'y') + "\n";
  V got = Elements(line);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].size(), size_t(1) << 20);
  EXPECT_EQ(got[1].size(), size_t(1) << 20);
  std::string text = "a,b,c,d\n";
  size_t seen = 0;
  // The callback returns false on its second call: seen becomes 2 and 2 < 2 fails. The returned
  // count is 2, so the call that asked to stop is still counted.
  size_t n = ForEachCsvElement(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                               [&](std::string_view) { return ++seen < 2; });
  EXPECT_EQ(n, 2u);
}

}  // namespace
}  // namespace vt
