// What every font catalogue shares: the order in which the classic Japanese names are tried for
// the default font, and the CP932 to Unicode table the glyph renderer looks characters up in.
#include <mutex>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "platform/text_encoding.h"
#include "text/font_catalogue.h"

namespace vt {
namespace {

std::once_flag g_table_once;
std::vector<char32_t>* g_table = nullptr;

char32_t DecodeOneUtf8(const std::string& s) {
  const auto* u = reinterpret_cast<const unsigned char*>(s.data());
  if (s.size() == 1) return u[0];
  if (s.size() == 2) return char32_t(((u[0] & 0x1F) << 6) | (u[1] & 0x3F));
  if (s.size() == 3) return char32_t(((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F));
  if (s.size() == 4)
    return char32_t(((u[0] & 0x07) << 18) | ((u[1] & 0x3F) << 12) | ((u[2] & 0x3F) << 6) |
                    (u[3] & 0x3F));
  return 0;
}

}  // namespace

int ChooseClassicFont(int (*resolve)(std::string_view cp932_name)) {
  static const char* const kPreferred = "ＭＳ ゴシック";
  static const char* const kOthers[] = {"標準ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", "標準明朝"};
  if (int i = resolve(Utf8ToSjisLossy(kPreferred)); i >= 0) return i;
  int found = -1;
  for (const char* n : kOthers)
    if (int i = resolve(Utf8ToSjisLossy(n)); i >= 0) found = i;  // the last one present wins
  return found;
}

char32_t Cp932ToCodePoint(uint16_t code) {
  std::call_once(g_table_once, [] {
    auto* t = new std::vector<char32_t>(65536, 0);
    for (int b = 0x20; b < 0x100; ++b) {
      if (IsSjisLead(uint8_t(b))) continue;
      std::string one(1, char(b));
      if (auto u = SjisToUtf8(one)) (*t)[size_t(b)] = DecodeOneUtf8(*u);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsSjisLead(uint8_t(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) continue;
        const char two[2] = {char(lead), char(trail)};
        if (auto u = SjisToUtf8(std::string_view(two, 2))) (*t)[size_t(lead * 256 + trail)] = DecodeOneUtf8(*u);
      }
    }
    g_table = t;
  });
  return (*g_table)[code];
}

}  // namespace vt
