// The registry-export reader: both header versions and encodings, every value type, deletions,
// continuation lines, CP932 key names with a 0x5C trail byte, and hostile files.
#include <gtest/gtest.h>

#include <string>

#include "resources/registry_file.h"

namespace vt {
namespace {

bool Parse(const std::string& text, RegistryStore& store) {
  return ParseRegistryFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), store);
}

std::string Get(const RegistryStore& s, const std::string& key, const std::string& name) {
  std::string data;
  return LookupRegistryValue(s, key, name, data) ? data : "<missing>";
}

// UTF-16LE with a byte-order mark, from ASCII/UTF-8 text of the basic plane.
std::string Utf16(const std::u16string& s) {
  std::string out = "\xFF\xFE";
  for (char16_t c : s) {
    out += char(c & 0xFF);
    out += char(c >> 8);
  }
  return out;
}

TEST(RegistryFile, ReadsEveryValueTypeOfAnAnsiExport) {
  RegistryStore s;
  ASSERT_TRUE(Parse("REGEDIT4\r\n\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Maker\\Game]\r\n"
                    "\"InstallPath\"=\"C:\\\\Games\\\\Game\"\r\n"
                    "@=\"default value\"\r\n"
                    "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
                    "\"Count\"=dword:00000041\r\n"
                    "\"Bin\"=hex:41,42,\\\r\n"
                    "  43,00,44\r\n"
                    "; a comment\r\n"
                    "\"Broken\"=dword:xyz\r\n"
                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\\x83\x5C\x83\x74\x83\x67]\r\n"  // ソフト
                    "\"\x96\xBC\x91\x4F\"=\"\x83\x5C\"\r\n",
                    s));
  const std::string key = "HKEY_CURRENT_USER\\Software\\Maker\\Game";
  EXPECT_EQ(Get(s, key, "InstallPath"), "C:\\Games\\Game");
  EXPECT_EQ(Get(s, "hkey_current_user\\SOFTWARE\\maker\\game\\", "installpath"), "C:\\Games\\Game")
      << "keys and names ignore ASCII case and a trailing separator";
  EXPECT_EQ(Get(s, key, ""), "default value");
  EXPECT_EQ(Get(s, key, "Quote"), "say \"hi\"");
  EXPECT_EQ(Get(s, key, "Count"), "A") << "a DWORD is its little-endian bytes up to the first zero";
  EXPECT_EQ(Get(s, key, "Bin"), "ABC") << "continued hex data, cut at its first zero";
  EXPECT_EQ(Get(s, key, "Broken"), "<missing>");
  EXPECT_EQ(Get(s, key, "Absent"), "<missing>");
  EXPECT_EQ(Get(s, key + "\\Sub", "InstallPath"), "<missing>");
  EXPECT_EQ(Get(s, "HKEY_LOCAL_MACHINE\\SOFTWARE\\\x83\x5C\x83\x74\x83\x67", "\x96\xBC\x91\x4F"), "\x83\x5C");
}

TEST(RegistryFile, ReadsAUnicodeExportAndLaterFilesOverrideAndDelete) {
  RegistryStore s;
  ASSERT_TRUE(Parse("REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"1\"\n\"y\"=\"2\"\n"
                    "[HKEY_CURRENT_USER\\A\\B]\n\"z\"=\"3\"\n[HKEY_CURRENT_USER\\AB]\n\"w\"=\"4\"\n",
                    s));
  // Version 5.00 in UTF-16: "名前" = "ゆき", and an expandable string stored as UTF-16 hex.
  ASSERT_TRUE(Parse(Utf16(u"Windows Registry Editor Version 5.00\r\n\r\n"
                          u"[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"one\"\r\n\"y\"=-\r\n"
                          u"\"名前\"=\"ゆき\"\r\n\"e\"=hex(2):25,00,41,00,00,00\r\n"
                          u"[-HKEY_CURRENT_USER\\A\\B]\r\n"),
                    s));
  EXPECT_EQ(Get(s, "HKEY_CURRENT_USER\\A", "x"), "one");
  EXPECT_EQ(Get(s, "HKEY_CURRENT_USER\\A", "y"), "<missing>");
  EXPECT_EQ(Get(s, "HKEY_CURRENT_USER\\A", "\x96\xBC\x91\x4F"), "\x82\xE4\x82\xAB");
  EXPECT_EQ(Get(s, "HKEY_CURRENT_USER\\A", "e"), "%A");
  EXPECT_EQ(Get(s, "HKEY_CURRENT_USER\\A\\B", "z"), "<missing>") << "the deleted key";
  EXPECT_EQ(Get(s, "HKEY_CURRENT_USER\\AB", "w"), "4") << "a key that only shares a prefix stays";
  // UTF-8 written on this system works too.
  ASSERT_TRUE(Parse("\xEF\xBB\xBFREGEDIT4\n[HKEY_USERS\\K]\n\"n\"=\"\xE3\x82\x86\"\n", s));
  EXPECT_EQ(Get(s, "HKEY_USERS\\K", "n"), "\x82\xE4");
}

