// The font catalogue of a build without fontconfig (the browser): the face files in one folder
// ($VELTAN_FONT_DIR, else /fonts), each read with FreeType for its family, pitch and Japanese
// coverage, and the engine's alias file (the classic names and the families that stand for them)
// read here directly. Same interface and numbering rule (by CP932 name) as the fontconfig one.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include "common/sjis.h"
#include "platform/text_encoding.h"
#include "text/font_catalogue.h"

namespace vt {

extern const char kFontAliasConfig[];

namespace {

// name → the families preferred in its place, first installed wins (UTF-8).
std::vector<std::pair<std::string, std::vector<std::string>>> g_aliases;

// The text between every <family> and </family> of `xml`, in order.
std::vector<std::string> Families(std::string_view xml) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = xml.find("<family>", at)) != std::string_view::npos) {
    at += 8;
    size_t end = xml.find("</family>", at);
    if (end == std::string_view::npos) break;
    out.emplace_back(xml.substr(at, end - at));
    at = end;
  }
  return out;
}

// Each <alias> block: its first family is the name, the rest the families preferred for it.
void ReadAliases() {
  std::string_view xml(kFontAliasConfig);
  size_t at = 0;
  while ((at = xml.find("<alias", at)) != std::string_view::npos) {
    size_t end = xml.find("</alias>", at);
    if (end == std::string_view::npos) break;
    auto names = Families(xml.substr(at, end - at));
    if (names.size() > 1) g_aliases.emplace_back(names[0], std::vector<std::string>(names.begin() + 1, names.end()));
    at = end;
  }
}

// Whether a face draws on a fixed pitch, judged as fontconfig judges its spacing, so that a
// family has the same pitch here as on the desktop: the unscaled advances of every mapped
// character (zero ignored) take one value (monospace) or two where one is twice the other
// (dual width, as Japanese fonts are), each within 1/33 of the value.
bool FixedPitch(FT_Face face) {
  auto near = [](long a, long b) { return std::labs(a - b) <= std::max(std::labs(a), std::labs(b)) / 33; };
  long advances[2] = {0, 0};
  int count = 0;
  FT_UInt glyph = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph)) {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH, &advance) != 0 || advance == 0)
      continue;
    if (count > 0 && near(advance, advances[0])) continue;
    if (count > 1 && near(advance, advances[1])) continue;
    if (count == 2) return false;  // a third width: proportional
    advances[count++] = advance;
  }
  if (count < 2) return true;
  const long narrow = std::min(advances[0], advances[1]), wide = std::max(advances[0], advances[1]);
  return near(narrow * 2, wide);
}

struct FamilyScan {
  FontEntry entry;
  FontFace face;
  int face_score = -1;
};

void Build(FontCatalogue* cat) {
  ReadAliases();
  const char* dir = std::getenv("VELTAN_FONT_DIR");
  std::filesystem::path folder = dir && *dir ? dir : "/fonts";
  FT_Library ft = nullptr;
  if (FT_Init_FreeType(&ft) != 0) return;
  std::map<std::string, FamilyScan> families;  // by CP932 name
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& f : std::filesystem::directory_iterator(folder, ec))
    if (f.is_regular_file(ec)) files.push_back(f.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    FT_Face face = nullptr;
    if (FT_New_Face(ft, file.c_str(), 0, &face) != 0) continue;
    const long count = face->num_faces;
    for (long index = 0; index < count; ++index) {
      if (index > 0 && FT_New_Face(ft, file.c_str(), index, &face) != 0) break;
      if (face->family_name) {
        auto name = Utf8ToSjis(face->family_name);
        if (name && !name->empty()) {
          FamilyScan& f = families[*name];
          f.entry.name = *name;
          if (FT_Get_Char_Index(face, 0x3042) != 0) f.entry.japanese = 0;  // has hiragana "a"
          // Upright regular faces are what an unstyled slot draws with.
          int score = 1000 - ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 300 : 0) -
                      ((face->style_flags & FT_STYLE_FLAG_ITALIC) ? 500 : 0);
          if (score > f.face_score) {
            f.face_score = score;
            f.face = {file.string(), int(index)};
            f.entry.proportional = FixedPitch(face) ? 0 : 1;
          }
        }
      }
      FT_Done_Face(face);
    }
  }
  FT_Done_FreeType(ft);
  for (auto& [name, f] : families) {
    cat->entries.push_back(f.entry);
    cat->faces.push_back(f.face);
  }
}

int IndexOf(const FontCatalogue& c, std::string_view name) {
  for (size_t i = 0; i < c.entries.size(); ++i)
    if (c.entries[i].name == name) return int(i);
  return -1;
}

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

FontCatalogue::~FontCatalogue() = default;

const FontCatalogue& Fonts() {
  static std::once_flag once;
  static FontCatalogue cat;
  std::call_once(once, [] { Build(&cat); });
  return cat;
}

int ResolveFontName(std::string_view cp932_name) {
  const FontCatalogue& c = Fonts();
  if (int i = IndexOf(c, cp932_name); i >= 0) return i;
  auto utf8 = SjisToUtf8(cp932_name);
  if (!utf8) return -1;
  for (const auto& [name, preferred] : g_aliases) {
    if (name != *utf8) continue;
    for (const std::string& family : preferred)
      if (auto sjis = Utf8ToSjis(family))
        if (int i = IndexOf(c, *sjis); i >= 0) return i;
  }
  return -1;
}

int ChooseClassicFont(int (*resolve)(std::string_view cp932_name)) {
  static const char* const kPreferred = "ＭＳ ゴシック";
  static const char* const kOthers[] = {"標準ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", "標準明朝"};
  if (int i = resolve(Utf8ToSjisLossy(kPreferred)); i >= 0) return i;
  int found = -1;
  for (const char* n : kOthers)
    if (int i = resolve(Utf8ToSjisLossy(n)); i >= 0) found = i;  // the last one present wins
  return found;
}

int DefaultFontIndex() {
  int found = ChooseClassicFont(ResolveFontName);
  if (found >= 0) return found;
  // Without fontconfig's Japanese monospace match: the first fixed-pitch Japanese family.
  const FontCatalogue& c = Fonts();
  for (size_t i = 0; i < c.entries.size(); ++i)
    if (c.entries[i].japanese == 0 && c.entries[i].proportional == 0) return int(i);
  return 0;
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
