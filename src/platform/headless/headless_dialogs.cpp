// The headless dialogs: message boxes and the input dialog's prompt printed to stderr (unless
// quiet) with their default or scripted answers; the clipboard lives in memory for the life of
// the host.
#include <cstdio>

#include "platform/headless/headless_dialogs.h"

namespace vt {

int HeadlessDialogs::ShowMessageBox(const std::string& caption, const std::string& text,
                                    const std::vector<MessageBoxButton>& buttons, MessageBoxIcon) {
  if (keep_boxes_) boxes_.push_back({caption, text});
  if (!quiet_) std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
  if (next_answer_ >= 0) {
    int id = next_answer_;
    next_answer_ = -1;
    return id;
  }
  for (auto& b : buttons)
    if (b.is_default && b.enabled) return b.id;
  for (auto& b : buttons)
    if (b.enabled) return b.id;
  return 0;
}

bool HeadlessDialogs::ShowInputDialog(const std::string& caption, const std::string& prompt,
                                   std::string& answer, int) {
  if (has_next_input_) {
    answer = next_input_;
    has_next_input_ = false;
  }
  if (!quiet_)
    std::fprintf(stderr, "veltan: input [%s] %s -> \"%s\"\n", caption.c_str(), prompt.c_str(), answer.c_str());
  return true;
}

bool HeadlessDialogs::GetClipboardText(std::string& utf8) {
  if (!clipboard_has_text_) return false;
  utf8 = clipboard_;
  return true;
}

bool HeadlessDialogs::SetClipboardText(const std::string& utf8) {
  clipboard_ = utf8;
  clipboard_has_text_ = true;
  return true;
}

}  // namespace vt
