// DIALOG (message boxes and the one-line input dialog), CLIPBOARD_COPY and CLIPBOARD_PASTE.
#pragma once
#include <string>
#include <string_view>

namespace vt {

struct Engine;

int DialogCommand(Engine& e);
int ClipboardCopyCommand(Engine& e);
int ClipboardPasteCommand(Engine& e);

// Clipboard text (CP932) as scripts receive it: at most 1024 bytes, control bytes 0-31
// dropped, a double-byte character never split.
std::string FilterPastedText(std::string_view sjis);

}  // namespace vt
