// The layer commands end to end: scripts compiled by vtcom load images into layers with
// positions, opacity, blend modes, an alpha source and a mask, run headless, and the composed
// screen is compared with a picture worked out here pixel by pixel from the blend formulas.
// Then the argument rules and the errors of LAYER_SET and LAYER_DELETE.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "core/engine.h"
#include "graphics/graphics.h"
#include "graphics/layer_tree.h"
#include "platform/headless/headless_host.h"
#include "support/bmp_fixture.h"
#include "support/compiled_game.h"
#include "vm/command_args.h"

namespace vt {
namespace {

constexpr int kScreenW = 128, kScreenH = 48;

using Bgr = std::array<int, 3>;  // blue, green, red
using Picture = std::function<Bgr(int x, int y)>;

// A 24-bit bitmap of the picture (each channel's low byte).
std::string Bmp(int w, int h, const Picture& pixel) {
  return Bmp24(w, h, [&](int x, int y) {
    const Bgr p = pixel(x, y);
    return uint32_t(p[0] & 255) | uint32_t(p[1] & 255) << 8 | uint32_t(p[2] & 255) << 16;
  });
}

// The images of the scene, by name.
Bgr Background(int x, int y) { return {(x * 4) & 255, (y * 5) & 255, (x * 3 + y * 2) & 255}; }
Bgr ImageA(int x, int y) { return {200, x * 15, y * 15}; }
Bgr ImageB(int x, int y) { return {x * 16, 255 - y * 16, 128}; }
Bgr ImageC(int x, int y) { return {90, 160, (x + y) * 7}; }
Bgr AlphaSource(int x, int y) { return {(x * 16 + y) & 255, 0, 0}; }  // blue becomes alpha
Bgr ImageM(int x, int y) { return {250 - x * 3, 20 + y * 9, 100}; }
Bgr MaskImage(int x, int y) { return {(x * 16 + y * 1) & 255, 7, 7}; }
Bgr ImageCrop(int x, int y) { return {x * 10, y * 10, 77}; }

struct LayerCommands : CompiledGame {
  void SetUp() override {
    CompiledGame::SetUp();
    host.dialogs().KeepMessageBoxes(true);
    project = "screen = " + std::to_string(kScreenW) + " x " + std::to_string(kScreenH) + "\n";
  }

