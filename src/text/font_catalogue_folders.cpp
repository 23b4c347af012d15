// The font catalogue where there is no fontconfig (Windows and the browser): the face files of
// the font folders read with FreeType, one entry per family (its first English name, as
// fontconfig would list it), the family's localised Japanese name as a second name for it, and
// our alias file's preferences for the classic names. Windows reads the system's and the user's
// font folders; the browser one folder its page fills.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include "common/sjis.h"
#include "platform/files.h"
#include "platform/text_encoding.h"
#include "text/font_catalogue.h"

namespace vt {

extern const char kFontAliasConfig[];

namespace {

struct FamilyScan {
  FontEntry entry;
  FontFace face;
  int face_score = -1;
};

// What the catalogue knows beyond its entries: other names of a family and the aliases.
struct Names {
  std::map<std::string, std::string> other;                   // CP932 localised name -> entry name
  std::map<std::string, std::vector<std::string>> aliases;    // CP932 classic name -> preferred
};

Names& ExtraNames() {
  static Names n;
  return n;
}

// The folders that hold the installed fonts: on Windows the system's and the user's; in the
// browser the one folder the page fills ($VELTAN_FONT_DIR, else /fonts).
std::vector<std::string> FontFolders() {
  std::vector<std::string> folders;
  auto add = [&](const char* var, const char* tail) {
    const char* v = std::getenv(var);
    if (v && *v) folders.push_back(std::string(v) + tail);
  };
#ifdef _WIN32
  add("WINDIR", "/Fonts");
  add("LOCALAPPDATA", "/Microsoft/Windows/Fonts");
#else
  add("VELTAN_FONT_DIR", "");
  if (folders.empty()) folders.push_back("/fonts");
#endif
  return folders;
}

bool IsFontFile(const std::string& name) {
  auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == "ttf" || ext == "ttc" || ext == "otf" || ext == "otc";
}

// A UTF-16BE name from the face's name table, as UTF-8.
std::string NameToUtf8(const FT_SfntName& n) {
  std::string out;
  for (FT_UInt i = 0; i + 1 < n.string_len; i += 2) {
    char32_t c = char32_t((n.string[i] << 8) | n.string[i + 1]);
    if (c >= 0xD800 && c <= 0xDFFF) return "";  // no surrogates in family names we can ask for
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The face's family name in Japanese (Windows platform, Japanese language), "" when none.
std::string JapaneseFamilyName(FT_Face face) {
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName n;
    if (FT_Get_Sfnt_Name(face, i, &n) != 0) continue;
    if (n.platform_id == TT_PLATFORM_MICROSOFT && n.language_id == TT_MS_LANGID_JAPANESE_JAPAN &&
        n.name_id == TT_NAME_ID_FONT_FAMILY)
      return NameToUtf8(n);
  }
  return "";
}

// Upright faces of regular weight are what an unstyled slot draws with.
int FaceScore(FT_Face face) {
  int weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->usWeightClass)
    weight = os2->usWeightClass;
  int score = 1000 - std::abs(weight - 400);
  if (face->style_flags & FT_STYLE_FLAG_ITALIC) score -= 500;
  return score;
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

// Japanese when the face has kana and common kanji.
bool CoversJapanese(FT_Face face) {
  for (char32_t c : {U'\u3042', U'\u30A2', U'\u65E5', U'\u672C', U'\u8A9E'})
    if (!FT_Get_Char_Index(face, c)) return false;
  return true;
}

// The <alias> entries of our alias file: the family each names and its preferred families.
void LoadAliases(Names& names) {
  const std::string conf = kFontAliasConfig;
  auto families = [](const std::string& block) {
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = block.find("<family>", at)) != std::string::npos) {
      size_t end = block.find("</family>", at);
      if (end == std::string::npos) break;
      out.push_back(block.substr(at + 8, end - at - 8));
      at = end;
    }
    return out;
  };
  size_t at = 0;
  while ((at = conf.find("<alias", at)) != std::string::npos) {
    size_t end = conf.find("</alias>", at);
    if (end == std::string::npos) break;
    std::vector<std::string> f = families(conf.substr(at, end - at));
    at = end;
    if (f.size() < 2) continue;
    auto key = Utf8ToSjis(f[0]);
    if (!key) continue;
    auto& list = names.aliases[*key];
    for (size_t i = 1; i < f.size(); ++i)
      if (auto p = Utf8ToSjis(f[i])) list.push_back(*p);
  }
}

void Build(FontCatalogue* cat) {
  Names& names = ExtraNames();
  LoadAliases(names);
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return;
  std::map<std::string, FamilyScan> families;  // by CP932 name
  for (const std::string& folder : FontFolders()) {
    std::vector<std::string> files = ListFolder(folder);
    std::sort(files.begin(), files.end());  // the same faces win on every run
    for (const std::string& file : files) {
      if (!IsFontFile(file)) continue;
      const std::string path = folder + "/" + file;
      FT_Long faces = 1;
      for (FT_Long index = 0; index < faces; ++index) {
        FT_Face face = nullptr;
        if (FT_New_Face(lib, path.c_str(), index, &face) != 0) break;
        faces = face->num_faces;
        if (face->family_name) {
          // Scripts name fonts in CP932: a family whose name has no CP932 form cannot be asked for.
          auto name = Utf8ToSjis(face->family_name);
          if (name && !name->empty()) {
            FamilyScan& f = families[*name];
            f.entry.name = *name;
            const int score = FaceScore(face);
            if (score > f.face_score) {
              f.face_score = score;
              f.face = {path, int(index)};
              f.entry.proportional = FixedPitch(face) ? 0 : 1;
              f.entry.japanese = CoversJapanese(face) ? 0 : 1;
            }
            if (auto ja = Utf8ToSjis(JapaneseFamilyName(face)); ja && !ja->empty() && *ja != *name)
              names.other.emplace(*ja, *name);
          }
        }
        FT_Done_Face(face);
      }
    }
  }
  FT_Done_FreeType(lib);
  // By name, so a font keeps its number from run to run whatever order the folders give.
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

// The entry a name stands for: its own, or the family it is another name of.
int IndexOfAnyName(const FontCatalogue& c, const std::string& name) {
  if (int i = IndexOf(c, name); i >= 0) return i;
  auto it = ExtraNames().other.find(name);
  return it == ExtraNames().other.end() ? -1 : IndexOf(c, it->second);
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
  const std::string name(cp932_name);
  if (int i = IndexOfAnyName(c, name); i >= 0) return i;
  // A classic name the system lacks: the first installed family our aliases prefer for it.
  auto it = ExtraNames().aliases.find(name);
  if (it == ExtraNames().aliases.end()) return -1;
  for (const std::string& preferred : it->second)
    if (int i = IndexOfAnyName(c, preferred); i >= 0) return i;
  return -1;
}

int DefaultFontIndex() {
  int found = ChooseClassicFont(ResolveFontName);
  if (found >= 0) return found;
  // Else the first fixed-pitch Japanese family, as fontconfig's Japanese monospace would be.
  const FontCatalogue& c = Fonts();
  for (size_t i = 0; i < c.entries.size(); ++i)
    if (c.entries[i].japanese == 0 && c.entries[i].proportional == 0) return int(i);
  return 0;
}

}  // namespace vt
