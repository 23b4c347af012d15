// The font catalogue from fontconfig: one entry per family (CP932 name, pitch from fontconfig's
// spacing, the Japanese flag from the family's languages), our alias file loaded into the
// engine's configuration and name resolution through it.
#include "text/font_catalogue.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "common/sjis.h"
#include "platform/text_encoding.h"

namespace vt {

extern const char kFontAliasConfig[];

namespace {

struct FamilyScan {
  FontEntry entry;
  FontFace face;
  int face_score = -1;  // how close the chosen face is to upright regular
  uint32_t order = 0;
};

// Upright faces of regular weight are what an unstyled slot draws with.
int FaceScore(FcPattern* p) {
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(p, FC_SLANT, 0, &slant);
  int score = 1000 - std::abs(weight - FC_WEIGHT_REGULAR);
  if (slant != FC_SLANT_ROMAN) score -= 500;
  return score;
}

void Build(FontCatalogue* cat) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return;
  // Our aliases come after the system's rules; they only add names, so their order is moot.
  FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontAliasConfig),
                                 FcTrue);
  cat->config = config;

  FcPattern* all = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_LANG, FC_FILE, FC_INDEX,
                                     FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* set = FcFontList(config, all, os);
  std::map<std::string, FamilyScan> families;  // by CP932 name
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      FcChar8* family = nullptr;
      FcChar8* file = nullptr;
      if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch) continue;
      if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
      // Scripts name fonts in CP932: a family whose name has no CP932 form cannot be asked for.
      auto name = Utf8ToSjis(reinterpret_cast<const char*>(family));
      if (!name || name->empty()) continue;
      FamilyScan& f = families[*name];
      f.entry.name = *name;
      FcLangSet* langs = nullptr;
      if (FcPatternGetLangSet(p, FC_LANG, 0, &langs) == FcResultMatch &&
          FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual)
        f.entry.japanese = 0;
      const int score = FaceScore(p);
      if (score > f.face_score) {
        f.face_score = score;
        int index = 0, spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(p, FC_INDEX, 0, &index);
        FcPatternGetInteger(p, FC_SPACING, 0, &spacing);
        f.face = {reinterpret_cast<const char*>(file), index};
        // Dual-width, monospace and character-cell families draw on a fixed pitch.
        f.entry.proportional = spacing == FC_PROPORTIONAL ? 1 : 0;
      }
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(all);
  // By name, so a font keeps its number from run to run whatever order fontconfig's caches give.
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

// The family fontconfig would use for a pattern, when it is one of ours.
int MatchPattern(const FontCatalogue& c, FcPattern* p) {
  FcConfig* config = static_cast<FcConfig*>(c.config);
  FcConfigSubstitute(config, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  FcPattern* m = FcFontMatch(config, p, &result);
  int index = -1;
  FcChar8* family = nullptr;
  if (m && FcPatternGetString(m, FC_FAMILY, 0, &family) == FcResultMatch)
    if (auto name = Utf8ToSjis(reinterpret_cast<const char*>(family))) index = IndexOf(c, *name);
  if (m) FcPatternDestroy(m);
  return index;
}

}  // namespace

FontCatalogue::~FontCatalogue() {
  if (config) FcConfigDestroy(static_cast<FcConfig*>(config));
}

const FontCatalogue& Fonts() {
  static std::once_flag once;
  static FontCatalogue cat;
  std::call_once(once, [] { Build(&cat); });
  return cat;
}

int ResolveFontName(std::string_view cp932_name) {
  const FontCatalogue& c = Fonts();
  if (int i = IndexOf(c, cp932_name); i >= 0) return i;
  if (!c.config || cp932_name.empty()) return -1;
  auto utf8 = SjisToUtf8(cp932_name);
  if (!utf8) return -1;
  // An alias puts installed families before the name it stands for; an unknown name stays
  // first, and fontconfig's fallback for it does not count as the name being present.
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8->c_str()));
  FcConfigSubstitute(static_cast<FcConfig*>(c.config), p, FcMatchPattern);
  int index = -1;
  FcChar8* family = nullptr;
  for (int k = 0; FcPatternGetString(p, FC_FAMILY, k, &family) == FcResultMatch; ++k) {
    if (*utf8 == reinterpret_cast<const char*>(family)) break;
    if (auto name = Utf8ToSjis(reinterpret_cast<const char*>(family))) {
      index = IndexOf(c, *name);
      if (index >= 0) break;
    }
  }
  FcPatternDestroy(p);
  return index;
}

int DefaultFontIndex() {
  int found = ChooseClassicFont(ResolveFontName);
  if (found >= 0) return found;
  const FontCatalogue& c = Fonts();
  if (c.config) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>("monospace:lang=ja"));
    if (p) {
      found = MatchPattern(c, p);
      FcPatternDestroy(p);
    }
  }
  return found >= 0 ? found : 0;
}

}  // namespace vt
