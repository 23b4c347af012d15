// The process-wide font catalogue: the families fontconfig knows (with our alias file loaded
// into the engine's own configuration), the face file behind each, and name resolution. It is
// built once, on first use, and never changes afterwards, so every engine of the process
// shares it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_state.h"

namespace vt {

struct FontFace {
  std::string file;  // the face file fontconfig names (host path, UTF-8)
  int index = 0;     // face index within the file
};

struct FontCatalogue {
  std::vector<FontEntry> entries;  // sorted by name
  std::vector<FontFace> faces;     // the regular face of each entry
  void* config = nullptr;          // FcConfig* of the engine (our aliases loaded)
  ~FontCatalogue();                // releases the configuration at exit
};

// The catalogue (built on the first call).
const FontCatalogue& Fonts();

// The index of the family a CP932 name means: the family of that exact name, else the
// installed family our aliases (or the system's) put in place of the name; -1 when unknown.
int ResolveFontName(std::string_view cp932_name);

// The font every slot starts with: the classic gothic name if it resolves, else the last of
// the other classic names that resolves, else fontconfig's Japanese monospace, else 0.
int DefaultFontIndex();
// The rule of DefaultFontIndex over the classic names alone, with `resolve` as the lookup
// (a name's font index, or -1): -1 when none of the names is present.
int ChooseClassicFont(int (*resolve)(std::string_view cp932_name));

// Unicode code point of one CP932 character (one or two bytes, packed high byte first), or 0
// when it does not convert.
char32_t Cp932ToCodePoint(uint16_t code);

}  // namespace vt
