// The headless host's input dialog and clipboard: the dialog prints its prompt to stderr (unless
// quiet) and answers with the test's scripted answer or its default; the clipboard lives in
// memory for the life of the host.
#include <cstdio>

#include "platform/headless/headless_host.h"

namespace vt {

bool HeadlessHost::ShowInputDialog(const std::string& caption, const std::string& prompt,
                                   std::string& answer, int) {
  if (has_next_input_) {
    answer = next_input_;
    has_next_input_ = false;
  }
  if (!quiet_)
    std::fprintf(stderr, "veltan: input [%s] %s -> \"%s\"\n", caption.c_str(), prompt.c_str(), answer.c_str());
  return true;
}

bool HeadlessHost::GetClipboardText(std::string& utf8) {
  if (!clipboard_has_text_) return false;
  utf8 = clipboard_;
  return true;
}

bool HeadlessHost::SetClipboardText(const std::string& utf8) {
  clipboard_ = utf8;
  clipboard_has_text_ = true;
  return true;
}

}  // namespace vt
