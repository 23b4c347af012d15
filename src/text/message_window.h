// The typing text window: queuing characters and control codes with the current style, the
// typewriter that draws them on the engine clock with Japanese line breaking, and the wait hook
// that holds a script thread until the reader has seen the message.
#pragma once
#include <cstdint>
#include <string_view>

#include "text/text_state.h"

namespace vt {

struct Engine;
struct ScriptThread;

// Queue codes.
constexpr char kCodeSingle = '1';     // a single-byte character
constexpr char kCodeDouble = '2';     // a double-byte character (two bytes in the text)
constexpr char kCodeClickWait = 'C';
constexpr char kCodePageClear = 'P', kCodePageClearSoft = 'p';
constexpr char kCodeNewLine = 'R', kCodeNewLineSoft = 'r';
constexpr char kCodeEnd = 'E';

// Resets the window to its start values (bound to no layer, an empty queue).
void ResetMessageState(MessageState& m);

// Word wrap of single-byte text (message_window word_wrap): off for a reset window and for one
// bound to a layer anew (message_window layer:), so an engine never inherits it.
void SetMessageWordWrap(MessageState& m, bool on);
bool MessageWordWrap(const MessageState& m);
// Pixels between lines (message_window line_gap), 0-256; 0 for a reset window.
void SetMessageLineGap(MessageState& m, int64_t gap);

// Appends the characters of a CP932 text with the current style and delay. False, with
// nothing appended, when the text buffer (or the code buffer) cannot take all of it.
bool QueueMessageText(MessageState& m, std::string_view cp932);
// Appends a control code with the current style; false when the queue is full.
bool QueueMessageCode(MessageState& m, char code);

// Empties the queue when `finished` is set (then clears it and restarts the character clock).
void ClearMessageQueue(MessageState& m);

// Draws every queued character whose time has come into the bound layer.
void TypewriterStep(Engine& e);

// Run for a thread that waits for the text window: types, honours the advance and skip inputs
// and clears the thread's wait when the message has been shown.
void MessageWaitHook(Engine& e, ScriptThread& t);

}  // namespace vt
