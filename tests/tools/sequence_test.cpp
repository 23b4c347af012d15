// Image sequence files made by vtseq from a folder of PNG images and read back by a game through
// SEQUENCE_FRAME, SEQUENCE_INFO and SEQUENCE_RELEASE, with and without transparency; damaged
// files are refused with the unreadable-file error.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "graphics/image_sequence.h"
#include "support/compiled_game.h"
#include "toolchain_fixture.h"
#include "vm/variables.h"

namespace vt {
namespace {

// An 8-bit RGBA PNG of one colour (0xAARRGGBB).
void WritePng(const std::string& path, int w, int h, uint32_t argb) {
  // A single row buffer serves every line of the image because the colour is flat. For example,
  // 0xFF2080E0 packs each pixel as R 0x20, G 0x80, B 0xE0 and then A 0xFF, the order
  // PNG_COLOR_TYPE_RGB_ALPHA expects.
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(w) * 4);
  for (int x = 0; x < w; ++x) {
    row[size_t(x) * 4] = png_byte(argb >> 16);
    row[size_t(x) * 4 + 1] = png_byte(argb >> 8);
    row[size_t(x) * 4 + 2] = png_byte(argb);
    row[size_t(x) * 4 + 3] = png_byte(argb >> 24);
  }
  for (int y = 0; y < h; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// The fixture's game runs on a 128 x 48 screen. MakeSequence must run before RunProgram so that
// the .vsq file already sits in the game folder.
struct Sequences : CompiledGame {
  void SetUp() override {
    CompiledGame::SetUp();
    project = "screen = 128 x 48\n";
  }
  // Makes "NAME.vsq" in the game folder from frames (width, height, colour).
  void MakeSequence(const std::string& name, const std::vector<std::tuple<int, int, uint32_t>>& frames,
                    const std::string& options = "") {
    const std::string folder = dir.path() + name + "_frames";
    std::filesystem::create_directories(folder);
    // Each frame is written as f0.png, f1.png and so on, so the file name carries the frame's
    // index.
    for (size_t i = 0; i < frames.size(); ++i)
      WritePng(folder + "/f" + std::to_string(i) + ".png", std::get<0>(frames[i]), std::get<1>(frames[i]),
               std::get<2>(frames[i]));
    // Status starts at -1 because RunTool leaves it untouched when popen fails, and the assertion
    // below then catches that failure.
    int status = -1;
    // Paths are single-quoted for the shell, and stderr is merged into the captured text so a
    // failing vtseq shows its message in the assertion.
    const std::string out = vtcom::test::RunTool(std::string("'") + VELTAN_BINARY_DIR + "/vtseq' create " + options +
                                                 " '" + dir.path() + name + ".vsq' '" + folder + "' 2>&1",
                                                 &status);
    ASSERT_EQ(status, 0) << out;
  }
  // The lookup returns null when no leaf layer with that path exists, and ExpectColour asserts on
  // that null.
  const LayerRecord* Layer(const std::string& path) {
    LayerNode* n = FindNode(engine->graphics.layers.root, "W0/" + path, kSelectLeaf);
    return n ? n->record : nullptr;
  }
  // Script globals are read at 1000 plus their index. In these tests, Global(0, k) is element k of
  // the first global declared.
  int64_t Global(int var, int element = 0) { return GetIntElement(*engine, 1000 + var, element); }
};

// Every pixel of the layer within 2 of the colour (JPEG keeps flat colours nearly exact).
void ExpectColour(const LayerRecord* r, int w, int h, uint32_t argb, const std::string& what) {
  ASSERT_NE(r, nullptr) << what;
  ASSERT_EQ(r->width, w) << what;
  ASSERT_EQ(r->height, h) << what;
  // Each pixel is read as one 32-bit word and compared byte by byte at shifts 0, 8, 16 and 24. The
  // layer's word layout must therefore match the 0xAARRGGBB test colour.
  const auto* px = reinterpret_cast<const uint32_t*>(r->pixels.bytes());
  for (int i = 0; i < w * h; ++i)
    for (int c = 0; c < 32; c += 8)
      ASSERT_NEAR(int((px[i] >> c) & 255), int((argb >> c) & 255), 2) << what << " pixel " << i << " byte " << c / 8;
}

TEST_F(Sequences, FramesReadBackInOrderWithClampedIndices) {
  // The third frame is smaller (5 x 3), which shows that frames keep their own sizes. The --header
  // option values come back as header1..header3.
  MakeSequence("plain", {{6, 4, 0xFF2080E0}, {6, 4, 0xFF10F040}, {5, 3, 0xFF3050A0}}, "--header 7 -8 9");
  // Only the first sequence_frame names the file. The later ones reuse the sequence already
  // loaded.
  ASSERT_EQ(RunProgram("global int info[8]\n",
                       "layer_set path: \"l0\", image: \"\", priority: 1\n"
                       "layer_set path: \"l1\", image: \"\", priority: 2\n"
                       "layer_set path: \"l2\", image: \"\", priority: 3\n"
                       "layer_set path: \"lm\", image: \"\", priority: 4\n"
                       "layer_set path: \"lx\", image: \"\", priority: 5\n"
                       "sequence_frame layer: \"l0\", file: \"plain.vsq\", frame: 0\n"
                       "sequence_frame layer: \"l1\", frame: 1\n"
                       "sequence_frame layer: \"l2\", frame: 2\n"
                       "sequence_frame layer: \"lm\", frame: -5\n"
                       "sequence_frame layer: \"lx\", frame: 99\n"
                       "sequence_info result: info[0], frames\n"
                       "sequence_info result: info[1], header1\n"
                       "sequence_info result: info[2], header2\n"
                       "sequence_info result: info[3], header3\n"
                       "sequence_release\n"
                       "sequence_info result: info[4], frames\n"
                       // A second load after the release.
                       "sequence_frame layer: \"l0\", file: \"plain.vsq\", frame: 1\n"
                       "sequence_info result: info[5], frames\n"),
            3)
      << engine->errors.last_text;
  // Layer l0 was filled again after the release, so it now shows frame 1 rather than frame 0.
  ExpectColour(Layer("l0"), 6, 4, 0xFF10F040, "second load, frame 1");
  ExpectColour(Layer("l1"), 6, 4, 0xFF10F040, "frame 1");
  ExpectColour(Layer("l2"), 5, 3, 0xFF3050A0, "frame 2");
  // A frame index of -5 is clamped to the first frame.
  ExpectColour(Layer("lm"), 6, 4, 0xFF2080E0, "index below 0");
  // A frame index of 99 is clamped to the last frame, index 2.
  ExpectColour(Layer("lx"), 5, 3, 0xFF3050A0, "index beyond the end");
  // Frames made from fully opaque PNGs report no alpha.
  EXPECT_EQ(Layer("l1")->has_alpha, 0);
  EXPECT_EQ(Global(0, 0), 3);
  EXPECT_EQ(Global(0, 1), 7);
  EXPECT_EQ(Global(0, 2), -8);
  EXPECT_EQ(Global(0, 3), 9);
  // After sequence_release, the frame count reads 0.
  EXPECT_EQ(Global(0, 4), 0);
  // The second load reports all 3 frames again.
  EXPECT_EQ(Global(0, 5), 3);
}

TEST_F(Sequences, TransparencyPartsGiveTheAlphaBytes) {
  // The alpha values are 0x40, 0xFF and 0x00. The fully transparent frame still keeps its RGB
  // bytes of FFFFFF.
  MakeSequence("alpha", {{7, 5, 0x40C08020}, {7, 5, 0xFF102030}, {7, 5, 0x00FFFFFF}});
  ASSERT_EQ(RunProgram("",
                       "layer_set path: \"a\", image: \"\", priority: 1\n"
                       "layer_set path: \"b\", image: \"\", priority: 2\n"
                       "layer_set path: \"c\", image: \"\", priority: 3\n"
                       "sequence_frame layer: \"a\", file: \"alpha.vsq\", frame: 0\n"
                       "sequence_frame layer: \"b\", frame: 1\n"
                       "sequence_frame layer: \"c\", frame: 2\n"),
            3)
      << engine->errors.last_text;
  ExpectColour(Layer("a"), 7, 5, 0x40C08020, "frame 0");
  ExpectColour(Layer("b"), 7, 5, 0xFF102030, "frame 1");
  ExpectColour(Layer("c"), 7, 5, 0x00FFFFFF, "frame 2");
  EXPECT_EQ(Layer("a")->has_alpha, 1);
}

TEST_F(Sequences, DamagedFilesAndMissingLayersAreRefused) {
  MakeSequence("good", {{6, 4, 0xFF2080E0}, {6, 4, 0xFF10F040}});
  // Every damaged file below starts as a copy of this good file.
  std::vector<uint8_t> good;
  ASSERT_TRUE(ReadHostFile(dir.path() + "good.vsq", good));
  auto write = [&](const std::string& name, std::vector<uint8_t> bytes) {
    std::ofstream(dir.path() + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  // The lambda copies the good bytes and overwrites one 32-bit word at the given byte offset.
  auto patched = [&](size_t at, uint32_t v) {
    auto b = good;
    StoreU32(&b[at], v);
    return b;
  };
  // The first file keeps only 20 bytes; the second drops the last 10 bytes.
  write("short.vsq", std::vector<uint8_t>(good.begin(), good.begin() + 20));
  write("cut.vsq", std::vector<uint8_t>(good.begin(), good.end() - 10));
  // The word at byte 8 is set to a huge value here and to -1 on the next line.
  write("count.vsq", patched(8, 0x10000000));
  write("negative.vsq", patched(8, 0xFFFFFFFF));
  // The first word after the header is set close to the 32-bit maximum, and the file then gets the
  // unreadable-file code.
  write("offset.vsq", patched(kSequenceHeaderSize, 0xFFFFFFF0));
  // The word 12 bytes past the header's end is set to 0x7FFFFFFF, and that file also gets the
  // unreadable-file code.
  write("size.vsq", patched(kSequenceHeaderSize + 2 * 4 + 4, 0x7FFFFFFF));
  auto damaged_jpeg = good;
  // The first word after the header is used as the start of the frame data. Everything from two
  // bytes past that start is XORed with 0x55, so the file's structure stays intact and only the
  // frame contents are garbled.
  for (size_t i = LoadU32(&good[kSequenceHeaderSize]) + 2; i < good.size(); ++i) damaged_jpeg[i] ^= 0x55;
  write("garbled.vsq", damaged_jpeg);
  struct Case {
    const char* script;
    int code;
  };
  // A file that does not exist shares the damaged files' code. Garbled frame data and a missing
  // layer each get a code of their own.
  const Case cases[] = {
      {"sequence_frame layer: \"l\", file: \"short.vsq\", frame: 0\n", 104010},
      {"sequence_frame layer: \"l\", file: \"cut.vsq\", frame: 0\n", 104010},
      {"sequence_frame layer: \"l\", file: \"count.vsq\", frame: 0\n", 104010},
      {"sequence_frame layer: \"l\", file: \"negative.vsq\", frame: 0\n", 104010},
      {"sequence_frame layer: \"l\", file: \"offset.vsq\", frame: 0\n", 104010},
      {"sequence_frame layer: \"l\", file: \"size.vsq\", frame: 0\n", 104010},
      {"sequence_frame layer: \"l\", file: \"none.vsq\", frame: 0\n", 104010},
      {"sequence_frame layer: \"l\", file: \"garbled.vsq\", frame: 0\n", 100210},
      {"sequence_frame layer: \"nobody\", file: \"good.vsq\", frame: 0\n", 101250},
  };
  // Every case is a fresh run that must stop with status 1. That run leaves its error code in
  // engine->errors.last_code.
  for (const Case& c : cases) {
    EXPECT_EQ(RunProgram("", std::string("layer_set path: \"l\", image: \"\", priority: 1\n") + c.script), 1)
        << c.script;
    EXPECT_EQ(engine->errors.last_code, c.code) << c.script << engine->errors.last_text;
  }
  // Without a loaded sequence a frame copy leaves the layer as it was.
  ASSERT_EQ(RunProgram("", "layer_set path: \"l\", image: \"\", priority: 1\nsequence_frame layer: \"l\", frame: 0\n"), 3);
  EXPECT_EQ(Layer("l")->width, 1);
}

}  // namespace
}  // namespace vt
