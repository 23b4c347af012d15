// Fonts and glyphs for the rest of the engine: the font list, the eight font slots, rendering
// one character into the glyph cell and drawing it into a layer. The layer text commands and
// the text window draw through DrawText.
#pragma once
#include <cstdint>
#include <string_view>

#include "graphics/layer_tree.h"
#include "text/glyph.h"
#include "text/text_state.h"

namespace vt {

struct Engine;

// Gives the slots their defaults (the default font is resolved, and the process's font list
// built, when a slot is first used). Safe to call again; it does nothing then.
void StartFonts(Engine& e);

// Slot accessors of the text commands. Index arguments count from 0.
void SelectFontSlot(Engine& e, int slot);        // 0 ... 7; others are ignored
bool SetSlotFontByIndex(Engine& e, int index);   // false when index is not in the list
bool SetSlotFontByName(Engine& e, std::string_view cp932_name);  // false when unknown
int FontCount(Engine& e);
std::string_view FontName(Engine& e, int index);  // "" outside the list
std::string_view SlotFontName(Engine& e);
bool SlotFontIsProportional(Engine& e);
FontSlot& CurrentFontSlot(Engine& e);

// The character at the start of `text` packed as one code (a lead and trail byte as
// lead * 256 + trail), and its byte length (0 for an empty text; a lead byte without its trail
// is taken alone).
struct SjisChar {
  uint16_t code = 0;
  int length = 0;
};
SjisChar FirstSjisChar(std::string_view text);

struct GlyphMetrics {
  int32_t advance = 0, height = 0;
};

// Renders one character with the current slot's font into the glyph cell (four times the
// height when anti-aliased) and measures it. Sizes are kept within 0 ... 256. A character the
// font cannot show (or that does not convert) renders as an empty cell.
GlyphMetrics RenderGlyph(Engine& e, uint16_t code, int32_t s, int32_t h, bool bold,
                         bool antialias);

// Draws the last rendered cell into a layer as an s x h box at (x, y); dropped whole when the
// box crosses the layer's edge. Marks the layer as carrying alpha and dirty when drawn.
void DrawGlyph(Engine& e, LayerNode* layer, int32_t s, int32_t h, int32_t colour1,
               int32_t colour2, int32_t x, int32_t y, bool blend);

// Everything that decides how DrawText draws a character.
struct TextStyle {
  int32_t size = 20, height = 20;
  int32_t colour1 = 0xFFFFFF, colour2 = -1;  // 0xRRGGBB; colour2 -1 is colour1
  bool bold = false, antialias = true, blend = false;
  int32_t thickness = 0;  // > 0: drawn at the nine offsets of a square of this half side
};

// Renders and draws one character (with the current slot's font) and returns its advance.
int32_t DrawText(Engine& e, LayerNode* layer, uint16_t code, const TextStyle& style, int32_t x,
                 int32_t y);
// The same into a bare pixel buffer (no layer marking).
int32_t DrawTextInto(Engine& e, PixelTarget target, uint16_t code, const TextStyle& style,
                     int32_t x, int32_t y);

// The rendered-cell cache: on by default; tests and benchmarks may turn it off.
void SetGlyphCacheEnabled(Engine& e, bool enabled);

}  // namespace vt
