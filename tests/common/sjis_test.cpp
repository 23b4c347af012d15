// CP932 rules: case folding that leaves double-byte characters alone, and conversion.
#include <gtest/gtest.h>

#include "common/sjis.h"
#include "platform/text_encoding.h"

namespace vt {
namespace {

TEST(Sjis, CaseFoldingStepsOverDoubleByteCharacters) {
  // 0x83 0x41 and 0x83 0x61 are two different katakana: their trail bytes only look like letters.
  EXPECT_FALSE(EqualsIgnoreAsciiCase("\x83\x41", "\x83\x61"));
  EXPECT_TRUE(EqualsIgnoreAsciiCase("A\x83\x41Z", "a\x83\x41z"));
  EXPECT_FALSE(EqualsIgnoreAsciiCase("ab", "abc"));
  std::string s = "ABC\x83\x41/D";
  NormaliseSlashesAndCase(s);
  EXPECT_EQ(s, "abc\x83\x41\\d");
  std::string t = "\x95\x5CX";  // a 0x5C trail byte is not a separator
  NormaliseSlashesAndCase(t);
  EXPECT_EQ(t, "\x95\x5Cx");
}

TEST(Sjis, ConversionUsesCodePage932) {
  EXPECT_EQ(SjisToUtf8("\x95\x5C").value(), "表");
  EXPECT_EQ(Utf8ToSjis("～").value(), "\x81\x60");  // the wave dash row differs from SHIFT_JIS
  EXPECT_FALSE(Utf8ToSjis("\xF0\x9F\x98\x80").has_value());  // an emoji has no CP932 form
  EXPECT_FALSE(SjisToUtf8("\x81").has_value());              // a lone lead byte
  EXPECT_EQ(SjisToUtf8Lossy("a\x81"), "a?");
}

}  // namespace
}  // namespace vt
