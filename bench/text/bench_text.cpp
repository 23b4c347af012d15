// bench-text: anti-aliased 24 px glyphs drawn per second through DrawText into a layer, with
// the rendered-cell cache and without it, beside FreeType's own load and grey render of the
// same characters from the same face in the same run.
// Usage: bench-text [seconds per measurement, default 0.5]
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "core/engine.h"
#include "graphics/graphics.h"
#include "graphics/layer_tree.h"
#include "platform/headless/headless_host.h"
#include "text/font_catalogue.h"
#include "text/fonts.h"
#include "vm/script_paths.h"
#include "platform/text_encoding.h"

namespace {

using Clock = std::chrono::steady_clock;
// Minimum seconds each measurement keeps running; the command line can raise or lower it, but
// never below 0.05.
double g_budget = 0.5;

// Runs `pass` (drawing every character once) until the budget is spent; glyphs per second.
double GlyphsPerSecond(size_t glyphs_per_pass, const std::function<void()>& pass) {
  // An untimed first pass, so one-time costs such as filling the glyph cache stay out of the
  // figure.
  pass();
  size_t passes = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  // The do-while always times at least one pass, however small the budget.
  do {
    pass();
    ++passes;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < g_budget);
  // For example, 150 glyphs per pass and 2000 passes in 0.5 s give 600000 glyphs per second.
  return double(passes * glyphs_per_pass) / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vt;
  // A non-numeric argument reads as 0 and is raised to 0.05.
  if (argc > 1) g_budget = std::max(0.05, std::atof(argv[1]));
  const std::string sample = Utf8ToSjisLossy(
      "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした"
      "所でニャーニャー泣いていた事だけは記憶している。The quick brown fox jumps over the lazy dog.");
  std::vector<uint16_t> codes;
  // Splits the Shift JIS sample into one code per character, advancing by each character's byte
  // length.
  for (size_t i = 0; i < sample.size();) {
    const SjisChar c = FirstSjisChar(std::string_view(sample).substr(i));
    codes.push_back(c.code);
    i += size_t(c.length);
  }

  HeadlessHost host;
  host.dialogs().SetQuiet(true);
  Engine e(host);
  CreateLayerTree(e);
  StartFonts(e);
  LayerNode* layer = CreateNode(e, e.graphics.layers.root, "W0/text", NodeKind::Leaf, 1);
  LayerRecord* r = AttachNewRecord(layer);
  r->width = 1024;
  r->height = 512;
  // A 1024 by 512 layer, cleared before drawing.
  AllocatePixels(r->pixels, r->width, r->height);
  std::memset(r->pixels.bytes(), 0, r->pixels.size);

  TextStyle st;
  st.size = st.height = 24;
  st.antialias = true;
  st.blend = true;
  st.colour1 = 0xFFFFFF;
  st.colour2 = 0x8080FF;
  auto draw_all = [&] {
    int x = 0, y = 0;
    for (uint16_t c : codes) {
      x += DrawText(e, layer, c, st, x, y);
      // Wraps 30 px before the right edge; y wraps modulo 488, so after the row at 480 the next is
      // (480+24)%488 = 16 and every row stays inside the layer.
      if (x > 1024 - 30) {
        x = 0;
        y = (y + 24) % (512 - 24);
      }
    }
  };
  const double cached = GlyphsPerSecond(codes.size(), draw_all);
  // The second measurement runs with the cell cache off; it is switched back on afterwards.
  SetGlyphCacheEnabled(e, false);
  const double uncached = GlyphsPerSecond(codes.size(), draw_all);
  SetGlyphCacheEnabled(e, true);

  // FreeType alone: the same face, 24 px, each character loaded and rendered in grey.
  const FontCatalogue& cat = Fonts();
  // The face DrawText uses, so both sides render the same font.
  const int font = CurrentFontSlot(e).font;
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  // The index check runs before FT_New_Face, so an out-of-range slot never indexes the catalogue.
  if (FT_Init_FreeType(&lib) != 0 || size_t(font) >= cat.faces.size() ||
      FT_New_Face(lib, cat.faces[size_t(font)].file.c_str(), cat.faces[size_t(font)].index, &face) != 0) {
    std::fprintf(stderr, "bench-text: the font could not be opened\n");
    return 1;
  }
  FT_Set_Pixel_Sizes(face, 0, 24);
  std::vector<FT_ULong> cps;
  // FT_Load_Char takes Unicode code points, not Shift JIS codes.
  for (uint16_t c : codes) cps.push_back(Cp932ToCodePoint(c));
  volatile unsigned sink = 0;
  const double freetype = GlyphsPerSecond(cps.size(), [&] {
    for (FT_ULong cp : cps)
      if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0)
        sink = sink + face->glyph->bitmap.rows;
  });
  FT_Done_Face(face);
  FT_Done_FreeType(lib);

  std::printf("font: %s, %zu characters, 24 px, anti-aliased, blended\n",
              SjisToUtf8Lossy(FontName(e, font)).c_str(), codes.size());
  std::printf("drawtext cached:        %12.0f glyphs/s\n", cached);
  std::printf("drawtext uncached:      %12.0f glyphs/s\n", uncached);
  std::printf("freetype load+render:   %12.0f glyphs/s\n", freetype);
  // Above 1 means DrawText outpaces FreeType's load and render alone.
  std::printf("uncached/freetype ratio: %.2f\n", uncached / freetype);
  std::printf("drawtext/freetype ratio: %.2f\n", cached / freetype);
  return 0;
}
