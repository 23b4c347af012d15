// `vtcom new NAME`: a project folder an author can start from. It holds the project file, a main
// script with a title picture and a message, and an assets folder with the two pictures the
// script uses, so `vtcom NAME -o NAME` and `veltan --game NAME` work at once.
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
      "messages = english          // the engine's error messages: english or japanese\n"
      "debug = no                  // yes: developer features while you write the game\n";
  const std::string script =
      "// main.vts: the engine starts at SYSTEM_START, in the script thread \"SYSTEM\".\n"
      "// Compile and run:  vtcom " + folder + " -o " + folder + "  &&  veltan --game " + folder + "\n"
      "global int pages = 0\n"
      "\n"
      "label SYSTEM_START\n"
      "// The title picture fills the screen. Layers with a higher priority are drawn on top;\n"
      "// image names leave out the extension (.png .bmp .jpg .gif are tried).\n"
      "layer_set path: \"title\", image: \"assets/title\", priority: 1, visible: 1\n"
      "// The text is typed into a transparent layer laid over the picture.\n"
      "layer_set path: \"text\", image: \"assets/text\", priority: 2, x: 40, y: 340, visible: 1\n"
      "font_settings size: 24, height: 24, colour1: 0xFFFFFF, colour2: 0xC8DCFF, blend: 1\n"
      "// Slots: 1 the left mouse button, 13 Enter go on; holding 17 Ctrl skips.\n"
      "message_window layer: \"text\", char_delay: 30, advance1: 1, advance2: 13, skip1: 17\n"
      "> Welcome to " + title + "!\\nClick or press Enter to read on.\n"
      "pages += 1\n"
      "> This is page {pages + 1}. Edit main.vts, compile again and run.\n"
      "loop {\n"
      "  wait frames: 1\n"
      "}\n";
  fs::create_directories(dir / "assets", ec);
  const int w = 640, h = 480;
  auto title_png = EncodePng(w, h, TitlePicture(w, h));
  auto text_png = EncodePng(560, 120, std::vector<uint8_t>(size_t(560) * 120 * 4, 0));
  if (ec || title_png.empty() || text_png.empty() || !WriteFile(dir / "project.vtp", project) ||
      !WriteFile(dir / "main.vts", script) ||
      !WriteFile(dir / "assets" / "title.png", std::string(title_png.begin(), title_png.end())) ||
      !WriteFile(dir / "assets" / "text.png", std::string(text_png.begin(), text_png.end()))) {
    std::fprintf(stderr, "vtcom: cannot write the project into '%s'\n", folder.c_str());
    return 1;
  }
  std::printf("vtcom: made %s; compile and run it with:\n  vtcom %s -o %s\n  veltan --game %s\n", folder.c_str(),
              folder.c_str(), folder.c_str(), folder.c_str());
  return 0;
}
