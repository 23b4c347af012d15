// bench-compose: our blend kernels beside pixman's nearest operators and memcpy on the same
// buffers, then full recompositions of two scenes with one and two workers.
// Usage: bench-compose [seconds per measurement, default 0.12]
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/engine.h"
#include "graphics/graphics.h"
#include "graphics/layer_tree.h"
#include "graphics/pixel_kernels.h"
#include "platform/headless/headless_host.h"
#include "vm/script_paths.h"

namespace {

using Clock = std::chrono::steady_clock;
// Seconds that each measurement keeps running; main replaces it from the first argument, never
// below 0.01.
double g_budget = 0.12;

// Calls `run` (one pass over the buffers) until the budget is spent; passes per second.
double PassesPerSecond(const std::function<void()>& run) {
  run();  // warm caches and page in the buffers
  int passes = 0;
  auto start = Clock::now();
  double elapsed = 0;
  // The do-while counts at least one timed pass, so elapsed is above zero at the division. For
  // example, 50 passes in 0.125 s give 400 passes per second, which main multiplies by 2.0736
  // megapixels to get about 829 Mpx/s.
  do {
    run();
    ++passes;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < g_budget);
  return passes / elapsed;
}

// Each call draws count plus 64 pixels from a Mersenne Twister seeded with seed, so equal seeds
// give the same pixels. With premultiply, each colour channel is scaled by alpha/255, rounding
// down: alpha 128 turns a channel of 255 into 128.
std::vector<uint32_t> RandomPixels(size_t count, uint32_t seed, bool premultiply) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(count + 64);
  for (auto& p : v) {
    uint32_t x = rng();
    uint32_t a = (x >> 24);
    if (premultiply) {
      uint32_t b = (x & 0xFF) * a / 255, g = ((x >> 8) & 0xFF) * a / 255, r = ((x >> 16) & 0xFF) * a / 255;
      x = (a << 24) | (r << 16) | (g << 8) | b;
    }
    p = x;
  }
  return v;
}

struct Row {
  std::string name;
  double ours;
  std::string peer;
  double peer_mps;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace vt;
  if (argc > 1) g_budget = std::max(0.01, std::atof(argv[1]));
  const int W = 1920, H = 1080;
  const double mpix = double(W) * H / 1e6;
  PixelKernels k = MakePixelKernels(SupportedKernelLevel());
  const char* level_names[] = {"scalar", "SSE2", "AVX2"};
  std::printf("kernels: %s; %dx%d buffers; %.2f s per measurement\n", level_names[int(k.level)], W, H, g_budget);

  // Using seed 1 twice makes src_pm the premultiplied form of src. Our kernels read src, and
  // pixman, whose a8r8g8b8 images hold premultiplied colour, reads src_pm.
  std::vector<uint32_t> src = RandomPixels(size_t(W) * H, 1, false);
  std::vector<uint32_t> src_pm = RandomPixels(size_t(W) * H, 1, true);
  std::vector<uint32_t> dst = RandomPixels(size_t(W) * H, 2, false);
  // Builds a timed pass that blends src into dst row by row with kernel f, giving each row's
  // length in bytes (4 * W). f and opacity are captured by value, and the buffers by reference.
  auto over_rows = [&](BlendKernel f, int opacity) {
    return [&, f, opacity] {
      for (int y = 0; y < H; ++y)
        f(reinterpret_cast<uint8_t*>(dst.data() + size_t(y) * W),
          reinterpret_cast<const uint8_t*>(src.data() + size_t(y) * W), opacity, size_t(4) * W);
    };
  };

