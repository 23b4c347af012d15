// vtpack web: copies the engine (veltan.js, veltan.wasm from the browser build), the game folder
// and the fonts (cut down to the characters the game can show) into SITE, and writes the page
// and game.json (the list of files the page puts into the engine's file system before it
// starts). Nothing needs a server-side program.
#include "web.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "web_fonts.h"

namespace vt::vtpack {
namespace {

namespace fs = std::filesystem;

const char kWebUsage[] =
    "usage: vtpack web [--engine DIR] [--font FILE]... [--whole-fonts] GAME -o SITE\n"
    "  GAME           the compiled game's folder (as veltan --game takes it)\n"
    "  -o SITE        the folder to write (made if missing; files of the same names are replaced)\n"
    "  --engine DIR   where veltan.js and veltan.wasm are (default: $VELTAN_WEB_BUILD, else build-web)\n"
    "  --font FILE    a font file the page carries (repeatable; default: Debian's IPAGothic)\n"
    "  --whole-fonts  copy the fonts whole instead of keeping only the outlines of the characters\n"
    "                 the game's compiled files can show, the engine's own texts and the fallback\n"
    "                 set (ASCII, half-width katakana, CP932's non-kanji rows); other characters\n"
    "                 then draw as blanks of their width\n"
    "Serve SITE with any static web server and open index.html; index.html?frames=N runs the\n"
    "game on the virtual clock for N frames and shows frame N.\n";

const char* const kDefaultFonts[] = {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"};

// Without a problem this is the help: stdout and status 0; with one, stderr and status 2.
int WebUsage(const char* problem) {
  if (problem) std::fprintf(stderr, "vtpack web: %s\n", problem);
  std::fputs(kWebUsage, problem ? stderr : stdout);
  return problem ? 2 : 0;
}

// Status 1 marks a failure while building the site, apart from the 2 of a bad command line.
int Fail(const std::string& what) {
  std::fprintf(stderr, "vtpack web: %s\n", what.c_str());
  return 1;
}

// A JSON string literal of UTF-8 text.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// Parent folders are made first, so a nested game path like game/art/fish.png can be copied
// straight to its place; an existing target is replaced.
bool CopyFile(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) {
    error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

int WebMain(int argc, char** argv) {
  std::string engine_dir, game, site;
  std::vector<std::string> fonts;
  bool whole_fonts = false;
  // --engine, parsed after this, overrides both the environment variable and the build-web
  // default; an empty variable counts as unset.
  if (const char* b = std::getenv("VELTAN_WEB_BUILD"); b && *b) engine_dir = b;
  else engine_dir = "build-web";
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "-h" || a == "--help") return WebUsage(nullptr);
    if (a == "--whole-fonts") {
      whole_fonts = true;
      continue;
    }
    if (a == "--engine" || a == "-o" || a == "--font") {
      const char* v = value();
      if (!v) return WebUsage((a + " needs a value").c_str());
      if (a == "--engine") engine_dir = v;
      else if (a == "-o") site = v;
      else fonts.push_back(v);
    } else if (a.size() > 1 && a[0] == '-') {
      return WebUsage(("unknown option " + a).c_str());
    } else if (game.empty()) {
      game = a;
    } else {
      return WebUsage("only one game folder may be given");
    }
  }
  if (game.empty()) return WebUsage("no game folder given");
  if (site.empty()) return WebUsage("no site folder given (-o SITE)");
  // The default fonts are used only when no --font was given; any --font replaces them all.
  if (fonts.empty())
    for (const char* f : kDefaultFonts) fonts.push_back(f);

  std::error_code ec;
  if (!fs::is_directory(game, ec)) return Fail("the game folder " + game + " is not a folder");
  for (const char* name : {"veltan.js", "veltan.wasm"})
    if (!fs::is_regular_file(fs::path(engine_dir) / name, ec))
      return Fail("no " + std::string(name) + " in " + engine_dir + " (build it with scripts/build-web, or give --engine DIR)");
  const fs::path out(site);
  // The game and fonts folders are emptied so that files removed from the game since an earlier
  // run do not stay in the site; other files in SITE are only replaced by name.
  if (fs::exists(out / "game", ec)) fs::remove_all(out / "game", ec);
  if (fs::exists(out / "fonts", ec)) fs::remove_all(out / "fonts", ec);
  fs::create_directories(out, ec);
  if (ec) return Fail("cannot make " + site + ": " + ec.message());

  std::string error;
  for (const char* name : {"veltan.js", "veltan.wasm"})
    if (!CopyFile(fs::path(engine_dir) / name, out / name, error)) return Fail(error);

  // The game's files in a sorted list, so the same game makes the same site.
  std::vector<std::pair<std::string, uintmax_t>> files;
  // Each file is copied as it is found, and its size is kept for game.json, which lists paths
  // relative to the game folder with "/" separators.
  for (auto it = fs::recursive_directory_iterator(game, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string rel = fs::relative(it->path(), game, ec).generic_string();
    if (ec || rel.empty()) return Fail("cannot list " + it->path().string());
    files.emplace_back(rel, it->file_size(ec));
    if (!CopyFile(it->path(), out / "game" / rel, error)) return Fail(error);
  }
  if (ec) return Fail("cannot list the game folder " + game + ": " + ec.message());
  // Sorting the pairs orders by path (sizes only break ties between equal paths), so game.json
  // does not depend on the order the file system lists files in.
  std::sort(files.begin(), files.end());

  // The characters to keep; a game whose scripts are not loose files (inside packs) keeps
  // whole fonts, since its texts cannot be read here.
  int scripts = 0;
  std::set<char32_t> keep;
  if (!whole_fonts) {
    // GameCharacters reports through scripts how many compiled scripts it read; with none, the
    // game's texts are unknown and subsetting would drop characters it shows.
    keep = GameCharacters(game, &scripts);
    if (scripts == 0) {
      std::printf("vtpack web: no compiled scripts among the game's loose files: the fonts are copied whole\n");
      whole_fonts = true;
    }
    const std::set<char32_t> fallback = FallbackCharacters();
    keep.insert(fallback.begin(), fallback.end());
    // If the engine texts file cannot be opened, the stream yields no bytes and nothing is added.
    std::ifstream texts(fs::path(engine_dir) / kEngineTextsFile, std::ios::binary);
    AddUtf8Characters(std::string(std::istreambuf_iterator<char>(texts), std::istreambuf_iterator<char>()), keep);
  }
  std::vector<std::string> font_names;
  for (const std::string& f : fonts) {
    const std::string name = fs::path(f).filename().string();
    if (!fs::is_regular_file(f, ec)) return Fail("no font file " + f);
    font_names.push_back(name);
    std::vector<uint8_t> bytes, subset;
    std::string why;
    if (!whole_fonts) {
      std::ifstream in(f, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (!in.eof() && !in) return Fail("cannot read " + f);
    }
    // A font whose subsetting fails is copied whole with the reason printed; under --whole-fonts
    // no subset is tried, so no reason is printed.
    if (whole_fonts || !SubsetFont(bytes, keep, subset, why)) {
      if (!whole_fonts) std::printf("vtpack web: %s copied whole: %s\n", f.c_str(), why.c_str());
      if (!CopyFile(f, out / "fonts" / name, error)) return Fail(error);
      continue;
    }
    fs::create_directories(out / "fonts", ec);
    std::ofstream o(out / "fonts" / name, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(subset.data()), std::streamsize(subset.size()));
    o.close();
    if (!o) return Fail("cannot write " + (out / "fonts" / name).string());
    // The count is the size of the whole keep set, the same for every font, not the number of
    // glyphs the font had.
    std::printf("vtpack web: %s: %zu characters kept, %zu of %zu bytes\n", name.c_str(), keep.size(),
                subset.size(), bytes.size());
  }

  // The shape is {"files": [[path, size], ...], "fonts": [names]}, for example ["art/fish.png",
  // 1234]; fonts are listed by file name only, as they sit in SITE/fonts.
  std::string json = "{\n  \"files\": [";
  for (size_t i = 0; i < files.size(); ++i)
    json += std::string(i ? ",\n    " : "\n    ") + "[" + Quote(files[i].first) + ", " + std::to_string(files[i].second) + "]";
  json += "\n  ],\n  \"fonts\": [";
  for (size_t i = 0; i < font_names.size(); ++i) json += (i ? ", " : "") + Quote(font_names[i]);
  json += "]\n}\n";

  // game.json and index.html are written last, each truncated first.
  for (const auto& [name, text] : {std::pair<const char*, const std::string*>{"game.json", &json},
                                   std::pair<const char*, const std::string*>{"index.html", &WebPage()}}) {
    std::ofstream f(out / name, std::ios::binary | std::ios::trunc);
    f << *text;
    f.close();
    if (!f) return Fail("cannot write " + (out / name).string());
  }
  std::printf("vtpack web: %s: %zu game files, %zu fonts\n", site.c_str(), files.size(), font_names.size());
  return 0;
}

}  // namespace vt::vtpack
