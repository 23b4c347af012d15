// DIALOG, CLIPBOARD_COPY and CLIPBOARD_PASTE: the commands that talk to the player through
// dialogs and the host's clipboard. Message boxes are the host's; the input dialog is drawn by
// the engine in a window and answered by the host in a headless run, unless the input script
// answers it first. Texts are CP932 inside the engine and UTF-8 at the host.
#include "commands/dialog_commands.h"

#include <vector>

#include "common/sjis.h"
#include "core/engine.h"
#include "input/input_script.h"
#include "vm/command_args.h"
#include "vm/variables.h"
#include "window/input_dialog.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

enum DialogArg : int {
  kCaption = 0, kText = 1, kDefault = 9, kAnswer = 10, kResult = 11, kOkCancel = 13, kYesNo = 14,
  kYesNoCancel = 15, kInput = 16, kMaxLength = 17, kDefaultButton = 18, kIcon = 19,
};

constexpr size_t kAnswerBytes = 4096;    // the answer buffer, terminator included
constexpr size_t kPasteBytes = 1024;     // clipboard bytes a paste takes at most

// The longest prefix of at most `limit` bytes that does not split a double-byte character.
size_t WholeCharacters(std::string_view s, size_t limit) {
  size_t i = 0;
  while (i < s.size()) {
    size_t n = (IsSjisLead(uint8_t(s[i])) && i + 1 < s.size()) ? 2 : 1;
    if (i + n > limit) break;
    i += n;
  }
  return i;
}

int StoreInt(Engine& e, int id, int64_t v) {
  VarRef out;
  if (!ArgVarRef(e, id, out)) return 0;
  return SetNumberElement(e, out.variable, out.element, v) == 0 ? 0 : -1;
}

// The time a dialog stays open is the player's, not the script's: the watchdog's frame clock
// starts again when it closes.
void RestartScriptClock(Engine& e) { e.life.frame_start_real_us = e.host->clock().RealMicros(); }

int InputDialog(Engine& e) {
  e.host->cursors().ShowCursor(true);
  const std::string caption(ArgText(e, kCaption)), prompt(ArgText(e, kText));
  int64_t limit = ArgInt(e, kMaxLength, 0);
  size_t max = kAnswerBytes - 1;
  if (limit > 0 && uint64_t(limit) < max) max = size_t(limit);
  std::string sjis(ArgText(e, kDefault));
  std::string scripted;
  bool drawn = false;  // the drawn dialog writes its own answer into the recording
  if (TakeScriptedDialogAnswer(e, scripted)) {
    sjis = Utf8ToSjisLossy(scripted);
  } else if (!e.host->IsHeadless() && RunInputDialog(e, caption, prompt, sjis, max)) {
    drawn = true;
  } else {
    // A headless run, or no window to show the dialog in: the host answers.
    std::string answer = SjisToUtf8Lossy(sjis);
    if (!e.host->dialogs().ShowInputDialog(SjisToUtf8Lossy(caption), SjisToUtf8Lossy(prompt), answer,
                                 limit > 0 && limit < int64_t(kAnswerBytes) ? int(limit) : 0))
      return -1;
    sjis = Utf8ToSjisLossy(answer);
  }
  RestartScriptClock(e);
  sjis.resize(WholeCharacters(sjis, max));
  if (!drawn) RecordDialogAnswer(e, SjisToUtf8Lossy(sjis));
  if (StoreInt(e, kResult, 1) != 0) return -1;
  VarRef out;
  if (ArgVarRef(e, kAnswer, out) && SetTextElement(e, out.variable, out.element, sjis.c_str()) != 0) return -1;
  return 0;
}

int MessageBoxDialog(Engine& e) {
  // The ids are the results scripts receive: OK and YES 1; NO, or CANCEL beside OK, 2; CANCEL
  // beside YES and NO 3.
  std::vector<MessageBoxButton> buttons;
  if (ArgGiven(e, kYesNoCancel)) buttons = {{1, "はい"}, {2, "いいえ"}, {3, "キャンセル"}};
  else if (ArgGiven(e, kYesNo)) buttons = {{1, "はい"}, {2, "いいえ"}};
  else if (ArgGiven(e, kOkCancel)) buttons = {{1, "OK"}, {2, "キャンセル"}};
  else buttons = {{1, "OK"}};
  // Escape chooses CANCEL where there is one, and OK in a box with OK alone.
  for (auto& b : buttons) b.is_cancel = b.label == "キャンセル";
  if (buttons.size() == 1) buttons[0].is_cancel = true;
  int64_t def = ArgInt(e, kDefaultButton, 1);
  size_t d = (def == 2 && buttons.size() >= 2) ? 1 : (def == 3 && buttons.size() >= 3) ? 2 : 0;
  buttons[d].is_default = true;
  MessageBoxIcon icon = MessageBoxIcon::None;
  switch (ArgInt(e, kIcon, 0)) {
    case 1: icon = MessageBoxIcon::Information; break;
    case 2: icon = MessageBoxIcon::Question; break;
    case 3: icon = MessageBoxIcon::Warning; break;
    case 4: icon = MessageBoxIcon::Error; break;
    default: break;
  }
  e.host->cursors().ShowCursor(true);
  int id = e.host->dialogs().ShowMessageBox(SjisToUtf8Lossy(ArgText(e, kCaption)), SjisToUtf8Lossy(ArgText(e, kText)),
                                  buttons, icon);
  RestartScriptClock(e);
  return StoreInt(e, kResult, id);
}

}  // namespace

std::string FilterPastedText(std::string_view sjis) {
  sjis = sjis.substr(0, WholeCharacters(sjis, kPasteBytes));
  std::string out;
  for (size_t i = 0; i < sjis.size(); ++i) {
    uint8_t c = uint8_t(sjis[i]);
    if (IsSjisLead(c) && i + 1 < sjis.size()) {
      out.append(sjis.substr(i, 2));
      ++i;
    } else if (c >= 32 && !IsSjisLead(c)) {
      out += char(c);
    }
  }
  return out;
}

int DialogCommand(Engine& e) {
  if (DecodeArguments(e, kCmdDialog) != 0) return -1;
  return ArgGiven(e, kInput) ? InputDialog(e) : MessageBoxDialog(e);
}

int ClipboardCopyCommand(Engine& e) {
  if (DecodeArguments(e, kCmdClipboardCopy) != 0) return -1;
  if (!ArgGiven(e, 0) || !ArgGiven(e, 1)) return 0;
  e.host->dialogs().SetClipboardText(SjisToUtf8Lossy(ArgText(e, 1)));  // a busy clipboard is not an error
  return 0;
}

int ClipboardPasteCommand(Engine& e) {
  if (DecodeArguments(e, kCmdClipboardPaste) != 0) return -1;
  if (!ArgGiven(e, 0)) return 0;
  std::string utf8;
  if (!e.host->dialogs().GetClipboardText(utf8)) return -1;  // no text: the variable stays as it is
  // Text the engine's encoding cannot hold arrives as "?" (the narrow-character clipboard does
  // the same).
  std::string text = FilterPastedText(Utf8ToSjisLossy(utf8));
  VarRef out;
  if (!ArgVarRef(e, 1, out)) return 0;
  return SetTextElement(e, out.variable, out.element, text.c_str()) == 0 ? 0 : -1;
}

}  // namespace vt
