// The font list from fontconfig, the default font and our aliases, rendering into the glyph
// cell with its measurements, the cache, and DrawText with thickness.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "text/font_catalogue.h"
#include "text_fixture.h"
#include "platform/text_encoding.h"

namespace vt {
namespace {

using Fonts = TextEngine;

int IndexNamed(Engine& e, const char* utf8) {
  for (int i = 0; i < FontCount(e); ++i)
    if (FontName(e, i) == Utf8ToSjisLossy(utf8)) return i;
  return -1;
}

TEST_F(Fonts, ListHasTheJapaneseFamiliesWithPitchAndLanguage) {
  const int gothic = IndexNamed(e, "IPAGothic"), pgothic = IndexNamed(e, "IPAPGothic");
  ASSERT_GE(gothic, 0);
  ASSERT_GE(pgothic, 0);
  const auto& list = *e.text.fonts.list;
  EXPECT_EQ(list[size_t(gothic)].proportional, 0);  // dual width draws on a fixed pitch
  EXPECT_EQ(list[size_t(pgothic)].proportional, 1);
  EXPECT_EQ(list[size_t(gothic)].japanese, 0);
  const int latin = IndexNamed(e, "DejaVu Sans");
  if (latin >= 0) {
    EXPECT_EQ(list[size_t(latin)].japanese, 1);
  }
}

// The classic names resolve through our alias file to the installed Japanese families.
TEST_F(Fonts, ClassicNamesResolveThroughOurAliases) {
  // A slot's default font is resolved when the slot is first used.
  for (int slot : {0, 7}) {
    SelectFontSlot(e, slot);
    EXPECT_EQ(CurrentFontSlot(e).font, IndexNamed(e, "IPAGothic")) << slot;
  }
  SelectFontSlot(e, 0);
  EXPECT_EQ(ResolveFontName(Utf8ToSjisLossy("ＭＳ 明朝")), IndexNamed(e, "IPAMincho"));
  EXPECT_EQ(ResolveFontName(Utf8ToSjisLossy("ＭＳ Ｐゴシック")), IndexNamed(e, "IPAPGothic"));
  EXPECT_EQ(ResolveFontName("IPAMincho"), IndexNamed(e, "IPAMincho"));
}

// The classic names: the plain gothic wins when present; otherwise the last present of the
// others in their order, so the serif name after the proportional gothic one is chosen.
std::vector<std::string> g_installed;
int FakeResolve(std::string_view name) {
  for (size_t i = 0; i < g_installed.size(); ++i)
    if (Utf8ToSjisLossy(g_installed[i]) == name) return int(i);
  return -1;
}

TEST(DefaultFont, ClassicNameRule) {
  struct Case {
    std::vector<std::string> installed;
    int want;
  } cases[] = {
      {{"ＭＳ Ｐゴシック", "標準明朝", "ＭＳ ゴシック"}, 2},
      {{"ＭＳ Ｐゴシック", "標準明朝"}, 1},
      {{"標準明朝", "ＭＳ Ｐゴシック"}, 0},
      {{"ＭＳ 明朝", "標準ゴシック"}, 0},
      {{"Other"}, -1},
  };
  for (const Case& c : cases) {
    g_installed = c.installed;
    EXPECT_EQ(ChooseClassicFont(FakeResolve), c.want) << c.installed[0];
  }
}

TEST_F(Fonts, UnknownNameKeepsTheSlotsFont) {
  const int before = CurrentFontSlot(e).font;
  EXPECT_FALSE(SetSlotFontByName(e, "No Such Family 123"));
  EXPECT_FALSE(SetSlotFontByName(e, ""));
  EXPECT_EQ(CurrentFontSlot(e).font, before);
  EXPECT_FALSE(SetSlotFontByIndex(e, FontCount(e)));
  EXPECT_FALSE(SetSlotFontByIndex(e, -1));
  EXPECT_EQ(FontName(e, FontCount(e)), "");
}

// Anti-aliased 24 px: the cell is 160 square and the font is rendered 96 px high, so the ink of
// a full-width character spans far more than 24 rows of the cell.
TEST_F(Fonts, RenderedCellSizesAndFixedPitchMeasures) {
  const GlyphMetrics m = RenderGlyph(e, Sjis("漢"), 24, 24, false, true);
  const GlyphCell& c = *e.text.fonts.cell;
  EXPECT_EQ(c.edge, 160);
  EXPECT_TRUE(c.antialias);
  int top = -1, bottom = -1;
  for (int y = 0; y < c.edge; ++y)
    for (int x = 0; x < c.edge; ++x)
      if (c.ink(x, y)) {
        if (top < 0) top = y;
        bottom = y;
      }
  ASSERT_GE(top, 0);
  EXPECT_GT(bottom - top, 60);
  EXPECT_LT(bottom, 96 + 4);
  EXPECT_EQ(m.advance, 24);  // fixed pitch: the size for a double-byte character
  EXPECT_EQ(m.height, 24);
  EXPECT_EQ(RenderGlyph(e, 'A', 24, 24, false, true).advance, 12);  // half for a single byte
  const GlyphMetrics plain = RenderGlyph(e, 'A', 20, 22, false, false);
  EXPECT_EQ(e.text.fonts.cell->edge, CellSize(20));
  EXPECT_EQ(plain.height, 22);
}

// A proportional font is measured from its ink: narrow letters advance less than wide ones,
// and never more than the size.
TEST_F(Fonts, ProportionalMeasureFollowsTheInk) {
  ASSERT_TRUE(SetSlotFontByName(e, "IPAPGothic"));
  for (bool aa : {true, false}) {
    const GlyphMetrics i = RenderGlyph(e, 'i', 24, 24, false, aa);
    const GlyphMetrics w = RenderGlyph(e, 'W', 24, 24, false, aa);
    EXPECT_LT(i.advance, w.advance) << aa;
    EXPECT_LE(w.advance, 24);
    EXPECT_GE(i.advance, 4);
    EXPECT_LE(w.height, 24);
  }
  // No ink at all (a space) gives the smallest box.
  EXPECT_EQ(RenderGlyph(e, ' ', 24, 24, false, true).advance, 4);
}

TEST_F(Fonts, CharacterThatDoesNotConvertRendersEmpty) {
  // 0x85 0x40 is an unassigned CP932 code; 0x81 alone is a lead byte without its trail.
  for (uint16_t code : {uint16_t(0x8540), uint16_t(0x81), uint16_t(0)}) {
    const GlyphMetrics m = RenderGlyph(e, code, 24, 24, false, true);
    const GlyphCell& c = *e.text.fonts.cell;
    EXPECT_TRUE(std::all_of(c.bits.begin(), c.bits.end(), [](uint8_t b) { return b == 0xFF; })) << code;
    EXPECT_EQ(m.height, 24);
  }
  // Sizes outside 0 ... 256 are held at the ends rather than indexing past the tables.
  RenderGlyph(e, Sjis("あ"), 100000, -5, true, true);
  EXPECT_EQ(e.text.fonts.cell->edge, CellSize(256));
}

// The cache keeps cells by everything that decides them: results are the same with it off.
TEST_F(Fonts, CacheGivesTheSameCellsAsRendering) {
  struct Ask {
    const char* ch;
    int s, h;
    bool bold, aa;
  } asks[] = {{"あ", 24, 24, false, true}, {"あ", 24, 24, true, true}, {"あ", 24, 20, false, true},
              {"あ", 16, 16, false, false}, {"g", 24, 24, false, true}, {"漢", 32, 32, false, true}};
  std::vector<std::vector<uint8_t>> cached;
  for (int pass = 0; pass < 2; ++pass)
    for (const Ask& a : asks) {
      RenderGlyph(e, Sjis(a.ch), a.s, a.h, a.bold, a.aa);
      cached.push_back(e.text.fonts.cell->bits);
    }
  SetGlyphCacheEnabled(e, false);
  size_t k = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const Ask& a : asks) {
      RenderGlyph(e, Sjis(a.ch), a.s, a.h, a.bold, a.aa);
      EXPECT_EQ(e.text.fonts.cell->bits, cached[k++]) << a.ch << " " << a.s << " " << a.bold;
    }
  // Bold and regular differ, so the key must tell them apart.
  EXPECT_NE(cached[0], cached[1]);
}

// Thickness t draws the glyph at the nine offsets of a square; in overwrite mode the later
// boxes cover the earlier ones, in this order.
TEST_F(Fonts, ThicknessDrawsNineOffsetsInOrder) {
  MakeLayer(64, 48);
  TextStyle st;
  st.size = 24;
  st.height = 24;
  st.antialias = false;
  st.blend = false;
  st.colour1 = 0xFFFF00;
  st.thickness = 2;
  EXPECT_EQ(DrawText(e, layer, Sjis("あ"), st, 10, 10), 24);
  std::vector<uint8_t> want(size_t(64) * 48 * 4, 0);
  const int off[9][2] = {{2, -2}, {2, 0}, {2, 2}, {0, -2}, {0, 0}, {0, 2}, {-2, -2}, {-2, 0}, {-2, 2}};
  for (auto& o : off)
    DrawGlyphCell(*e.text.fonts.cell, {want.data(), 64, 48}, 24, 24, st.colour1, -1, 10 + o[0], 10 + o[1], false);
  EXPECT_EQ(std::memcmp(want.data(), layer->record->pixels.bytes(), want.size()), 0);
  EXPECT_EQ(layer->record->has_alpha, 1);
  // Near an edge only the offsets that fit are drawn; the advance is the same.
  EXPECT_EQ(DrawText(e, layer, Sjis("あ"), st, 64 - 25, 0), 24);
}

}  // namespace
}  // namespace vt