  // `body` runs from SYSTEM_START for 3 frames.
  int Run(const std::string& body) { return RunProgram("", body); }
  LayerRecord* Layer(const std::string& path, int selector = kSelectAny) {
    LayerNode* n = FindNode(engine->graphics.layers.root, path, selector);
    return n ? n->record : nullptr;
  }
  LayerNode* Node(const std::string& path, int selector = kSelectAny) {
    return FindNode(engine->graphics.layers.root, path, selector);
  }
};

// One drawn layer of the expected picture.
struct Placed {
  Picture pixel;
  int x, y, w, h;
};

// d + floor((F - d)·k / 2^q) with an arithmetic shift, as the kernels weigh a blend.
int Weigh(int d, int f, int k, int q) { return d + ((f - d) * k >> q); }

TEST_F(LayerCommands, ComposedScreenMatchesTheBlendFormulas) {
  dir.Write("bg.bmp", Bmp(kScreenW, kScreenH, Background));
  dir.Write("a.bmp", Bmp(16, 16, ImageA));
  dir.Write("b.bmp", Bmp(16, 16, ImageB));
  dir.Write("c.bmp", Bmp(16, 16, ImageC));
  dir.Write("calpha.bmp", Bmp(16, 16, AlphaSource));
  dir.Write("m.bmp", Bmp(16, 16, ImageM));
  dir.Write("mask.bmp", Bmp(16, 16, MaskImage));
  dir.Write("crop.bmp", Bmp(16, 16, ImageCrop));
  ASSERT_EQ(Run("layer_set path: \"bg\", image: \"bg.bmp\", priority: 1\n"
                // Normal mode at half opacity, reached through the operators.
                "layer_set path: \"a\", image: \"a.bmp\", priority: 2, x: 4, y: 6, opacity: 100\n"
                "layer_set path: \"a\", opacity += 28\n"
                // Multiply, opaque; x reached by *=.
                "layer_set path: \"b\", image: \"b.bmp\", priority: 3, x: 10, y: 20, blend: 3\n"
                "layer_set path: \"b\", x *= 3\n"
                // Add with alpha taken from another layer's blue channel.
                "layer_set path: \"calpha\", image: \"calpha.bmp\", priority: 10, visible: 0\n"
                "layer_set path: \"c\", image: \"c.bmp\", priority: 4, x: 20, y: 28, blend: 1, alpha_from: \"calpha\"\n"
                // Screen through a soft-edged mask at 3/4 opacity.
                "layer_set path: \"mask\", image: \"mask.bmp\", priority: 11, visible: 0\n"
                "layer_set path: \"m\", image: \"m.bmp\", priority: 5, x: 44, y: 30, blend: 5, opacity: 192,"
                " mask_path: \"mask\", mask_opacity: 128, mask_param: 64\n"
                // Cropped to 20 x 8 and extended with black.
                "layer_set path: \"crop\", image: \"crop.bmp\", priority: 6, x: 40, y: 2, width: 20, height: 8\n"
                // A layer made and deleted again leaves no trace.
                "layer_set path: \"gone\", image: \"a.bmp\", priority: 20\n"
                "layer_delete path: \"gone\"\n"),
            3)
      << engine->errors.last_text;

  // The expected picture, built from the background up.
  std::vector<std::array<int, 4>> want(kScreenW * kScreenH);  // B, G, R, A
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      Bgr p = Background(x, y);
      want[y * kScreenW + x] = {p[0], p[1], p[2], 255};
    }
  auto each = [&](const Placed& l, auto&& f) {
    for (int y = 0; y < l.h; ++y)
      for (int x = 0; x < l.w; ++x) {
        int sx = l.x + x, sy = l.y + y;
        if (sx < 0 || sy < 0 || sx >= kScreenW || sy >= kScreenH) continue;
        f(want[sy * kScreenW + sx], l.pixel(x, y), x, y);
      }
  };
  // a: normal, opacity 128, all four bytes weighed by a / 256.
  each({ImageA, 4, 6, 16, 16}, [](auto& d, Bgr s, int, int) {
    for (int i = 0; i < 3; ++i) d[i] = Weigh(d[i], s[i], 128, 8);
    d[3] = Weigh(d[3], 255, 128, 8);
  });
  // b: multiply at full opacity, the result is F for all four bytes.
  each({ImageB, 30, 20, 16, 16}, [](auto& d, Bgr s, int, int) {
    for (int i = 0; i < 3; ++i) d[i] = d[i] * s[i] / 255;
    d[3] = d[3] * 255 / 255;
  });
  // c: add, alpha from the blue channel of calpha, weight sA + 1; alpha byte kept.
  each({ImageC, 20, 28, 16, 16}, [](auto& d, Bgr s, int x, int y) {
    int sa = AlphaSource(x, y)[0];
    for (int i = 0; i < 3; ++i) d[i] = Weigh(d[i], std::min(d[i] + s[i], 255), sa + 1, 8);
  });
  // m: screen, masked. The ramp for maskOpacity m = 128 and maskParam p = 64 at opacity 192:
  // v = m + (p >> 1)·m − 128·p + ((e·p) >> 1), entry = (192·(min(v, 255) + 1)) >> 8.
  each({ImageM, 44, 30, 16, 16}, [](auto& d, Bgr s, int x, int y) {
    int e = MaskImage(x, y)[0];
    int v = 128 + 32 * 128 - 128 * 64 + ((e * 64) >> 1);
    int m = (192 * (std::min(v, 255) + 1)) >> 8;
    if (m <= 1) return;
    for (int i = 0; i < 3; ++i) d[i] = Weigh(d[i], d[i] + s[i] - d[i] * s[i] / 255, m, 8);
  });
  // crop: the image's 16 columns, then black; only the top 8 rows.
  each({[](int x, int y) { return x < 16 ? ImageCrop(x, y) : Bgr{0, 0, 0}; }, 40, 2, 20, 8},
       [](auto& d, Bgr s, int, int) { d = {s[0], s[1], s[2], 255}; });

