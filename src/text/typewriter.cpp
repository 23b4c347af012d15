// The typewriter: draws queued characters when their delay has passed on the engine clock,
// with the Japanese line-breaking rules (small kana and closing marks never start a line,
// opening brackets never end one), and the wait hook of threads waiting for the window.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "graphics/layer_tree.h"
#include "input/input_state.h"
#include "text/fonts.h"
#include "text/message_window.h"
#include "vm/script_thread.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

uint16_t CodeOf(const char* utf8) {
  const std::string s = Utf8ToSjisLossy(utf8);
  return s.size() == 2 ? uint16_t(uint8_t(s[0]) * 256 + uint8_t(s[1])) : 0;
}

struct BreakChars {
  uint16_t no_line_start[23];  // small kana and closing marks: kept at the end of the line
  uint16_t opening[3];         // opening brackets: moved to the next line
  uint16_t exclamation, question;
};

const BreakChars& Chars() {
  static const BreakChars c = [] {
    BreakChars b{};
    const char* const closing[23] = {"ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "ゃ", "ゅ", "ょ", "っ", "ァ", "ィ", "ゥ",
                                     "ェ", "ォ", "ャ", "ュ", "ョ", "ッ", "。", "、", "」", "』", "）"};
    for (int i = 0; i < 23; ++i) b.no_line_start[i] = CodeOf(closing[i]);
    const char* const opening[3] = {"「", "『", "（"};
    for (int i = 0; i < 3; ++i) b.opening[i] = CodeOf(opening[i]);
    b.exclamation = CodeOf("！");
    b.question = CodeOf("？");
    return b;
  }();
  return c;
}

bool Contains(const uint16_t* set, int n, uint16_t code) { return std::find(set, set + n, code) != set + n; }

// The character of a '1' or '2' code at text position `pos`, or 0 when the text does not hold it.
uint16_t CharAt(const MessageState& m, int32_t pos, char code) {
  const int len = code == kCodeDouble ? 2 : 1;
  if (pos < 0 || pos + len > m.text_length) return 0;
  const uint8_t a = uint8_t(m.text[size_t(pos)]);
  return len == 2 ? uint16_t(a * 256 + uint8_t(m.text[size_t(pos) + 1])) : a;
}

TextStyle StyleOf(const MessageState& m, const MessageCodeStyle& s) {
  TextStyle t;
  t.size = s.size;
  t.height = s.height;
  t.colour1 = s.colour1;
  t.colour2 = s.colour2;
  t.bold = s.bold != 0;
  t.antialias = m.antialias != 0;
  t.blend = m.blend != 0;
  t.thickness = 0;
  return t;
}

// Draws the character of code `index` at the pen and moves the pen past it.
void DrawAtPen(Engine& e, MessageState& m, int32_t index, int32_t pos) {
  const char code = m.codes[size_t(index)];
  const uint16_t ch = CharAt(m, pos, code);
  if (m.layer) m.x += DrawText(e, m.layer, ch, StyleOf(m, m.styles[size_t(index)]), m.x, m.y);
  m.text_pos = pos + (code == kCodeDouble ? 2 : 1);
}

// The window has no room for another line: nothing more of this text is drawn.
bool WindowFull(MessageState& m) {
  m.text_pos = m.text_length;
  return true;
}

// Word wrap: true when the current code starts a run of single-byte letters (after a space)
// whose last letter would not fit between the pen and the right edge. A word longer than a whole line is
// left to break where it must.
bool WordCrossesEdge(Engine& e, const MessageState& m, int32_t W) {
  const int32_t i = m.code_index;
  if (i == 0 || m.codes[size_t(i) - 1] != kCodeSingle || CharAt(m, m.text_pos - 1, kCodeSingle) != ' ')
    return false;
  // The pen before the word's last letter, which must pass the same edge test every letter does
  // (room for two full-width boxes after the pen, see BreakLine).
  int32_t width = 0, last = 0, box = 0;
  for (int32_t j = i, pos = m.text_pos; j < m.code_count && m.codes[size_t(j)] == kCodeSingle; ++j, ++pos) {
    const uint16_t c = CharAt(m, pos, kCodeSingle);
    if (c == 0 || c == ' ') break;
    const MessageCodeStyle& st = m.styles[size_t(j)];
    last = RenderGlyph(e, c, st.size, st.height, st.bold != 0, m.antialias != 0).advance;
    width += last;
    box = st.size;
  }
  return m.x + 2 + (width - last) + 2 * box >= W && width + 2 + 2 * box < W;
}

