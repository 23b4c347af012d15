// The close confirmation's message box, shared by the main window and the sub-windows.
#include "window/close_question.h"

#include "core/engine.h"
#include "platform/host.h"

namespace vt {
namespace {

// The button ids the box answers with (a yes/no box's own numbers).
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

}  // namespace

bool AskToEndGame(Engine& e, const std::string& caption_utf8) {
  e.host->cursors().ShowCursor(true);
  // A game whose messages are English is asked in English.
  const bool english = e.errors.english_labels;
  const char* text = english ? "The game will end. Are you sure?" : "終了します。よろしいですか？";
  const char* yes = english ? "&Yes" : "はい(&Y)";
  const char* no = english ? "&No" : "いいえ(&N)";
  int id = e.host->dialogs().ShowMessageBox(caption_utf8, text, {{kAnswerYes, yes, true, false, true}, {kAnswerNo, no, false, true, true}},
                                            MessageBoxIcon::Information);
  return id == kAnswerYes;
}

}  // namespace vt
