// The size section of a Windows engine as the packaging tool finds it: a small PE file made
// here (DOS header, signature, COFF header, an optional header, two sections) and every way its
// headers can be cut or point outside the file.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "bundle/pe_section.h"
#include "common/bytes.h"

namespace vt {
namespace {

constexpr uint32_t kPe = 0x80;          // where the DOS header says the PE header is
constexpr uint16_t kOptionalSize = 240;  // a 64-bit optional header's size
constexpr uint32_t kTable = kPe + 4 + 20 + kOptionalSize;

// A PE file of 0x600 bytes: ".text" at 0x200 and ".vt_res" (4 bytes, padded to 0x200) at 0x400.
std::vector<uint8_t> SmallPe() {
  std::vector<uint8_t> f(0x600, 0);
  f[0] = 'M';
  f[1] = 'Z';
  StoreU32(&f[0x3C], kPe);
  std::memcpy(&f[kPe], "PE\0\0", 4);
  StoreU16(&f[kPe + 4], 0x8664);
  StoreU16(&f[kPe + 6], 2);
  StoreU16(&f[kPe + 20], kOptionalSize);
  auto section = [&](int i, const char* name, uint32_t virtual_size, uint32_t raw_offset) {
    uint8_t* h = &f[kTable + i * 40];
    std::memcpy(h, name, std::strlen(name));
    StoreU32(h + 8, virtual_size);
    StoreU32(h + 16, 0x200);
    StoreU32(h + 20, raw_offset);
  };
  section(0, ".text", 0x180, 0x200);
  section(1, ".vt_res", 4, 0x400);
  StoreU32(&f[0x400], 0x12345678);
  return f;
}

TEST(PeSection, FindsTheSizeSectionAndItsValue) {
  std::vector<uint8_t> f = SmallPe();
  std::string error;
  for (auto find : {FindPeSection, FindExecutableSection}) {
    auto s = find(f.data(), f.size(), kImageSizeSection, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->offset, 0x400u);
    EXPECT_EQ(s->size, 4u);  // the virtual size, not the padded raw size
    EXPECT_EQ(LoadU32(&f[s->offset]), 0x12345678u);
  }
  EXPECT_EQ(FindPeSection(f.data(), f.size(), ".text", error)->size, 0x180u);
  // A name is matched whole: neither a prefix nor one longer than the header's field.
  EXPECT_FALSE(FindPeSection(f.data(), f.size(), ".vt", error));
  EXPECT_FALSE(FindPeSection(f.data(), f.size(), ".vt_res_long", error));
}

TEST(PeSection, DamagedHeadersAreRefusedWithoutReadingPastTheBytes) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"no MZ", [](auto& f) { f[1] = 'X'; }},
      {"cut inside the DOS header", [](auto& f) { f.resize(40); }},
      {"PE header past the end", [](auto& f) { StoreU32(&f[0x3C], 0xFFFFFFF0u); }},
      {"no PE signature", [](auto& f) { f[kPe + 1] = 'X'; }},
      {"cut inside the COFF header", [](auto& f) { f.resize(kPe + 10); }},
      {"no sections", [](auto& f) { StoreU16(&f[kPe + 6], 0); }},
      {"section table past the end", [](auto& f) { StoreU16(&f[kPe + 6], 0xFFFF); }},
      {"optional header past the end", [](auto& f) { StoreU16(&f[kPe + 20], 0xFFFF); }},
      {"cut inside the section table", [](auto& f) { f.resize(kTable + 60); }},
      {"raw data past the end", [](auto& f) { StoreU32(&f[kTable + 40 + 20], 0xFFFFFFFEu); }},
      {"raw data cut short", [](auto& f) { f.resize(0x402); }},
      {"no raw data", [](auto& f) { StoreU32(&f[kTable + 40 + 16], 0); }},
      {"section renamed", [](auto& f) { f[kTable + 40 + 1] = 'x'; }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f = SmallPe();
    c.damage(f);
    std::string error;
    EXPECT_FALSE(FindExecutableSection(f.data(), f.size(), kImageSizeSection, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
}  // namespace vt
