// The small games fuzz_game damages: the demo (compiled from examples/demo with the compiler
// library, with small generated images), a fixture that works the script machine (calls,
// threads, arrays, texts, loops and layers), a fixture that loads every kind of saved slot from
// a save file written by its twin, and the demo packaged in a pack archive.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "driver.h"
#include "resources/pack_writer.h"
#include "resources/resource.h"

namespace vt::fuzz {

struct GameFile {
  std::string name;  // engine name, e.g. "vtbin\vtc.vbn" or "bg.bmp"
  std::vector<uint8_t> data;
};
using GameFiles = std::vector<GameFile>;

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The images and the sound the games use, loose in their folders (the compiler's memory holds
// compiled files only). A 32-bit bottom-up BMP filled by pixel(x, y) -> 0xAARRGGBB.
template <class F>
std::vector<uint8_t> MakeBmp(int w, int h, F pixel) {
  ByteWriter b;
  uint32_t data = uint32_t(w * h * 4);
  b.U8('B');
  b.U8('M');
  b.U32(54 + data);
  b.U32(0);
  b.U32(54);
  b.U32(40);
  b.U32(uint32_t(w));
  b.U32(uint32_t(h));
  b.U16(1);
  b.U16(32);
  b.U32(0);
  b.U32(data);
  b.U32(2835);
  b.U32(2835);
  b.U32(0);
  b.U32(0);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) b.U32(pixel(x, y));
  return b.bytes();
}

// A short 8-bit mono WAV.
inline std::vector<uint8_t> MakeWav() {
  ByteWriter b;
  const uint32_t n = 256;
  b.Raw("RIFF", 4);
  b.U32(36 + n);
  b.Raw("WAVEfmt ", 8);
  b.U32(16);
  b.U16(1);
  b.U16(1);
  b.U32(8000);
  b.U32(8000);
  b.U16(1);
  b.U16(8);
  b.Raw("data", 4);
  b.U32(n);
  for (uint32_t i = 0; i < n; ++i) b.U8(uint8_t(128 + ((i & 16) ? 40 : -40)));
  return b.bytes();
}

inline GameFiles Assets() {
  return {{"bg.bmp", MakeBmp(96, 72, [](int x, int y) { return 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 3) << 8 | 90u; })},
          {"star.bmp", MakeBmp(16, 16, [](int x, int y) {
             int dx = x - 8, dy = y - 8;
             return dx * dx + dy * dy < 40 ? 0xC0FFE070u : 0x00000000u;
           })},
          {"chime.wav", MakeWav()}};
}

inline GameFiles Compile(const std::vector<std::pair<std::string, std::string>>& scripts,
                         const std::string& project) {
  vtcom::Diagnostics diag;
  auto files = vtcom::CompileSources(scripts, project, diag);
  if (!files) {
    std::fprintf(stderr, "fuzz_game: a fixture does not compile:\n%s\n", diag.Format().c_str());
    std::abort();
  }
  GameFiles out;
  for (auto& f : *files) {
    std::string name = f.name;
    for (char& c : name)
      if (c == '/') c = '\\';
    if (name.find('\\') == std::string::npos) name = "vtbin\\" + name;
    out.push_back({name, f.data});
  }
  return out;
}

inline GameFiles DemoGame() {
  std::filesystem::path dir = std::filesystem::path(VELTAN_SOURCE_DIR) / "examples" / "demo";
  std::string project = ReadText(dir / "project.vtp");
  // Frames of a smaller screen compose faster; everything else is the demo as shipped.
  size_t at = project.find("800 x 600");
  if (at != std::string::npos) project.replace(at, 9, "320 x 240");
  std::vector<std::pair<std::string, std::string>> scripts;
  for (const char* s : {"main.vts", "numbers.vts", "scene.vts", "opening.vts"}) scripts.push_back({s, ReadText(dir / s)});
  // The story, music and effects threads need fonts, music and pictures this fixture does not
  // carry; the labels main.vts starts them at must still exist, so these threads idle.
  scripts.push_back({"idle_threads.vts", "label story\nlabel music\nlabel effects\nloop {\n  wait frames: 1\n}\n"});
  return Compile(scripts, project);
}

