// The SDL host's message box, clipboard and input dialog. The clipboard is SDL's (UTF-8 on both
// sides). Without a window manager the box is placed and focused by X11DialogFollower.
// The input dialog the player sees is drawn by the engine itself (window/input_dialog.cpp); the
// host's version is only the fallback when there is no window to draw it in, and keeps the
// default answer as a headless run does.
#include "platform/sdl/sdl_dialogs.h"

#include <cstdio>

#include "platform/sdl/x11_dialog_focus.h"

namespace vt {

int SdlDialogs::ShowMessageBox(const std::string& caption, const std::string& text,
                               const std::vector<MessageBoxButton>& buttons, MessageBoxIcon icon) {
  std::vector<SDL_MessageBoxButtonData> data;
  std::vector<std::string> labels;
  labels.reserve(buttons.size());
  for (auto& b : buttons) {
    if (!b.enabled) continue;
    std::string label;
    for (char c : b.label)
      if (c != '&') label += c;
    labels.push_back(label);
  }
  size_t li = 0;
  for (auto& b : buttons) {
    if (!b.enabled) continue;
    Uint32 flags = 0;
    if (b.is_default) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (b.is_cancel) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({flags, b.id, labels[li++].c_str()});
  }
  Uint32 kind = icon == MessageBoxIcon::Error ? SDL_MESSAGEBOX_ERROR
                : icon == MessageBoxIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                  : SDL_MESSAGEBOX_INFORMATION;
  SDL_MessageBoxData box{kind, c_.window, caption.c_str(), text.c_str(), int(data.size()), data.data(), nullptr};
  int chosen = -1;
  int failed = 0;
  {
    X11DialogFollower follower(c_.window);
    failed = SDL_ShowMessageBox(&box, &chosen);
  }
  if (failed != 0 || chosen < 0) {
    // No dialog possible (or closed without a choice): say it on the terminal, take the default.
    std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
    for (auto& b : buttons)
      if (b.is_default && b.enabled) return b.id;
    return buttons.empty() ? 0 : buttons.back().id;
  }
  return chosen;
}

bool SdlDialogs::GetClipboardText(std::string& utf8) {
  if (!SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  if (!text) return false;
  utf8 = text;
  SDL_free(text);
  return true;
}

bool SdlDialogs::SetClipboardText(const std::string& utf8) { return SDL_SetClipboardText(utf8.c_str()) == 0; }

// No window to draw the dialog in: the default answer stands.
bool SdlDialogs::ShowInputDialog(const std::string&, const std::string&, std::string&, int) {
  return true;
}

}  // namespace vt