  // pixman wraps dst and src_pm in place, so it writes into the same dst that our kernels use; the
  // stride is in bytes.
  pixman_image_t* pd = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, dst.data(), W * 4);
  pixman_image_t* ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, src_pm.data(), W * 4);
  // pixman colours have 16-bit channels, so alpha 0x8080 is 128 in 8 bits. The solid mask halves
  // the source as opacity 128 does in our kernels.
  const pixman_color_t half{0, 0, 0, 0x8080};
  pixman_image_t* mask128 = pixman_image_create_solid_fill(&half);
  // A null mask gives the plain operator; mask128 stands beside the a=128 cases.
  auto pixman_op = [&](pixman_op_t op, pixman_image_t* mask) {
    return [&, op, mask] { pixman_image_composite32(op, ps, mask, pd, 0, 0, 0, 0, 0, 0, W, H); };
  };
  const double memcpy_mps = mpix * PassesPerSecond([&] {
    std::memcpy(dst.data(), src.data(), size_t(4) * W * H);
  });

  struct KernelCase {
    const char* name;
    BlendKernel f;
    int opacity;
    const char* peer;
    pixman_op_t op;
    bool peer_half;
  };
  // Each case pairs one of our kernels, at opacity 256 or 128, with a pixman operator that is
  // masked by mask128 when peer_half is set.
  const KernelCase cases[] = {
      {"mode0 opaque a=256 (copy)", k.opaque[BlendSlot(0, 256)], 256, "SRC", PIXMAN_OP_SRC, false},
      {"mode0 opaque a=128", k.opaque[BlendSlot(0, 128)], 128, "SRC+mask", PIXMAN_OP_SRC, true},
      {"mode0 alpha a=256", k.alpha[BlendSlot(0, 256)], 256, "OVER", PIXMAN_OP_OVER, false},
      {"mode0 alpha a=128", k.alpha[BlendSlot(0, 128)], 128, "OVER+mask", PIXMAN_OP_OVER, true},
      {"add a=256", k.opaque[BlendSlot(1, 256)], 256, "ADD", PIXMAN_OP_ADD, false},
      {"add a=128", k.opaque[BlendSlot(1, 128)], 128, "ADD+mask", PIXMAN_OP_ADD, true},
      {"multiply a=256", k.opaque[BlendSlot(3, 256)], 256, "MULTIPLY", PIXMAN_OP_MULTIPLY, false},
      {"multiply a=128", k.opaque[BlendSlot(3, 128)], 128, "MULTIPLY+mask", PIXMAN_OP_MULTIPLY, true},
      {"screen a=256", k.opaque[BlendSlot(5, 256)], 256, "SCREEN", PIXMAN_OP_SCREEN, false},
      {"screen a=128", k.opaque[BlendSlot(5, 128)], 128, "SCREEN+mask", PIXMAN_OP_SCREEN, true},
  };
  std::vector<Row> rows;
  double mode0_alpha = 0, pixman_over = 0, copy = 0;
  for (const KernelCase& s : cases) {
    double ours = mpix * PassesPerSecond(over_rows(s.f, s.opacity));
    double peer = mpix * PassesPerSecond(pixman_op(s.op, s.peer_half ? mask128 : nullptr));
    rows.push_back({s.name, ours, s.peer, peer});
    // Kernels are recognised by function pointer. The alpha slot at 256 feeds the
    // mode0-alpha/pixman-over ratio, and the opaque slot at 256 feeds the copy/memcpy ratio.
    if (s.f == k.alpha[BlendSlot(0, 256)]) {
      mode0_alpha = ours;
      pixman_over = peer;
    }
    if (s.f == k.opaque[BlendSlot(0, 256)]) copy = ours;
  }
  std::printf("\n%-28s %12s   %-14s %12s %12s\n", "kernel", "ours Mpx/s", "pixman op", "pixman Mpx/s",
              "memcpy Mpx/s");
  for (const Row& r : rows)
    std::printf("%-28s %12.0f   %-14s %12.0f %12.0f\n", r.name.c_str(), r.ours, r.peer.c_str(), r.peer_mps,
                memcpy_mps);
  pixman_image_unref(pd);
  pixman_image_unref(ps);
  pixman_image_unref(mask128);

  // Full recompositions: every layer with alpha, normal mode, offset a little from the others.
  struct Scene {
    int w, h, layers;
  };
  const Scene scenes[] = {{1280, 720, 8}, {1920, 1080, 16}};
  double fps_720_2 = 0;
  std::printf("\n%-34s %10s %10s\n", "full recomposition", "1 worker", "2 workers");
  for (const Scene& sc : scenes) {
    double fps[2];
    // Each worker count gets its own host and engine, built and filled inside the loop;
    // StopWorkerPool ends the pool before both go out of scope.
    for (int workers = 1; workers <= 2; ++workers) {
      HeadlessHost host;
      Engine e(host);
      e.config.screen_width = sc.w;
      e.config.screen_height = sc.h;
      e.life.worker_count = workers;
      SelectPixelKernels(e);
      CreateLayerTree(e);
      StartWorkerPool(e);
      // w0 is taken from the tree before the benchmark layers are added, and it is the node marked
      // changed on every pass.
      LayerNode* w0 = e.graphics.layers.root->first_child;
      // Seeding 7 in both worker runs, and seeding each layer's pixels with 10 + i, gives both
      // runs the same scene.
      std::mt19937 rng(7);
      for (int i = 0; i < sc.layers; ++i) {
        LayerNode* n = CreateNode(e, e.graphics.layers.root, "W0/l" + std::to_string(i), NodeKind::Leaf, i);
        LayerRecord* r = AttachNewRecord(n);
        r->width = sc.w - 32;
        r->height = sc.h - 32;
        // rng() % 48 - 16 spreads offsets over -16..31, so a layer of (w - 32) x (h - 32) can
        // start up to 16 pixels beyond the top or left edge.
        r->x = int64_t(rng() % 48) - 16;
        r->y = int64_t(rng() % 48) - 16;
        r->has_alpha = 1;
        AllocatePixels(r->pixels, r->width, r->height);
        std::vector<uint32_t> px = RandomPixels(size_t(r->width) * r->height, 10 + i, false);
        std::memcpy(r->pixels.bytes(), px.data(), size_t(4) * r->width * r->height);
      }
      // Each pass marks w0 changed, recomposes, then resets dirty state, so the next pass starts
      // alike; the result is frames per second.
      fps[workers - 1] = PassesPerSecond([&] {
        MarkChanged(w0);
        ComposeWindows(e);
        ResetDirtyState(e);
      });
      StopWorkerPool(e);
    }
    std::string label = "compose " + std::to_string(sc.w) + "x" + std::to_string(sc.h) + ", " +
                        std::to_string(sc.layers) + " layers (fps)";
    std::printf("%-34s %10.1f %10.1f\n", label.c_str(), fps[0], fps[1]);
    if (sc.w == 1280) fps_720_2 = fps[1];
  }
  // Both ratios divide Mpx/s by Mpx/s, so a value above 1 means our kernel beats pixman OVER, or
  // our copy beats memcpy.
  std::printf("\nmode0-alpha/pixman-over: %.2f\n", mode0_alpha / pixman_over);
  std::printf("copy/memcpy: %.2f\n", copy / memcpy_mps);
  std::printf("compose-720p-8-layers-2-workers fps: %.1f\n", fps_720_2);
  return 0;
}
