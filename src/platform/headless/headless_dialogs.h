// The headless dialogs: message boxes printed to stderr with their default answer (and kept for
// tests that ask), the input dialog answering with a test's scripted answer or its default, and
// a clipboard in memory for the life of the host.
#pragma once
#include "platform/dialogs.h"

namespace vt {

class HeadlessDialogs : public Dialogs {
 public:
  int ShowMessageBox(const std::string& caption, const std::string& text,
                     const std::vector<MessageBoxButton>& buttons, MessageBoxIcon icon) override;
  bool ShowInputDialog(const std::string& caption, const std::string& prompt, std::string& answer,
                       int max_length) override;
  bool GetClipboardText(std::string& utf8) override;
  bool SetClipboardText(const std::string& utf8) override;

  // ---- Test controls.
  // Quiet mode keeps message boxes off stderr (tests that expect errors).
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  // Keeps every message box shown from now on for shown_boxes() (tests that read them). Off by
  // default, so that long runs and fuzzing do not grow.
  void KeepMessageBoxes(bool keep) { keep_boxes_ = keep; }
  // The next message box returns this id instead of the default button's (once).
  void AnswerNextMessageBox(int id) { next_answer_ = id; }
  struct ShownBox { std::string caption, text; };
  // The boxes shown while KeepMessageBoxes was on, oldest first.
  const std::vector<ShownBox>& shown_boxes() const { return boxes_; }
  // The input dialog's next answer instead of its default (once).
  void AnswerNextInputDialog(const std::string& answer) { next_input_ = answer; has_next_input_ = true; }

 private:
  bool quiet_ = false, keep_boxes_ = false;
  int next_answer_ = -1;
  std::vector<ShownBox> boxes_;
  std::string clipboard_;
  bool clipboard_has_text_ = false;
  std::string next_input_;
  bool has_next_input_ = false;
};

}  // namespace vt