TEST(RegistryFile, RefusesWhatIsNotAnExportAndSurvivesHostileLines) {
  RegistryStore s;
  EXPECT_FALSE(Parse("", s));
  EXPECT_FALSE(Parse("[HKEY_CURRENT_USER\\A]\n\"x\"=\"1\"\n", s));
  EXPECT_TRUE(s.keys.empty());
  const std::string hostile[] = {
      "REGEDIT4\n[HKEY_CURRENT_USER\\A\n\"x\"=\"1\"\n",  // unclosed key
      "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\n",          // unclosed name
      "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"abc\\",  // unclosed value, escape at the end
      "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:4\\",  // continuation at the end of the file
      "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex(7:41\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=dword:123456789\n",
      "REGEDIT4\n[NOT_A_ROOT\\A]\n\"x\"=\"1\"\n",
      "REGEDIT4\n[-]\n[]\n@\n=\n\"\x83\"=\"\x83\"\n",
      std::string("REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"a\0b\"\n", 40),
      "\xFF\xFE\x00",  // odd UTF-16
  };
  for (const std::string& text : hostile) {
    RegistryStore h;
    Parse(text, h);
    std::string data;
    LookupRegistryValue(h, "HKEY_CURRENT_USER\\A", "x", data);
    EXPECT_LE(data.size(), text.size());
  }
  // Long runs that a careless reader would rescan for every byte: trailing separators of a
  // key and a long chain of continued hex lines.
  RegistryStore runs;
  std::string chain = "REGEDIT4\n[HKEY_CURRENT_USER\\A" + std::string(1 << 20, '\\') + "]\n\"x\"=hex:41";
  for (int k = 0; k < 100000; ++k) chain += ",\\\n 42";
  ASSERT_TRUE(Parse(chain + "\n", runs));
  EXPECT_EQ(Get(runs, "HKEY_CURRENT_USER\\A", "x"), "A" + std::string(100000, 'B'));
  // A megabyte-long value is kept whole; the command cuts it to its 1024-byte buffer.
  RegistryStore big;
  ASSERT_TRUE(Parse("REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"x\"=\"" + std::string(1 << 20, 'v') + "\"\n", big));
  EXPECT_EQ(Get(big, "HKEY_CURRENT_USER\\A", "x").size(), size_t(1) << 20);
}

TEST(RegistryFile, RootPaths) {
  for (const char* k : {"HKEY_CLASSES_ROOT\\x", "HKEY_CURRENT_USER\\", "hkey_local_machine\\s",
                        "HKEY_USERS\\a", "HKEY_PERFORMANCE_DATA\\a", "HKEY_CURRENT_CONFIG\\a",
                        "HKEY_DYN_DATA\\a"})
    EXPECT_TRUE(IsRegistryRootPath(k)) << k;
  for (const char* k : {"HKEY_CURRENT_USER", "HKCU\\Software", "", "Software\\HKEY_USERS\\"})
    EXPECT_FALSE(IsRegistryRootPath(k)) << k;
}

}  // namespace
}  // namespace vt
