// Rendering characters with FreeType into the one-bit glyph cell, measuring them, the cache of
// rendered cells, the font slots, and drawing text into layers.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "common/sjis.h"
#include "core/engine.h"
#include "text/font_catalogue.h"
#include "text/fonts.h"

namespace vt {

// FreeType's library and the faces opened so far, and the cells already rendered.
struct FontRenderer {
  FT_Library library = nullptr;
  std::unordered_map<int, FT_Face> faces;  // by font index; null: the file could not be opened
  // Everything that decides a cell: font, character, size, height, bold, anti-aliasing.
  std::unordered_map<uint64_t, std::shared_ptr<const GlyphCell>> cache;
  bool cache_enabled = true;

  ~FontRenderer() {
    for (auto& [i, f] : faces)
      if (f) FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

// The cache never grows past this many cells (about 30 MB at the largest sizes, far less at
// text sizes); when full it starts again.
constexpr size_t kMaxCachedCells = 4096;

FT_Face FaceFor(FontRenderer& r, int font) {
  auto it = r.faces.find(font);
  if (it != r.faces.end()) return it->second;
  FT_Face face = nullptr;
  const FontCatalogue& c = Fonts();
  if (!r.library && FT_Init_FreeType(&r.library) != 0) r.library = nullptr;
  if (r.library && font >= 0 && size_t(font) < c.faces.size()) {
    const FontFace& f = c.faces[size_t(font)];
    if (FT_New_Face(r.library, f.file.c_str(), f.index, &face) != 0) face = nullptr;
  }
  r.faces[font] = face;
  return face;
}

// Draws the character's outline into the cell with its top at the cell's top (the pen at the
// font's ascent) and its origin at the left edge, as a text output at (0, 0) would.
void RasteriseInto(GlyphCell& cell, FT_Face face, char32_t cp, int32_t pixel_height, bool bold) {
  if (!face || cp == 0 || pixel_height <= 0) return;
  FT_Size_RequestRec req{};
  req.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;  // ascent + descent = the requested height
  req.height = FT_Long(pixel_height) * 64;
  if (FT_Request_Size(face, &req) != 0) return;
  const FT_UInt gi = FT_Get_Char_Index(face, FT_ULong(cp));
  if (gi == 0) return;
  if (FT_Load_Glyph(face, gi, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0) return;
  FT_GlyphSlot slot = face->glyph;
  if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
    FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(64, FT_Pos(pixel_height) * 64 / 24));
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO) return;
  const int32_t ascent = int32_t((face->size->metrics.ascender + 63) / 64);
  const int32_t left = slot->bitmap_left, top = ascent - slot->bitmap_top;
  const int32_t rb = cell.row_bytes();
  for (int32_t row = 0; row < int32_t(bm.rows); ++row) {
    const int32_t cy = top + row;
    if (cy < 0 || cy >= cell.edge) continue;
    const uint8_t* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
    uint8_t* dst = cell.bits.data() + size_t(cy) * size_t(rb);
    for (int32_t col = 0; col < int32_t(bm.width); ++col) {
      const int32_t cx = left + col;
      if (cx < 0 || cx >= cell.edge) continue;
      if ((src[col >> 3] >> (7 - (col & 7))) & 1) dst[cx >> 3] &= uint8_t(~(0x80u >> (cx & 7)));
    }
  }
}

// The advance and height of a rendered cell. Proportional fonts are measured from the ink;
// fixed-pitch ones take half the size for a single-byte character and the size for a double.
void Measure(GlyphCell& cell, bool proportional, bool double_byte, int32_t s, int32_t h) {
  if (!proportional) {
    cell.advance = double_byte ? s : s / 2;
    cell.height = h;
    return;
  }
  int32_t right = 0, bottom = 0;
  bool seen = false;
  const int32_t rb = cell.row_bytes();
  for (int32_t y = 0; y < cell.edge; ++y) {
    const uint8_t* row = cell.bits.data() + size_t(y) * size_t(rb);
    for (int32_t b = 0; b < rb; ++b) {
      const uint8_t ink = uint8_t(~row[b]);
      if (!ink) continue;
      if (!seen) {
        seen = true;
        bottom = cell.edge - y;
      }
      // The rightmost ink bit of this byte is its lowest set bit of the inverted byte.
      int last = 7;
      while (!((ink >> (7 - last)) & 1)) --last;
      right = std::max(right, b * 8 + last);
    }
  }
  if (cell.antialias) {
    cell.advance = std::min(s, right / 4 + 4);
    cell.height = std::min(h, bottom / 4 + 4);
  } else {
    // At the plain height the ink extent already is the extent at the size.
    cell.advance = std::min(s, right + 4);
    cell.height = std::min(h, bottom + 4);
  }
}

FontRenderer& RendererOf(Engine& e) {
  if (!e.text.fonts.renderer) e.text.fonts.renderer = std::make_unique<FontRenderer>();
  return *e.text.fonts.renderer;
}

}  // namespace

FontState::FontState() = default;
FontState::~FontState() = default;

// The slots start on the default font without naming it: resolving it needs the font catalogue,
// which is built when a slot is first used (text drawn, a font chosen), so a game that never
// shows text never scans the system's fonts.
constexpr int32_t kDefaultFontPending = INT32_MIN;

void StartFonts(Engine& e) {
  FontState& f = e.text.fonts;
  if (f.ready) return;
  f.ready = true;
  for (FontSlot& s : f.slots) {
    s = FontSlot{};
    s.font = kDefaultFontPending;
  }
  f.current = 0;
}

namespace {

// The font list, from the catalogue on first use.
const std::vector<FontEntry>& FontList(Engine& e) {
  FontState& f = e.text.fonts;
  if (!f.list) f.list = &Fonts().entries;
  return *f.list;
}

}  // namespace

FontSlot& CurrentFontSlot(Engine& e) {
  StartFonts(e);
  FontSlot& s = e.text.fonts.slots[e.text.fonts.current];
  if (s.font == kDefaultFontPending) {
    FontList(e);
    s.font = DefaultFontIndex();
  }
  return s;
}

void SelectFontSlot(Engine& e, int slot) {
  if (slot >= 0 && slot < kFontSlotCount) e.text.fonts.current = slot;
}

int FontCount(Engine& e) {
  StartFonts(e);
  return int(FontList(e).size());
}

bool SetSlotFontByIndex(Engine& e, int index) {
  if (index < 0 || index >= FontCount(e)) return false;
  CurrentFontSlot(e).font = index;
  return true;
}

bool SetSlotFontByName(Engine& e, std::string_view name) {
  StartFonts(e);
  const int index = ResolveFontName(name);
  if (index < 0) return false;
  CurrentFontSlot(e).font = index;
  return true;
}

std::string_view FontName(Engine& e, int index) {
  if (index < 0 || index >= FontCount(e)) return {};
  return (*e.text.fonts.list)[size_t(index)].name;
}

std::string_view SlotFontName(Engine& e) { return FontName(e, CurrentFontSlot(e).font); }

bool SlotFontIsProportional(Engine& e) {
  const int f = CurrentFontSlot(e).font;
  if (f < 0 || f >= FontCount(e)) return false;
  return (*e.text.fonts.list)[size_t(f)].proportional == 1;
}

SjisChar FirstSjisChar(std::string_view text) {
  if (text.empty()) return {};
  const uint8_t lead = uint8_t(text[0]);
  if (IsSjisLead(lead) && text.size() >= 2) return {uint16_t(lead * 256 + uint8_t(text[1])), 2};
  return {lead, 1};
}

void SetGlyphCacheEnabled(Engine& e, bool enabled) {
  FontRenderer& r = RendererOf(e);
  r.cache_enabled = enabled;
  if (!enabled) r.cache.clear();
}

GlyphMetrics RenderGlyph(Engine& e, uint16_t code, int32_t s, int32_t h, bool bold,
                         bool antialias) {
  FontState& fs = e.text.fonts;
  const int font = CurrentFontSlot(e).font;
  s = std::clamp<int32_t>(s, 0, kMaxGlyphSize);
  h = std::clamp<int32_t>(h, 0, kMaxGlyphSize);
  FontRenderer& r = RendererOf(e);
  const uint64_t key = (uint64_t(uint32_t(font)) << 40) | (uint64_t(code) << 24) |
                       (uint64_t(s) << 14) | (uint64_t(h) << 4) | (bold ? 2u : 0u) |
                       (antialias ? 1u : 0u);
  if (r.cache_enabled) {
    if (auto it = r.cache.find(key); it != r.cache.end()) {
      fs.cell = it->second;
      return {fs.cell->advance, fs.cell->height};
    }
  }
  auto cell = std::make_shared<GlyphCell>();
  cell->edge = CellSize(s);
  cell->antialias = antialias;
  cell->bits.assign(size_t(cell->edge) * size_t(cell->row_bytes()), 0xFF);
  RasteriseInto(*cell, FaceFor(r, font), Cp932ToCodePoint(code), antialias ? 4 * h : h, bold);
  Measure(*cell, SlotFontIsProportional(e), code > 0xFF, s, h);
  fs.cell = cell;
  if (r.cache_enabled) {
    if (r.cache.size() >= kMaxCachedCells) r.cache.clear();
    r.cache.emplace(key, cell);
  }
  return {cell->advance, cell->height};
}

void DrawGlyph(Engine& e, LayerNode* layer, int32_t s, int32_t h, int32_t colour1,
               int32_t colour2, int32_t x, int32_t y, bool blend) {
  const FontState& fs = e.text.fonts;
  if (!layer || !layer->record || !fs.cell) return;
  LayerRecord& rec = *layer->record;
  if (!rec.pixels) return;
  if (DrawGlyphCell(*fs.cell, {rec.pixels.bytes(), rec.width, rec.height}, s, h, colour1, colour2,
                    x, y, blend)) {
    rec.has_alpha = 1;
    MarkDirty(layer);
  }
}

namespace {

template <typename DrawOnce>
int32_t DrawWithThickness(Engine& e, uint16_t code, TextStyle st, int32_t x, int32_t y,
                          DrawOnce draw) {
  st.size = std::clamp<int32_t>(st.size, 0, kMaxGlyphSize);
  st.height = std::clamp<int32_t>(st.height, 0, kMaxGlyphSize);
  const GlyphMetrics m = RenderGlyph(e, code, st.size, st.height, st.bold, st.antialias);
  const int32_t t = st.thickness;
  if (t > 0) {
    const int32_t dx[9] = {t, t, t, 0, 0, 0, -t, -t, -t};
    const int32_t dy[9] = {-t, 0, t, -t, 0, t, -t, 0, t};
    for (int k = 0; k < 9; ++k) draw(x + dx[k], y + dy[k]);
  } else {
    draw(x, y);
  }
  return m.advance;
}

}  // namespace

int32_t DrawText(Engine& e, LayerNode* layer, uint16_t code, const TextStyle& st, int32_t x,
                 int32_t y) {
  const int32_t s = std::clamp<int32_t>(st.size, 0, kMaxGlyphSize);
  const int32_t h = std::clamp<int32_t>(st.height, 0, kMaxGlyphSize);
  return DrawWithThickness(e, code, st, x, y, [&](int32_t px, int32_t py) {
    DrawGlyph(e, layer, s, h, st.colour1, st.colour2, px, py, st.blend);
  });
}

int32_t DrawTextInto(Engine& e, PixelTarget target, uint16_t code, const TextStyle& st,
                     int32_t x, int32_t y) {
  const int32_t s = std::clamp<int32_t>(st.size, 0, kMaxGlyphSize);
  const int32_t h = std::clamp<int32_t>(st.height, 0, kMaxGlyphSize);
  return DrawWithThickness(e, code, st, x, y, [&](int32_t px, int32_t py) {
    if (e.text.fonts.cell)
      DrawGlyphCell(*e.text.fonts.cell, target, s, h, st.colour1, st.colour2, px, py, st.blend);
  });
}

}  // namespace vt
