// `vtcom new NAME`: a project folder an author can start from. It holds the project file (which
// takes in the author's library), a main script with a title menu, a scene, lines with a name
// box and a choice, and an assets folder with the two pictures the script uses, so
// `vtcom NAME -o NAME` and `veltan --game NAME` work at once (and `veltan --watch` on it).
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/checksum.h"
#include "tool_parts.h"

namespace fs = std::filesystem;

namespace {

// A PNG of 8-bit RGBA pixels (row-major, 4 bytes a pixel); empty when zlib fails.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    raw.insert(raw.end(), rgba.begin() + long(y) * width * 4, rgba.begin() + long(y + 1) * width * 4);
  }
  uLongf packed_size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), 9) != Z_OK) return {};
  packed.resize(packed_size);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    uint8_t be[4];
    auto put_be = [&](uint32_t v) {
      be[0] = uint8_t(v >> 24); be[1] = uint8_t(v >> 16); be[2] = uint8_t(v >> 8); be[3] = uint8_t(v);
      png.insert(png.end(), be, be + 4);
    };
    put_be(uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put_be(vt::Crc32(body.data(), body.size()));
  };
  std::vector<uint8_t> header = {uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width),
                                 uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8), uint8_t(height),
                                 8, 6, 0, 0, 0};  // 8 bits, RGBA
  chunk("IHDR", header);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return png;
}

// The title picture: an evening sky from deep blue to orange, with a pale horizon band.
std::vector<uint8_t> TitlePicture(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      int t = y * 255 / (h - 1);
      p[0] = uint8_t(20 + t * 200 / 255);
      p[1] = uint8_t(30 + t * 90 / 255);
      p[2] = uint8_t(90 - t * 50 / 255);
      p[3] = 255;
      if (y > h * 2 / 3 && y < h * 2 / 3 + 4) p[0] = p[1] = p[2] = 230;
    }
  }
  return px;
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

int NewProject(const std::string& folder) {
  const fs::path dir = folder;
  std::error_code ec;
  // Never write over an author's files: the folder must be new or empty.
  if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec))) {
    std::fprintf(stderr, "vtcom: '%s' already exists and is not an empty folder\n", folder.c_str());
    return 1;
  }
  std::string title = dir.lexically_normal().filename().string();
  if (title.empty() || title == ".") title = fs::absolute(dir, ec).lexically_normal().parent_path().filename().string();
  if (title.empty()) title = "My game";
  // The title goes between double quotes in the project file and a message line.
  for (char& c : title)
    if (c == '"' || c == '{' || c == '}' || c == '\\') c = '_';
  const std::string project =
      "// project.vtp: the game's settings (docs/language.md, \"The project file\").\n"
      "// Comments start with // as in scripts.\n"
      "title = \"" + title + "\"\n"
      "screen = 640 x 480\n"
      "scripts = main.vts          // compile order; the first script holds SYSTEM_START\n"
      "libraries = vn              // the author's library: say, choose, scene, menus (docs/library.md)\n"
      "messages = english          // the language of error messages and the library's menus: english or japanese\n"
      "debug = no                  // yes: developer features while you write the game\n";
  const std::string script =
      "// main.vts: the engine starts at SYSTEM_START, in the script thread \"SYSTEM\".\n"
      "// Compile and run:  vtcom " + folder + " -o " + folder + "  &&  veltan --game " + folder + "\n"
      "// The calls below come from the library (docs/library.md): say, choose, scene, show...\n"
      "// Escape or a right click opens the game menu (save, load, settings) at any line.\n"
      "\n"
      "label SYSTEM_START\n"
      "// The screen size, the label the story starts at, and the title menu's picture.\n"
      "call vn_start(640, 480, \"story\", \"assets/title\")\n"
      "\n"
      "label story\n"
      "// Keep the story's own values here, set at its start: a load replays the story.\n"
      "vn_flag[1] = 0\n"
      "call scene(\"assets/night\", \"fade\", 800)\n"
      "call say(\"Welcome to " + title + "! Click, or press Enter or Space, to read on.\")\n"
      "call say(\"Guide\", \"A name first, then the line: the name goes into the name box above the text.\")\n"
      "call choose(\"Tell me about choices\", \"Show me a transition\")\n"
      "if $result_int[1] == 1 {\n"
      "  vn_flag[1] = 1\n"
      "  call say(\"Guide\", \"choose() answers 1, 2, ... in $result_int[1]. Choices you took before are greyed.\")\n"
      "} else {\n"
      "  call scene(\"assets/title\", \"wipe\", 1000)\n"
      "  call say(\"Guide\", \"That was a wipe. There are fades, dissolves, slides and rule images too.\")\n"
      "}\n"
      "call say(\"Guide\", \"Edit main.vts, compile again and run. When the story returns, the title menu comes back.\")\n"
      "return\n";
  fs::create_directories(dir / "assets", ec);
  const int w = 640, h = 480;
  auto title_png = EncodePng(w, h, TitlePicture(w, h));
  // The story's first scene: the same sky, darker.
  std::vector<uint8_t> night = TitlePicture(w, h);
  for (size_t i = 0; i < night.size(); i += 4)
    for (size_t c = 0; c < 3; ++c) night[i + c] = uint8_t(night[i + c] / 3);
  auto night_png = EncodePng(w, h, night);
  if (ec || title_png.empty() || night_png.empty() || !WriteFile(dir / "project.vtp", project) ||
      !WriteFile(dir / "main.vts", script) ||
      !WriteFile(dir / "assets" / "title.png", std::string(title_png.begin(), title_png.end())) ||
      !WriteFile(dir / "assets" / "night.png", std::string(night_png.begin(), night_png.end()))) {
    std::fprintf(stderr, "vtcom: cannot write the project into '%s'\n", folder.c_str());
    return 1;
  }
  std::printf("vtcom: made %s; compile and run it with:\n  vtcom %s -o %s\n  veltan --game %s\n", folder.c_str(),
              folder.c_str(), folder.c_str(), folder.c_str());
  return 0;
}
