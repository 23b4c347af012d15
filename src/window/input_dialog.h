// The one-line text input dialog of a windowed run: a small modal box drawn by the engine over
// the last picture (caption, prompt, edit field with a caret, OK button), fed by the window's
// events and the input method. Texts are CP932.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/glyph.h"

namespace vt {

struct Engine;

// The answer buffer holds 4095 bytes of text (4096 with its terminator).
constexpr size_t kInputDialogMaxBytes = 4095;

// ---- The edit field's rules (pure, for tests).
// Appends the typed text character by character while the field stays within max_bytes; a
// character that does not fit ends the append (a double-byte one is never split), control
// characters and a lead byte without its trail are dropped.
void AppendTypedText(std::string& field, std::string_view typed, size_t max_bytes);
// Removes the last character (both bytes of a double-byte one).
void RemoveLastCharacter(std::string& field);

// ---- Drawing.
struct DialogRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool Contains(int32_t px, int32_t py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};
struct InputDialogLayout {
  DialogRect box, caption, prompt, field, ok;
};
struct InputDialogView {
  std::string_view caption, prompt, text;
  bool caret_on = true;
};
// Where the parts go on a picture of width x height.
InputDialogLayout LayOutInputDialog(int32_t width, int32_t height);
// Draws the dialog into `target` (its picture stays around the box) and returns its layout.
InputDialogLayout DrawInputDialog(Engine& e, PixelTarget target, const InputDialogView& view);

// Shows the dialog modally over the main window until OK (Enter or a click on the button) or a
// Quit from the system, which ends it with the text as it stands and is handled afterwards.
// `answer` holds the default on entry and the text on return. False when there is no main
// window to show it in (the answer is then untouched).
bool RunInputDialog(Engine& e, std::string_view caption, std::string_view prompt, std::string& answer,
                    size_t max_bytes);

}  // namespace vt
