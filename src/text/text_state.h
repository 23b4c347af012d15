// The text records the engine owns: the font list and the eight font slots with their glyph
// renderer, and the typing text window (its queue of characters and codes, pen and timing).
// The FreeType and fontconfig objects stay behind an opaque pointer so that this header, which
// every folder sees through the engine, carries no library type.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/name_tree.h"
#include "text/glyph.h"

namespace vt {

struct LayerRecord;
struct FontRenderer;  // FreeType faces and the rendered-cell cache (font_render.cpp)

// One family of the font list.
struct FontEntry {
  std::string name;          // CP932 family name
  uint8_t proportional = 1;  // 1 proportional, 0 fixed pitch
  uint8_t japanese = 1;      // 0 when the family covers Japanese, else 1
};

struct FontSlot {
  int32_t font = 0;  // index into the font list
  int32_t size = 20;
  int32_t height = 20;
  uint8_t bold = 0;
  uint8_t antialias = 1;
  uint8_t blend = 0;
  int32_t colour1 = 0xFFFFFF;
  int32_t colour2 = 0xFFFFFF;  // -1: same as colour1
};

constexpr int kFontSlotCount = 8;

struct FontState {
  FontState();
  ~FontState();
  FontState(const FontState&) = delete;
  FontState& operator=(const FontState&) = delete;

  bool ready = false;  // StartFonts ran
  const std::vector<FontEntry>* list = nullptr;  // the process-wide font list (never freed)
  FontSlot slots[kFontSlotCount];
  int current = 0;
  // The cell of the last RenderGlyph, with how it was rendered (DrawGlyph reads it).
  std::shared_ptr<const GlyphCell> cell;
  std::unique_ptr<FontRenderer> renderer;
};

// ---- The text window ------------------------------------------------------------------------

constexpr int kMessageBufferSize = 8192;
constexpr int kMessageInputCount = 8;  // four advance inputs, then four skip inputs

struct MessageCodeStyle {
  int32_t colour1 = 0, colour2 = 0;
  int16_t size = 0, height = 0, delay = 0;
  int8_t bold = 0;
};

struct MessageState {
  using LayerNodeT = TreeNode<LayerRecord>;
  LayerNodeT* layer = nullptr;  // the bound text layer (cleared when its node is destroyed)
  int32_t char_delay = 0;
  uint8_t end_line_break = 1, end_page_clear = 1, end_click_wait = 1;
  uint8_t window_on = 1;
  uint8_t word_wrap = 0;  // single-byte words move whole to the next line (off: break anywhere)
  int16_t line_gap = 0;   // pixels left empty below each line, so a line pitch need not stretch glyphs
  // Style of newly queued characters (slot 0's style).
  int32_t size = 20, height = 20;
  int32_t colour1 = 0xFFFFFF, colour2 = -1;
  uint8_t bold = 0, blend = 0, antialias = 1;
  uint8_t click_wait = 0;
  uint8_t finished = 0;
  uint8_t reset_timer = 1;
  uint8_t skip_mode = 0;
  int32_t x = 0, y = 0;
  uint32_t clock = 0;  // the character clock (host milliseconds)
  int32_t inputs[kMessageInputCount] = {1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023};
  // Queued character bytes and codes, each zero-terminated within its buffer.
  std::vector<char> text = std::vector<char>(kMessageBufferSize, 0);
  int32_t text_length = 0, text_pos = 0;
  std::vector<char> codes = std::vector<char>(kMessageBufferSize, 0);
  int32_t code_count = 0, code_index = 0;
  std::vector<MessageCodeStyle> styles = std::vector<MessageCodeStyle>(kMessageBufferSize);
};

// The queue's text and code buffers as the system texts that show them: reading gives the
// bytes up to the first zero; writing copies a text in (cut to fit with its zero) and leaves
// the counters and positions as they are. Inline so the system values can reach them through
// the engine record.
inline std::string_view MessageBufferText(const MessageState& m, bool codes) {
  const std::vector<char>& b = codes ? m.codes : m.text;
  return std::string_view(b.data(), strnlen(b.data(), b.size()));
}

inline void SetMessageBufferText(MessageState& m, bool codes, std::string_view text) {
  std::vector<char>& b = codes ? m.codes : m.text;
  const size_t n = std::min(text.size(), b.size() - 1);
  std::memcpy(b.data(), text.data(), n);
  b[n] = 0;
}

struct TextState {
  FontState fonts;
  MessageState message;
};

}  // namespace vt