  ScreenImage screen = ScreenBuffer(*engine, 0);
  ASSERT_TRUE(screen.pixels);
  ASSERT_EQ(screen.width, kScreenW);
  ASSERT_EQ(screen.height, kScreenH);
  int wrong = 0;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      const uint8_t* got = screen.pixels + 4 * (y * kScreenW + x);
      const auto& w = want[y * kScreenW + x];
      bool same = got[0] == w[0] && got[1] == w[1] && got[2] == w[2] && got[3] == w[3];
      if (!same && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << ") got " << int(got[0]) << "," << int(got[1]) << ","
                      << int(got[2]) << "," << int(got[3]) << " want " << w[0] << "," << w[1] << ","
                      << w[2] << "," << w[3];
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Layer("W0/gone"), nullptr);
  EXPECT_EQ(engine->layers_changed, 1);
}

// Positions a script can write that no layer can use: they are clamped to 32 bits after the
// operator, so that position plus size, summed in every dirty-area update and composition, stays
// defined (the sanitizer build stops on a signed overflow).
TEST_F(LayerCommands, HugePositionsAreClampedTo32Bits) {
  dir.Write("pic.bmp", Bmp(10, 8, ImageA));
  const char* const kFarGroup =
      "layer_set path: \"g/\", width: 8, height: 8, priority: 1, x: 0x7FFFFFFFFFFFFFFF\n"
      "layer_set path: \"g/q\", image: \"pic.bmp\", priority: 1, y: 0x7FFFFFFFFFFFFFFF\n";
  struct Case {
    const char* script;
    const char* path;
    int64_t x, y;
  };
  const Case cases[] = {
      {"layer_set path: \"p\", image: \"pic.bmp\", priority: 1, x: 0x7FFFFFFFFFFFFFFF,"
       " y: -0x7FFFFFFFFFFFFFFF\n", "W0/p", INT32_MAX, INT32_MIN},
      {"layer_set path: \"p\", image: \"pic.bmp\", priority: 1, x: 2000000000, y: 5\n"
       "layer_set path: \"p\", x *= 4, y -= 0x7FFFFFFFFFFFFFFF\n", "W0/p", INT32_MAX, INT32_MIN},
      {kFarGroup, "W0/g", INT32_MAX, 0},
      {kFarGroup, "W0/g/q", 0, INT32_MAX},
      {"layer_set path: \"p\", image: \"pic.bmp\", priority: 1, x: -12, y: 7\n", "W0/p", -12, 7},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(c.script), 3) << c.script << engine->errors.last_text;
    LayerRecord* l = Layer(c.path);
    ASSERT_TRUE(l) << c.script;
    EXPECT_EQ(l->x, c.x) << c.script;
    EXPECT_EQ(l->y, c.y) << c.script;
  }
}

TEST_F(LayerCommands, PropertiesGroupsAndSharing) {
  dir.Write("pic.bmp", Bmp(10, 8, ImageA));
  ASSERT_EQ(Run("layer_set path: \"ui/\", width: 40, height: 30, priority: 10\n"
                "layer_set path: \"nothing/\", width: 40, height: 30\n"  // no priority: nothing is made
                "layer_set path: \"ui/p\", image: \"pic.bmp\", priority: 3, tag: 77\n"
                "layer_set path: \"ui/q\", share: \"ui/p\", priority: 2\n"
                "layer_set path: \"ui/p\", priority /= 0, tag += 3, mask_opacity -= 300,"
                " display_level += 999, display_colour: 65, keep_buffer += 5, display_text: \"note\"\n"
                "layer_set path: \"ui/q\", priority += 5\n"
                "layer_set path: \"grp/\", width: 8, height: 8, priority: 1\n"
                "layer_set path: \"grp/leaf\", image: \"pic.bmp\", priority: 1\n"
                "layer_set path: \"grp/sub/\", width: 8, height: 8, priority: 1\n"
                "layer_set path: \"grp/sub/deep\", image: \"pic.bmp\", priority: 1\n"
                "layer_set path: \"grp2/\", width: 8, height: 8, priority: 1\n"
                "layer_set path: \"grp2/keep\", image: \"pic.bmp\", priority: 1\n"
                "layer_delete path: \"grp/\"\n"
                "layer_delete path: \"grp2\"\n"      // names a Leaf: nothing to delete
                "layer_delete path: \"no/such/layer\"\n"),
            3)
      << engine->errors.last_text;
  LayerRecord* ui = Layer("W0/ui", kSelectGroup);
  ASSERT_TRUE(ui);
  EXPECT_EQ(ui->width, 40);
  EXPECT_EQ(ui->height, 30);
  EXPECT_EQ(Node("W0/ui")->priority, 10);
  ASSERT_TRUE(ui->pixels);
  EXPECT_EQ(Layer("W0/nothing"), nullptr);
  LayerRecord* p = Layer("W0/ui/p", kSelectLeaf);
  ASSERT_TRUE(p);
  EXPECT_EQ(Layer("W0/ui/q"), p);  // shared record
  EXPECT_EQ(p->ref_count, 2);
  EXPECT_EQ(p->width, 10);
  EXPECT_EQ(Node("W0/ui/p")->priority, 3);
  EXPECT_EQ(Node("W0/ui/q")->priority, 7);
  EXPECT_EQ(Node("W0/ui")->first_child, Node("W0/ui/p"));  // re-ordered by the new priority
  EXPECT_EQ(p->tag, 80);
  EXPECT_EQ(p->mask_opacity, 0);
  EXPECT_EQ(p->color_param1, 256);
  EXPECT_EQ(p->color_param2, 65u);
  EXPECT_EQ(p->keep_buffer, 1);
  EXPECT_EQ(p->name2, "note");
  EXPECT_EQ(Node("W0/grp", kSelectGroup), nullptr);
  EXPECT_NE(Layer("W0/grp2/keep"), nullptr);
}

