// The text window and font commands. Text is queued with the style of font slot 0 (mirrored in
// the message state); MESSAGE_END makes the thread wait until the text window has shown it.
#include "commands/message_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "graphics/layer_tree.h"
#include "text/fonts.h"
#include "text/message_window.h"
#include "vm/arithmetic.h"
#include "vm/command_args.h"
#include "vm/evaluator.h"
#include "vm/text_limit.h"
#include "vm/script_paths.h"
#include "vm/variables.h"

namespace vt {
namespace {

// Bounds passed to ApplyOperator: colours are 24-bit values, glyph sizes run from 0 to
// kMaxGlyphSize.
constexpr OperandBounds kColour24Bounds{0, 0xFFFFFF};
constexpr OperandBounds kGlyphSizeBounds{0, kMaxGlyphSize};
// Most characters MESSAGE_VALUE may queue, a double-byte character counting as one.
constexpr size_t kMaxValueChars = 1024;

// Turns the result of a queueing call into a command result: 0 on success, otherwise the
// message-too-long error is reported for the command and -1 returned.
int Queued(Engine& e, int command, bool ok) {
  if (ok) return 0;
  ReportScriptError(e, kErrMessageTooLong, true, {CommandName(e, command)});
  return -1;
}

// Stores a number or a text into the result argument's variable element.
int StoreNumber(Engine& e, int id, int64_t v) {
  VarRef out;
  if (!ArgVarRef(e, id, out)) return 0;
  return SetNumberElement(e, out.variable, out.element, v) == 0 ? 0 : -1;
}
int StoreText(Engine& e, int id, std::string_view v) {
  VarRef out;
  if (!ArgVarRef(e, id, out)) return 0;
  return StoreTextElement(e, out.variable, out.element, v.data(), v.size()) == 0 ? 0 : -1;
}

}  // namespace

int MessageTextCommand(Engine& e) {
  if (DecodeArguments(e, kCmdMessageText) != 0) return -1;
  return Queued(e, kCmdMessageText, QueueMessageText(e.text.message, ArgText(e, 0)));
}

// Formats the first argument as text: raw code is evaluated by its kind (real, text expressions
// into a buffer, anything else as an integer), a text argument is copied and a plain number is
// printed in decimal.
int MessageValueCommand(Engine& e) {
  if (DecodeArguments(e, kCmdMessageValue) != 0) return -1;
  const ArgSlot* a = FindArg(e, 0);
  if (!a) return 0;
  std::string text;
  if (a->value_kind == kArgRaw && a->raw) {
    char buf[kTextBufferSize] = {};
    switch (a->kind) {
      case kExprReal:
        // %f prints six decimals, so 1.5 becomes "1.500000".
        std::snprintf(buf, sizeof buf, "%f", EvaluateReal(e, a->raw, a->length));
        text = buf;
        break;
      case kExprTextInteger:
      case kExprTextReal: {
        // The evaluator's count is clamped to 0..kTextBufferSize before strnlen, which then stops
        // at the first terminator within that range.
        int32_t n = a->kind == kExprTextReal ? EvaluateTextReal(e, buf, a->raw, a->length)
                                             : EvaluateText(e, buf, a->raw, a->length);
        // Up to the terminator, cut as every text is (never inside a double-byte character).
        const size_t length = strnlen(buf, size_t(std::clamp<int32_t>(n, 0, kTextBufferSize)));
        text.assign(buf, KeptTextLength(buf, length));
        break;
      }
      default:
        text = std::to_string(EvaluateInteger(e, a->raw, a->length));
    }
  } else if (a->value_kind == kArgText && a->text) {
    text = a->text.get();
  } else {
    text = std::to_string(a->value);
  }
  // Once the quit flag is set, nothing is queued and the command returns -1.
  if (e.life.quit_flag) return -1;
  // Single-byte controls and half-width bytes outside printable ASCII show as spaces.
  size_t chars = 0;
  // A lead byte with a byte after it is one double-byte character and both bytes are kept; a lead
  // byte at the very end has no trail byte and goes through the single-byte check. For example
  // "A", one double-byte character and a tab count 3, and the tab becomes a space.
  for (size_t i = 0; i < text.size(); ++chars) {
    if (IsSjisLead(uint8_t(text[i])) && i + 1 < text.size()) {
      i += 2;
      continue;
    }
    const uint8_t c = uint8_t(text[i]);
    if (c < 32 || c > 126) text[i] = ' ';
    ++i;
  }
  // Checked after the replacement on the counted characters, so 1024 characters pass and 1025 are
  // an error.
  if (chars > kMaxValueChars) {
    ReportScriptError(e, kErrMessageValueTooLong, true, {CommandName(e, kCmdMessageValue)});
    return -1;
  }
  return Queued(e, kCmdMessageValue, QueueMessageText(e.text.message, text));
}

// Marks which message the current instruction is, queues the ending codes and sets the thread
// waiting; every path returns -1.
int MessageEndCommand(Engine& e) {
  VmState& vm = e.vm;
  ScriptThread* t = vm.current;
  if (!t) return -1;
  // The first eight bytes of the first argument record mark which message this was.
  const uint32_t i = vm.current_instruction;
  // Each count, pointer and index is checked before reading, so when any is missing the previous
  // mark stays.
  if (t->arg_counts && t->arg_records && i < t->instruction_count && t->arg_counts[i] >= 1 &&
      t->arg_records[i]) {
    // Copied as two 4-byte halves with memcpy, which needs no alignment of the record bytes.
    std::memcpy(&t->message_mark[0], t->arg_records[i], 4);
    std::memcpy(&t->message_mark[1], t->arg_records[i] + 4, 4);
  }
  MessageState& m = e.text.message;
  bool ok = true;
  if (m.window_on == 1 && m.text_length > 0 && !(m.layer && m.layer->record)) {
    // The message still runs its clicks and timing, but nothing can show it: said once.
    WarnOnce(e, "message_window:no_layer",
             "a message has no text window layer to be typed into, so it is not shown; bind one "
             "first with message_window layer: \"PATH\"");
  }
  // With the window on, the configured end codes go in this order: click wait, new line, page
  // clear; with it off the message counts as finished at once, but kCodeEnd is still queued.
  if (m.window_on == 1) {
    if (m.end_click_wait) ok &= QueueMessageCode(m, kCodeClickWait);
    if (m.end_line_break) ok &= QueueMessageCode(m, kCodeNewLine);
    if (m.end_page_clear) ok &= QueueMessageCode(m, kCodePageClear);
  } else {
    m.finished = 1;
  }
  // ok gathers every queueing result with &=, so one failure anywhere marks the whole ending as
  // failed.
  ok &= QueueMessageCode(m, kCodeEnd);
  if (!ok) {
    // The queue is full: nothing can be shown of it, so the wait ends with it.
    Queued(e, kCmdMessageEnd, false);
    m.finished = 1;
    ClearMessageQueue(m);
    return -1;
  }
  // Only a fully queued message sets the wait; the failure path above returns without it.
  t->input_wait = 1;
  return -1;
}

// Argument 0 rebinds the text window layer, 1 switches the window, 2 onward set the inputs, 10 the
// character delay, 11 to 16 queue or clear codes, and 17 to 21 set the ending codes and layout.
int MessageWindowCommand(Engine& e) {
  if (DecodeArguments(e, kCmdMessageWindow) != 0) return -1;
  MessageState& m = e.text.message;
  const char* name = CommandName(e, kCmdMessageWindow);
  if (ArgGiven(e, 0)) {
    std::string path;
    if (NormalizeLayerPath(e, path, ArgText(e, 0), e.graphics.current_layer_directory, false) < 0)
      return -1;
    // The old binding is released before the lookup, so a failed lookup leaves no layer bound.
    if (m.layer && m.layer->record) m.layer->record->is_bound = 0;
    m.layer = nullptr;
    LayerNode* node = FindNode(e, e.graphics.layers.root, path, kSelectLeaf);
    if (e.life.quit_flag) return -1;
    if (!node || !node->record) {
      ReportScriptError(e, kErrLayerNotFound, true, {name, path});
      return -1;
    }
    m.layer = node;
    node->record->is_bound = 1;
  }
  if (const ArgSlot* a = FindArg(e, 1)) m.window_on = uint8_t(a->value);
  for (int k = 0; k < kMessageInputCount; ++k)
    if (const ArgSlot* a = FindArg(e, 2 + k))
      m.inputs[k] = a->value == 0 ? 1023 : int32_t(std::clamp<int64_t>(a->value, 0, 1023));
  if (const ArgSlot* a = FindArg(e, 10))
    m.char_delay = int32_t(std::clamp<int64_t>(a->value, INT32_MIN, INT32_MAX));
  // Argument 15 queues a click wait; with the window on the command returns -1 here and the later
  // arguments of this call are not applied.
  if (ArgInt(e, 15) == 1) {
    if (!QueueMessageCode(m, kCodeClickWait)) return Queued(e, kCmdMessageWindow, false);
    if (m.window_on == 1) return -1;  // the turn ends at the click wait
  }
  // Arguments 11 to 14 map in order onto these codes, stopping at the first that fails to queue.
  static constexpr char kCodes[4] = {kCodeNewLine, kCodePageClear, kCodeNewLineSoft,
                                     kCodePageClearSoft};
  for (int k = 0; k < 4; ++k)
    if (ArgInt(e, 11 + k) == 1 && !QueueMessageCode(m, kCodes[k]))
      return Queued(e, kCmdMessageWindow, false);
  // Argument 16 marks the message finished and empties the queue, including any codes queued just
  // above.
  if (ArgInt(e, 16) == 1) {
    m.finished = 1;
    ClearMessageQueue(m);
  }
  if (const ArgSlot* a = FindArg(e, 17)) m.end_line_break = uint8_t(a->value);
  if (const ArgSlot* a = FindArg(e, 18)) m.end_page_clear = uint8_t(a->value);
  if (const ArgSlot* a = FindArg(e, 19)) m.end_click_wait = uint8_t(a->value);
  if (const ArgSlot* a = FindArg(e, 20)) SetMessageWordWrap(m, a->value != 0);
  if (const ArgSlot* a = FindArg(e, 21)) SetMessageLineGap(m, a->value);
  return 0;
}

int MessageQueryCommand(Engine& e) {
  if (DecodeArguments(e, kCmdMessageQuery) != 0) return -1;
  const MessageState& m = e.text.message;
  // Entry 0 is a placeholder so that the index matches the argument id; the first given id from 1
  // to 7 picks the value stored into argument 8.
  const int64_t values[8] = {0, m.window_on, m.x, m.y, m.click_wait, m.end_line_break,
                             m.end_page_clear, m.end_click_wait};
  for (int id = 1; id <= 7; ++id)
    if (ArgGiven(e, id)) return StoreNumber(e, 8, values[id]);
  return 0;
}

// Selects a font slot (argument 0, 0..kFontSlotCount-1), sets its font by 1-based number or by
// name, then its style fields. The selection goes back to slot 0 before returning, also after the
// errors that follow a selection.
int FontSettingsCommand(Engine& e) {
  if (DecodeArguments(e, kCmdFontSettings) != 0) return -1;
  StartFonts(e);
  MessageState& m = e.text.message;
  FontState& fs = e.text.fonts;
  const char* name = CommandName(e, kCmdFontSettings);
  if (const ArgSlot* a = FindArg(e, 0)) {
    if (a->value < 0 || a->value >= kFontSlotCount) {
      ReportScriptError(e, kErrArgumentOutOfRange, true,
                        {name, ArgumentName(e, kCmdFontSettings, 0), a->value, 0, kFontSlotCount - 1});
      return -1;
    }
    SelectFontSlot(e, int(a->value));
  }
  FontSlot& slot = CurrentFontSlot(e);
  // Taken after the selection, so only edits to slot 0 are also written to the message state.
  const bool mirrored = fs.current == 0;
  if (const ArgSlot* a = FindArg(e, 1)) {
    if (a->value <= 0) {
      ReportScriptError(e, kErrArgumentBelowMinimum, true,
                        {name, ArgumentName(e, kCmdFontSettings, 1), a->value, 1});
      fs.current = 0;
      return -1;
    }
    if (a->value > FontCount(e)) {
      ReportScriptError(e, kErrFontNumberTooLarge, true, {name, ArgumentName(e, kCmdFontSettings, 1)});
      fs.current = 0;
      return -1;
    }
    // The argument is 1-based and the slot is 0-based, so font 1 is stored as 0.
    slot.font = int32_t(a->value - 1);
  }
  // An unknown name keeps the slot's font.
  if (ArgGiven(e, 2)) SetSlotFontByName(e, ArgText(e, 2));
  // The operator applies to the message state's current value, not the slot's; the slot gets the
  // result clamped to 32 bits, and with slot 0 the message value follows it.
  auto apply = [&](int id, int32_t& message_value, int32_t& slot_value, const OperandBounds& b) {
    const ArgSlot* a = FindArg(e, id);
    if (!a) return;
    const int64_t v = ApplyOperator(uint8_t(a->extra), message_value, a->value, b);
    slot_value = int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    if (mirrored) message_value = slot_value;
  };
  // Widens 8-bit fields to run them through apply, then narrows the results back with uint8_t.
  auto apply8 = [&](int id, uint8_t& message_value, uint8_t& slot_value, const OperandBounds& b) {
    int32_t mv = message_value, sv = slot_value;
    apply(id, mv, sv, b);
    slot_value = uint8_t(sv);
    if (mirrored) message_value = uint8_t(mv);
  };
  if (const ArgSlot* a = FindArg(e, 3)) {
    slot.antialias = uint8_t(a->value);
    if (mirrored) m.antialias = slot.antialias;
  }
  apply(4, m.colour1, slot.colour1, kColour24Bounds);
  apply(5, m.colour2, slot.colour2, kColour24Bounds);
  apply8(6, m.blend, slot.blend, kFlagBounds);
  apply(7, m.size, slot.size, kGlyphSizeBounds);
  apply(8, m.height, slot.height, kGlyphSizeBounds);
  apply8(9, m.bold, slot.bold, kFlagBounds);
  fs.current = 0;
  return 0;
}

// The first given selector decides, and every answer goes to argument 16: ids 2 to 8 read the
// message state's style, 9 the font count, 10 gives 0, 12 and 13 the advance or height of the
// first character of argument 15, and 1 or 11 a font's name or pitch.
int FontQueryCommand(Engine& e) {
  if (DecodeArguments(e, kCmdFontQuery) != 0) return -1;
  StartFonts(e);
  const MessageState& m = e.text.message;
  const char* name = CommandName(e, kCmdFontQuery);
  constexpr int kResult = 16;
  const int64_t style[9] = {0, 0, m.antialias, m.colour1, m.colour2, m.blend, m.size, m.height, m.bold};
  for (int id = 2; id <= 8; ++id)
    if (ArgGiven(e, id)) return StoreNumber(e, kResult, style[id]);
  if (ArgInt(e, 9) == 1) return StoreNumber(e, kResult, FontCount(e));
  if (ArgGiven(e, 10)) return StoreNumber(e, kResult, 0);
  if (ArgGiven(e, 12) || ArgGiven(e, 13)) {
    const SjisChar c = FirstSjisChar(ArgText(e, 15));
    GlyphMetrics g;
    // The glyph is measured with the message state's size, height, bold and antialias, not the
    // current slot's.
    if (c.length > 0) g = RenderGlyph(e, c.code, m.size, m.height, m.bold != 0, m.antialias != 0);
    return StoreNumber(e, kResult, ArgGiven(e, 12) ? g.advance : g.height);
  }
  const bool want_name = ArgInt(e, 1) == 1, want_pitch = ArgInt(e, 11) == 1;
  if (!want_name && !want_pitch) return 0;
  // Without argument 0 the current slot's 0-based font is used, made 1-based by adding 1.
  const int64_t n = ArgGiven(e, 0) ? ArgInt(e, 0) : CurrentFontSlot(e).font + 1;
  if (n <= 0) {
    ReportScriptError(e, kErrArgumentBelowMinimum, true, {name, ArgumentName(e, kCmdFontQuery, 0), n, 1});
    return -1;
  }
  if (n > FontCount(e)) {
    ReportScriptError(e, kErrFontNumberTooLarge, true, {name, ArgumentName(e, kCmdFontQuery, 0)});
    return -1;
  }
  // n has passed both range checks, so n - 1 picks the font.
  const FontEntry& f = (*e.text.fonts.list)[size_t(n - 1)];
  if (want_name) return StoreText(e, kResult, f.name);
  // Only the pitch request remains here, so the font's proportional value is stored.
  return StoreNumber(e, kResult, f.proportional);
}

}  // namespace vt
