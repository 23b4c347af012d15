// The system's dialogs and clipboard: the modal message box, the one-line input dialog and the
// clipboard's text. Texts are UTF-8. No system type here.
#pragma once
#include <string>
#include <vector>

namespace vt {

enum class MessageBoxIcon { None, Information, Warning, Error, Question };

struct MessageBoxButton {
  int id = 0;               // returned when chosen
  std::string label;        // UTF-8; "&" marks the access key as on Windows and is dropped
  bool is_default = false;  // chosen by Enter (and by a headless host)
  bool is_cancel = false;   // chosen by Escape
  bool enabled = true;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows a modal message box; returns the id of the chosen button. A headless host prints the
  // text to stderr and returns the default button's id.
  virtual int ShowMessageBox(const std::string& caption, const std::string& text,
                             const std::vector<MessageBoxButton>& buttons,
                             MessageBoxIcon icon = MessageBoxIcon::None) = 0;
  // The one-line text input dialog: caption, prompt, an edit field holding `answer` (the default
  // on entry, the typed text on return, at most max_length bytes when max_length > 0) and an OK
  // button only. False when the dialog cannot be shown. A windowed run draws this dialog itself;
  // the host answers in headless runs and when there is no window to draw in.
  virtual bool ShowInputDialog(const std::string& caption, const std::string& prompt, std::string& answer,
                               int max_length) = 0;
  // The clipboard's text. Get is false when the clipboard holds no text.
  virtual bool GetClipboardText(std::string& utf8) = 0;
  virtual bool SetClipboardText(const std::string& utf8) = 0;
};

}  // namespace vt
