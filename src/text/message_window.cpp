// The text window's queue: characters and control codes with the style captured when they
// were queued, and clearing it once a message has been shown.
#include "text/message_window.h"

#include <algorithm>
#include <cstring>

#include "common/sjis.h"

namespace vt {
namespace {

MessageCodeStyle CurrentStyle(const MessageState& m, int32_t delay) {
  MessageCodeStyle s;
  s.colour1 = m.colour1;
  s.colour2 = m.colour2;
  s.size = int16_t(std::clamp(m.size, 0, 32767));
  s.height = int16_t(std::clamp(m.height, 0, 32767));
  // A delay is kept in 16 bits with each code; longer (or negative) ones are held at the ends.
  s.delay = int16_t(std::clamp(delay, 0, 32767));
  s.bold = int8_t(m.bold);
  return s;
}

void Append(MessageState& m, char code, int32_t delay) {
  m.styles[size_t(m.code_count)] = CurrentStyle(m, delay);
  m.codes[size_t(m.code_count++)] = code;
}

}  // namespace

void SetMessageWordWrap(MessageState& m, bool on) { m.word_wrap = on ? 1 : 0; }

bool MessageWordWrap(const MessageState& m) { return m.word_wrap != 0; }

void SetMessageLineGap(MessageState& m, int64_t gap) { m.line_gap = int16_t(std::clamp<int64_t>(gap, 0, 256)); }

void ResetMessageState(MessageState& m) {
  m = MessageState{};
  m.finished = 1;
  ClearMessageQueue(m);
}

bool QueueMessageText(MessageState& m, std::string_view t) {
  // Count first, so that a text that does not fit leaves the queue as it was.
  int32_t chars = 0;
  for (size_t i = 0; i < t.size(); ++chars) i += IsSjisLead(uint8_t(t[i])) && i + 1 < t.size() ? 2 : 1;
  // Both buffers keep a terminating zero.
  if (m.text_length + int64_t(t.size()) > kMessageBufferSize - 1 ||
      m.code_count + int64_t(chars) > kMessageBufferSize - 1)
    return false;
  for (size_t i = 0; i < t.size();) {
    const bool dbl = IsSjisLead(uint8_t(t[i])) && i + 1 < t.size();
    const int len = dbl ? 2 : 1;
    std::memcpy(m.text.data() + m.text_length, t.data() + i, size_t(len));
    m.text_length += len;
    Append(m, dbl ? kCodeDouble : kCodeSingle, dbl ? m.char_delay : m.char_delay / 2);
    i += size_t(len);
  }
  return true;
}

bool QueueMessageCode(MessageState& m, char code) {
  if (m.code_count >= kMessageBufferSize - 1) return false;
  Append(m, code, 0);
  return true;
}

void ClearMessageQueue(MessageState& m) {
  if (!m.finished) return;
  m.finished = 0;
  m.reset_timer = 1;
  m.text_length = m.text_pos = m.code_count = m.code_index = 0;
  std::fill(m.text.begin(), m.text.end(), 0);
  std::fill(m.codes.begin(), m.codes.end(), 0);
  std::fill(m.styles.begin(), m.styles.end(), MessageCodeStyle{});
}

}  // namespace vt
