// The characters a web site's font must draw: read from the game's compiled scripts (their
// expression sections, descrambled, hold every constant text) and its other loose text files as
// CP932, plus the fixed fallback set for texts a game builds at run time.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/sjis.h"
#include "text/font_catalogue.h"
#include "vm/script_files.h"
#include "web_fonts.h"

namespace vt::vtpack {
namespace {

namespace fs = std::filesystem;

// Every character the bytes can hold read as CP932: a superset, since bytes that are not text
// (numbers, operators) may pair up as characters too, which only keeps a few glyphs more.
void AddCp932Characters(const uint8_t* p, size_t n, std::set<char32_t>& out) {
  for (size_t i = 0; i < n; ++i) {
    if (IsSjisLead(p[i]) && i + 1 < n) {
      if (char32_t c = Cp932ToCodePoint(uint16_t(p[i] << 8 | p[i + 1]))) {
        out.insert(c);
        ++i;
      }
    } else if (p[i] >= 0x20) {
      if (char32_t c = Cp932ToCodePoint(p[i])) out.insert(c);
    }
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::set<char32_t> GameCharacters(const std::string& game, int* scripts) {
  std::set<char32_t> out;
  *scripts = 0;
  const ScriptKey key = MakeScriptKey();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(game, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = Lower(it->path().filename().string());
    const std::string folder = Lower(it->path().parent_path().filename().string());
    const std::string ext = Lower(it->path().extension().string());
    const bool compiled = folder == "vtbin" && ext == ".vbn";
    if (!compiled && ext != ".txt" && ext != ".csv" && ext != ".ini") continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ScriptImage image;
    const bool script = compiled && name.size() == 12 && name.rfind("vtt", 0) == 0 &&
                        std::all_of(name.begin() + 3, name.begin() + 8, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (script && ParseScriptImage(bytes, key, image)) {
      AddCp932Characters(image.expressions, image.expression_size, out);
      ++*scripts;
    } else {
      AddCp932Characters(bytes.data(), bytes.size(), out);
    }
  }
  return out;
}

std::set<char32_t> FallbackCharacters() {
  std::set<char32_t> out;
  for (uint16_t b = 0x20; b < 0x100; ++b)
    if (!IsSjisLead(uint8_t(b)))
      if (char32_t c = Cp932ToCodePoint(b)) out.insert(c);
  for (uint16_t lead : {0x81, 0x82, 0x83, 0x84, 0x87})
    for (uint16_t trail = 0x40; trail <= 0xFC; ++trail)
      if (char32_t c = Cp932ToCodePoint(uint16_t(lead << 8 | trail))) out.insert(c);
  return out;
}

void AddUtf8Characters(const std::string& text, std::set<char32_t>& out) {
  const auto* u = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const int len = u[i] < 0x80 ? 1 : u[i] >= 0xF0 ? 4 : u[i] >= 0xE0 ? 3 : u[i] >= 0xC0 ? 2 : 0;
    if (len == 0 || i + size_t(len) > text.size()) {
      ++i;
      continue;
    }
    char32_t c = len == 1 ? u[i] : char32_t(u[i] & (0x7F >> len));
    for (int k = 1; k < len; ++k) c = (c << 6) | (u[i + size_t(k)] & 0x3F);
    if (c >= 0x20) out.insert(c);
    i += size_t(len);
  }
}

}  // namespace vt::vtpack