inline GameFiles MachineGame() {
  return Compile({{"main.vts",
                   "global int grid[4][5] = 2\n"
                   "global real ratio = 0.5\n"
                   "global text words[3] = \"ab\"\n"
                   "global int total\n"
                   "label SYSTEM_START\n"
                   "thread path: \"worker\", label: \"work\", int1: 4, priority: 2\n"
                   "layer_set path: \"bg\", image: \"bg\", priority: 1, visible: 1\n"
                   "layer_set path: \"star\", image: \"star\", priority: 3, visible: 1, x: 5, y: 7\n"
                   "repeat 3 {\n"
                   "  call sum(3, 1.5, \"x\")\n"
                   "  total += $result_int[1]\n"
                   "  words[1] += str(total)\n"
                   "  if total > 20 { break }\n"
                   "}\n"
                   "loop {\n"
                   "  grid[1][2] = grid[1][2] * 3 % 1000 + ratio\n"
                   "  layer_set path: \"star\", x += 3, y += 1\n"
                   "  wait frames: 1\n"
                   "}\n"
                   "label sum\n"
                   "local int i = 0\n"
                   "i = 0\n"
                   "while i < $param_int[1] {\n"
                   "  i += 1\n"
                   "}\n"
                   "return i + grid[i][i]\n"},
                  {"work.vts",
                   "global int ticks\n"
                   "label work\n"
                   "loop {\n"
                   "  ticks += $thread_int[1]\n"
                   "  if ticks > 40 { thread_delete path: \"worker\" }\n"
                   "  wait frames: 1\n"
                   "}\n"}},
                 "screen = 160 x 120\n");
}

// The variables both save fixtures declare, in the same order.
inline const char* const kSaveVariables =
    "global int board[3][4] = 7\n"
    "global real r = 2.5\n"
    "global text name = \"nm\"\n"
    "global int one = 5\n";

inline GameFiles SavingGame() {
  return Compile({{"main.vts", std::string(kSaveVariables) +
                                   "label SYSTEM_START\n"
                                   "layer_set path: \"bg\", image: \"star\", priority: 1, visible: 1, x: 10, y: 20\n"
                                   "save_data slot: 1, variable: board\n"
                                   "save_data slot: 2, variable: r\n"
                                   "save_data slot: 3, variable: name\n"
                                   "save_data slot: 4, variable: board[1][2]\n"
                                   "save_data file: \"fz\", slot: 5, layer: \"bg\"\n"
                                   "loop {\n  wait frames: 1\n}\n"}},
                 "screen = 128 x 64\n");
}

inline GameFiles LoadingGame() {
  return Compile({{"main.vts", std::string(kSaveVariables) +
                                   "label SYSTEM_START\n"
                                   "save_data slot: 6, variable: one\n"
                                   "load_data file: \"fz\", slot: 5, layer: \"bg\"\n"
                                   "load_data file: \"fz\", slot: 1, variable: board\n"
                                   "load_data file: \"fz\", slot: 2, variable: r\n"
                                   "load_data file: \"fz\", slot: 3, variable: name\n"
                                   "load_data file: \"fz\", slot: 4, variable: one\n"
                                   "layer_set path: \"bg\", x += 1, visible: 1\n"
                                   "loop {\n  wait frames: 1\n}\n"}},
                 "screen = 128 x 64\n");
}

// The demo as a packaged game: every file and the images in one archive, the large ones
// compressed, some with recovery blocks.
inline std::vector<uint8_t> PackedDemo(GameFiles demo) {
  for (auto& a : Assets()) demo.push_back(a);
  std::vector<PackInput> in;
  for (size_t i = 0; i < demo.size(); ++i)
    in.push_back({demo[i].name, demo[i].data, demo[i].data.size() > 512, i % 3 == 0});
  std::vector<uint8_t> out;
  std::string error;
  if (!WritePackArchive(in, out, error)) {
    std::fprintf(stderr, "fuzz_game: cannot pack the demo: %s\n", error.c_str());
    std::abort();
  }
  return out;
}

}  // namespace vt::fuzz