TEST_F(LayerCommands, RelativePathsFollowTheLayerDirectoryScriptsSet) {
  dir.Write("pic.bmp", Bmp(10, 8, ImageA));
  ASSERT_EQ(Run("layer_set path: \"ui/\", width: 40, height: 30, priority: 10\n"
                "$layer_dir = \"W0/ui\"\n"
                "layer_set path: \"p\", image: \"pic.bmp\", priority: 1\n"),
            3)
      << engine->errors.last_text;
  EXPECT_NE(Layer("W0/ui/p", kSelectLeaf), nullptr);
  EXPECT_EQ(engine->graphics.current_layer_directory, "W0/ui");
}

TEST_F(LayerCommands, ErrorsStopTheScript) {
  dir.Write("pic.bmp", Bmp(10, 8, ImageA));
  dir.Write("other.bmp", Bmp(12, 8, ImageA));
  struct Case {
    const char* script;
    int code;
  };
  const Case cases[] = {
      {"layer_set path: \"missing\", x: 3\n", 101230},
      {"layer_set path: \"new\", image: \"pic.bmp\"\n", 100240},
      {"layer_set path: \"new\", share: \"nobody\", priority: 1\n", 101250},
      {"layer_set path: \"g/\", image: \"pic.bmp\", priority: 1\n", 101280},
      {"layer_set path: \"g/\", width: 8, height: 8, priority: 1\nlayer_set path: \"g/\", image: \"pic.bmp\"\n", 101280},
      {"layer_set path: \"l\", image: \"pic.bmp\", priority: 1\nlayer_set path: \"l\", width: 4, height: 4\n", 100244},
      {"layer_set path: \"l\", image: \"pic.bmp\", priority: 1, width: 4\n", 100243},
      // Group sides beyond the image size limit are refused before any buffer size is worked out.
      {"layer_set path: \"g/\", width: 2000000000, height: 2000000000, priority: 1\n", 104030},
      {"layer_set path: \"g/\", width: -1, height: 8, priority: 1\n", 104030},
      {"layer_set path: \"g/\", width: 8, height: 8, priority: 1\nlayer_set path: \"g/\", width: 0x100000008\n", 104030},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), 1) << c.script;
    EXPECT_EQ(engine->errors.last_code, c.code) << c.script;
  }
  // A layer too large names the command and the size, not a file.
  ASSERT_EQ(Run("layer_set path: \"g/\", width: 9000, height: 8, priority: 1\n"), 1);
  const std::string& text = engine->errors.last_text;
  EXPECT_NE(text.find(std::string(CommandName(*engine, kCmdLayerSet)) + ": 9000 x 8]"), std::string::npos) << text;
  EXPECT_EQ(text.find("\x93\xC7\x82\xDD\x8D\x9E\x82\xDF"), std::string::npos) << text;  // "読み込め" in CP932
  // Without the missing-layer option an unknown layer is passed over quietly.
  EXPECT_EQ(Run("set_options missing_layer_error: 0\nlayer_set path: \"missing\", x: 3\n"), 3)
      << engine->errors.last_text;
  // An alpha source of another size stops the run with a message box.
  EXPECT_EQ(Run("layer_set path: \"o\", image: \"other.bmp\", priority: 1\n"
                "layer_set path: \"p\", image: \"pic.bmp\", priority: 1, alpha_from: \"o\"\n"),
            1);
  ASSERT_FALSE(host.dialogs().shown_boxes().empty());
}

TEST_F(LayerCommands, LoadedImageIsCroppedAndExtendedWithBlack) {
  dir.Write("pic.bmp", Bmp(100, 80, [](int x, int y) { return Bgr{x, y, 9}; }));
  ASSERT_EQ(Run("layer_set path: \"l\", image: \"pic.bmp\", priority: 1, width: 120, height: 60\n"), 3)
      << engine->errors.last_text;
  LayerRecord* l = Layer("W0/l");
  ASSERT_TRUE(l);
  ASSERT_EQ(l->width, 120);
  ASSERT_EQ(l->height, 60);
  const uint32_t* px = reinterpret_cast<const uint32_t*>(l->pixels.bytes());
  EXPECT_EQ(px[59 * 120 + 99], 0xFF000000u | (9u << 16) | (59u << 8) | 99u);
  EXPECT_EQ(px[0], 0xFF090000u);
  EXPECT_EQ(px[10 * 120 + 100], 0xFF000000u);
  EXPECT_EQ(px[59 * 120 + 119], 0xFF000000u);
}

}  // namespace
}  // namespace vt