// Decides where the character of the current code goes; true when it has been dealt with here
// (drawn, or not to be drawn), false when the caller draws it at the pen.
bool BreakLine(Engine& e, MessageState& m, int32_t W, int32_t H) {
  const int32_t i = m.code_index;
  const MessageCodeStyle& st = m.styles[size_t(i)];
  const int32_t w = st.size, h = st.height;
  const int32_t next_h = i + 1 < m.code_count ? m.styles[size_t(i) + 1].height : 0;
  const bool dbl = m.codes[size_t(i)] == kCodeDouble;
  const uint16_t ch = CharAt(m, m.text_pos, m.codes[size_t(i)]);
  auto wrap = [&] {
    m.x = 0;
    m.y += h + m.line_gap;
    return m.y + next_h + 2 >= H ? WindowFull(m) : false;
  };
  if (m.y + next_h + 2 >= H) return WindowFull(m);
  if (!dbl && MessageWordWrap(m) && m.x > 0 && ch != ' ' && WordCrossesEdge(e, m, W)) return wrap();
  if (m.x + 2 + w >= W) return wrap();
  if (m.x + 2 + 2 * w < W) {
    if (!dbl || m.x + 2 + 4 * w < W) return false;
    const BreakChars& c = Chars();
    // "！？" stays together at the end of a line.
    if (ch == c.exclamation && i + 1 < m.code_count && m.codes[size_t(i) + 1] == kCodeDouble &&
        CharAt(m, m.text_pos + 2, kCodeDouble) == c.question) {
      DrawAtPen(e, m, i, m.text_pos);
      DrawAtPen(e, m, i + 1, m.text_pos);
      m.code_index += 1;  // the caller steps past the first code, this passes the second
      return true;
    }
    if (Contains(c.opening, 3, ch)) return wrap();
    return false;
  }
  // Room for one more character: only one that may not start a line is drawn here.
  if (dbl && Contains(Chars().no_line_start, 23, ch)) {
    DrawAtPen(e, m, i, m.text_pos);
    return true;
  }
  return wrap();
}

bool InputActive(const Engine& e, int k) {
  const int slot = e.text.message.inputs[k];
  if (slot == kNoInput) return false;
  const int64_t c = KeyCounter(e.input.keys, slot);
  return k < 4 ? c == 1 : c > 0;  // advance on the frame it went down; skip while held
}

void LeaveClickWait(MessageState& m) {
  m.reset_timer = 1;
  m.click_wait = 0;
  m.code_index += 1;
}

}  // namespace

void TypewriterStep(Engine& e) {
  MessageState& m = e.text.message;
  LayerNode* L = m.layer && m.layer->record ? m.layer : nullptr;
  if (m.layer && !L) m.layer = nullptr;
  // Without a bound layer the queue still runs its timing and click waits, drawing nothing, so
  // a thread never waits for a window that cannot show anything.
  const int32_t W = L ? L->record->width : 0, H = L ? L->record->height : 0;
  const uint32_t now = e.host->clock().NowMs();
  while (m.code_index < m.code_count) {
    if (m.reset_timer) {
      m.reset_timer = 0;
      m.clock = now;
    }
    const int32_t i = m.code_index;
    const char code = m.codes[size_t(i)];
    bool touched = false;
    switch (code) {
      case kCodeSingle:
      case kCodeDouble: {
        if (!m.skip_mode && m.text_pos != 0) {
          const uint32_t due = m.clock + uint32_t(m.styles[size_t(i)].delay);
          if (int32_t(now - due) < 0) return;
          m.clock = due;  // by the delay, not to now: a stall is caught up at once
        }
        const int len = code == kCodeDouble ? 2 : 1;
        if (m.text_pos + len > m.text_length) break;  // past a full window: nothing to draw
        if (!L) {
          m.text_pos += len;
          break;
        }
        if (!BreakLine(e, m, W, H)) DrawAtPen(e, m, i, m.text_pos);
        touched = true;
        break;
      }
      case kCodeClickWait:
        m.click_wait = 1;
        m.skip_mode = 0;
        return;
      case kCodeEnd:
        break;
      case kCodePageClear:
      case kCodePageClearSoft:
        if (L && L->record->pixels)
          std::memset(L->record->pixels.bytes(), 0, L->record->pixels.size);
        m.x = m.y = 0;
        touched = L != nullptr;
        break;
      case kCodeNewLine:
      case kCodeNewLineSoft:
        m.x = 0;
        m.y += m.styles[size_t(i)].height + m.line_gap;
        break;
      default:
        ReportError(e, kErrBadMessageCode, true);
        m.code_index = m.code_count;  // the queue cannot be trusted any further
        return;
    }
    m.code_index += 1;
    if (touched && L) MarkDirty(L);
  }
  m.skip_mode = 0;
}

void MessageWaitHook(Engine& e, ScriptThread& t) {
  MessageState& m = e.text.message;
  bool finished = true;
  if (m.window_on == 1) {
    bool skip = false, any = false;
    for (int k = 0; k < kMessageInputCount; ++k) {
      const bool a = InputActive(e, k);
      any |= a;
      if (k >= 4) skip |= a;
    }
    if (skip) {
      if (m.click_wait) LeaveClickWait(m);
      else m.skip_mode = 1;
    }
    TypewriterStep(e);
    if (m.code_count == 0) {
      finished = true;
    } else if (!any) {
      finished = m.code_index >= m.code_count;
    } else if (m.click_wait) {
      finished = false;
      LeaveClickWait(m);
    } else if (m.code_index < m.code_count) {
      finished = false;
      m.skip_mode = 1;
    }
    // Otherwise everything has been shown: a held skip key must not hold the thread back.
  }
  if (!finished) return;
  if (m.code_index > 0) m.finished = 1;
  ClearMessageQueue(m);
  t.input_wait = 0;
}

}  // namespace vt
