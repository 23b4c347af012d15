// The SDL host's clipboard and input dialog. The clipboard is SDL's (UTF-8 on both sides).
// The input dialog is a seam: the small modal window drawn with the engine's own text renderer
// takes its place once that renderer is available to the host; until then it keeps the default
// answer, as a headless run does.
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

// SEAM: the input dialog window (caption, prompt, edit field with text input and the input
// method, the length limit, OK only) is not drawn yet; the default answer stands.
bool SdlHost::ShowInputDialog(const std::string&, const std::string&, std::string&, int) {
  return true;
}

}  // namespace vt
