// The SDL dialogs: SDL's message box over the main window, the input dialog's fallback, and
// SDL's clipboard.
#pragma once
#include "platform/sdl/sdl_context.h"

namespace vt {

class SdlDialogs : public Dialogs {
 public:
  explicit SdlDialogs(SdlContext& context) : c_(context) {}
  int ShowMessageBox(const std::string& caption, const std::string& text,
                     const std::vector<MessageBoxButton>& buttons, MessageBoxIcon icon) override;
  bool ShowInputDialog(const std::string& caption, const std::string& prompt, std::string& answer,
                       int max_length) override;
  bool GetClipboardText(std::string& utf8) override;
  bool SetClipboardText(const std::string& utf8) override;

 private:
  SdlContext& c_;
};

}  // namespace vt
