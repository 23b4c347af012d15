// The SDL host's clipboard and input dialog. The clipboard is SDL's (UTF-8 on both sides).
// The input dialog the player sees is drawn by the engine itself (window/input_dialog.cpp); the
// host's version is only the fallback when there is no window to draw it in, and keeps the
// default answer as a headless run does.
#include <SDL.h>

#include "platform/sdl/sdl_host.h"

namespace vt {

bool SdlHost::GetClipboardText(std::string& utf8) {
  if (!SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  if (!text) return false;
  utf8 = text;
  SDL_free(text);
  return true;
}

bool SdlHost::SetClipboardText(const std::string& utf8) { return SDL_SetClipboardText(utf8.c_str()) == 0; }

// No window to draw the dialog in: the default answer stands.
bool SdlHost::ShowInputDialog(const std::string&, const std::string&, std::string&, int) {
  return true;
}

}  // namespace vt
