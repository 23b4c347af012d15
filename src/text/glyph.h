// The one-bit glyph cell and what is computed from it without any font: the cell sizes, the
// coverage tables of anti-aliased drawing, and drawing a rendered cell into a BGRA pixel buffer
// (vertical two-colour gradient, blended over the pixels or overwriting them).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace vt {

// Edge of the square glyph cell for a nominal size s (0 ... 256): 32 * (s / 8) + 64. It is at
// least four times half the size, so the two output pixels of every cell byte stay inside it.
constexpr int32_t CellSize(int32_t s) { return 32 * (s / 8) + 64; }
constexpr int32_t kMaxGlyphSize = 256;

// Ink samples (0 bits) of one cell byte: bits 0-3 counted in the low byte (the right output
// pixel of an anti-aliased pair), bits 4-7 in the high byte (the left one).
constexpr std::array<uint16_t, 256> MakeNibbleZeroCount() {
  std::array<uint16_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    int lo = 0, hi = 0;
    for (int k = 0; k < 4; ++k) lo += ((b >> k) & 1) == 0;
    for (int k = 4; k < 8; ++k) hi += ((b >> k) & 1) == 0;
    t[size_t(b)] = uint16_t(lo + 256 * hi);
  }
  return t;
}
inline constexpr std::array<uint16_t, 256> kNibbleZeroCount = MakeNibbleZeroCount();

// Alpha of a pixel with k of its 16 samples inked (k = 16 is opaque; up to 31 for safety).
constexpr std::array<uint8_t, 32> MakeCoverageAlpha() {
  std::array<uint8_t, 32> t{};
  for (int k = 0; k < 32; ++k) t[size_t(k)] = uint8_t(k < 16 ? 16 * k : 255);
  return t;
}
inline constexpr std::array<uint8_t, 32> kCoverageAlpha = MakeCoverageAlpha();

// A rendered character: edge x edge bits, rows top-down of edge / 8 bytes, most significant bit
// first; 1 is paper, 0 is ink.
struct GlyphCell {
  int32_t edge = 0;
  std::vector<uint8_t> bits;
  bool antialias = false;  // rendered at four times the height
  int32_t advance = 0, height = 0;  // measured

  int32_t row_bytes() const { return edge / 8; }
  bool ink(int32_t x, int32_t y) const {
    return ((bits[size_t(y) * size_t(row_bytes()) + size_t(x / 8)] >> (7 - x % 8)) & 1) == 0;
  }
};

// A BGRA pixel buffer to draw into (rows top-down, width * 4 bytes each).
struct PixelTarget {
  uint8_t* bgra = nullptr;
  int32_t width = 0, height = 0;
};

// A solid box and a one-pixel outline in colour 0xRRGGBB (opaque), clipped to the target: the
// engine's own widgets (dialogs, menus) are drawn with these and glyphs.
void FillBox(PixelTarget t, int32_t x, int32_t y, int32_t width, int32_t height, int32_t rgb);
void FrameBox(PixelTarget t, int32_t x, int32_t y, int32_t width, int32_t height, int32_t rgb);

// The colour (0xRRGGBB) of output row r of an h-row glyph: colour1 at the top, colour2 at the
// bottom, each channel interpolated with integer division.
uint32_t GradientRowColour(int32_t colour1, int32_t colour2, int32_t r, int32_t h);

// Draws `cell` as an s x h box at (x, y): anti-aliased (4 x 4 samples per pixel) when the cell
// was rendered so, else one sample per pixel. colour2 -1 means colour1. A box that would cross
// the target's edge is not drawn at all (false); true when drawn.
bool DrawGlyphCell(const GlyphCell& cell, PixelTarget target, int32_t s, int32_t h,
                   int32_t colour1, int32_t colour2, int32_t x, int32_t y, bool blend);

}  // namespace vt
