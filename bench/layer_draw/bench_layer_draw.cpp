// bench-layer_draw: the image operations' scalers (1280 x 720 to 1920 x 1080, bilinear, bicubic
// and Lanczos) and the box blur, on one and two workers, beside pixman scaling the same image on
// one thread (bilinear; separable convolution with cubic and Lanczos-2 kernels). The last two
// lines give pixman's time divided by ours on one worker: above 1 means we are faster.
// Usage: bench-layer_draw [seconds per measurement]
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "core/engine.h"
#include "graphics/filters.h"
#include "graphics/graphics.h"
#include "graphics/image_ops.h"
#include "graphics/worker_pool.h"
#include "platform/headless/headless_host.h"
#include "present/scale.h"

namespace {

using Clock = std::chrono::steady_clock;
// Seconds per measurement; the first argument replaces it, never below 0.02.
double g_budget = 0.5;

// Seconds per call of `run`, averaged over as many calls as fit the budget.
double SecondsPerCall(const std::function<void()>& run) {
  // An untimed first call warms caches. The loop then counts at least one call; for example, 0.25
  // s over 20 calls averages 12.5 ms.
  run();
  int calls = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  do {
    run();
    ++calls;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < g_budget);
  return elapsed / calls;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vt;
  if (argc > 1) g_budget = std::max(0.02, std::atof(argv[1]));
  const int SW = 1280, SH = 720, DW = 1920, DH = 1080;
  std::mt19937 rng(1);
  // The buffer holds one row and one pixel more than the picture; only the first SW x SH are
  // filled, and the rest stay zero.
  std::vector<uint32_t> src(size_t(SW) * SH + SW + 1);
  // A smooth picture with some noise, like a photograph more than like static.
  for (int y = 0; y < SH; ++y)
    for (int x = 0; x < SW; ++x)
      src[size_t(y) * SW + size_t(x)] = 0xFF000000u | uint32_t((x / 5 + rng() % 16) & 255) << 16 |
                                        uint32_t((y / 3 + rng() % 16) & 255) << 8 | uint32_t((x + y) / 8 & 255);
  std::vector<uint32_t> dst(size_t(DW) * DH);

  HeadlessHost host;
  host.dialogs().SetQuiet(true);
  // Two engines share one host, with pools of one and two workers, so each scaler is timed on
  // both.
  Engine one(host), two(host);
  one.life.worker_count = 1;
  two.life.worker_count = 2;
  StartWorkerPool(one);
  StartWorkerPool(two);
  // Adapts an engine to the BandRunner that the scalers take: each call hands the rows and band to
  // RunBands on that engine, which is held by reference.
  auto runner = [](Engine& e) -> BandRunner {
    return [&e](int32_t rows, const ImageBand& band) { RunBands(e, rows, band); };
  };
  // The bicubic and Lanczos scalers use their vector rows only when AVX2 is supported.
  const bool vector = SupportedKernelLevel() >= KernelLevel::Avx2;
  std::printf("vector rows: %s; %dx%d -> %dx%d; %.2f s per measurement\n", vector ? "AVX2" : "none", SW, SH, DW, DH,
              g_budget);

  struct Result {
    double one, two;
  };
  // Times op once with each engine's runner, giving seconds per call on one and on two workers.
  auto measure = [&](const std::function<void(const BandRunner&)>& op) {
    const BandRunner r1 = runner(one), r2 = runner(two);
    return Result{SecondsPerCall([&] { op(r1); }), SecondsPerCall([&] { op(r2); })};
  };
  const SourceRect rect{0, 0, SW - 1, SH - 1};
  // ScaleBilinear takes the source rectangle and destination size multiplied by 100: (SW - 1) *
  // 100 by (SH - 1) * 100 for the source, and 192000 by 108000 for the destination.
  const Result bilinear = measure([&](const BandRunner& r) {
    ScaleBilinear(dst.data(), src.data(), {0, 0, (SW - 1) * 100, (SH - 1) * 100}, SW, SH, DW * 100, DH * 100, r);
  });
  const Result bicubic =
      measure([&](const BandRunner& r) { ScaleBicubic(dst.data(), DW, DH, src.data(), SW, SH, rect, vector, r); });
  const Result lanczos =
      measure([&](const BandRunner& r) { ScaleLanczos(dst.data(), DW, DH, src.data(), SW, SH, rect, vector, r); });
  std::vector<uint32_t> blur_img(size_t(DW) * DH);
  const double blur = SecondsPerCall([&] {
    // Each pass copies the source pixels, fewer than 1920 x 1080, back to the head of the buffer
    // before blurring at radius 4. The two timings differ only in the last argument, which is
    // printed as the vector and scalar lines.
    std::copy_n(src.data(), std::min(src.size(), blur_img.size()), blur_img.begin());
    BoxBlur(blur_img.data(), DW, DH, 4, false, true);
  });
  const double blur_scalar = SecondsPerCall([&] {
    std::copy_n(src.data(), std::min(src.size(), blur_img.size()), blur_img.begin());
    BoxBlur(blur_img.data(), DW, DH, 4, false, false);
  });

  // pixman: the same image, the same scale, operator SRC, one thread.
  pixman_image_t* ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, SW, SH, src.data(), SW * 4);
  pixman_image_t* pd = pixman_image_create_bits(PIXMAN_a8r8g8b8, DW, DH, dst.data(), DW * 4);
  pixman_transform_t t;
  // pixman's transform maps destination to source coordinates, so a scale of 1280/1920 ≈ 0.667
  // enlarges: destination column 1919 samples near source column 1279.3.
  pixman_transform_init_scale(&t, pixman_double_to_fixed(double(SW) / DW), pixman_double_to_fixed(double(SH) / DH));
  pixman_image_set_transform(ps, &t);
  auto pixman_run = [&] { pixman_image_composite32(PIXMAN_OP_SRC, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, DW, DH); };
  auto separable = [&](pixman_kernel_t kernel) {
    int n = 0;
    // The given kernel reconstructs and an impulse samples, with 4 bits of subpixel positions on
    // each axis. pixman_image_set_filter copies the parameters, so they are freed at once.
    pixman_fixed_t* params = pixman_filter_create_separable_convolution(
        &n, pixman_double_to_fixed(double(SW) / DW), pixman_double_to_fixed(double(SH) / DH), kernel, kernel,
        PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, 4, 4);
    pixman_image_set_filter(ps, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
    free(params);
    return SecondsPerCall(pixman_run);
  };
  // Bilinear is set first; each later set_filter call replaces the previous filter on the same
  // source image.
  pixman_image_set_filter(ps, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  const double px_bilinear = SecondsPerCall(pixman_run);
  const double px_cubic = separable(PIXMAN_KERNEL_CUBIC);
  const double px_lanczos = separable(PIXMAN_KERNEL_LANCZOS2);
  pixman_image_unref(ps);
  pixman_image_unref(pd);

  auto ms = [](double s) { return s * 1000; };
  std::printf("%-22s %10s %10s %12s\n", "operation", "1 worker", "2 workers", "pixman 1 thr");
  std::printf("%-22s %8.2fms %8.2fms %10.2fms\n", "bilinear", ms(bilinear.one), ms(bilinear.two), ms(px_bilinear));
  std::printf("%-22s %8.2fms %8.2fms %10.2fms\n", "bicubic", ms(bicubic.one), ms(bicubic.two), ms(px_cubic));
  std::printf("%-22s %8.2fms %8.2fms %10.2fms\n", "lanczos", ms(lanczos.one), ms(lanczos.two), ms(px_lanczos));
  std::printf("%-22s %8.2fms %10s\n", "blur r4 1920x1080", ms(blur), "-");
  std::printf("%-22s %8.2fms %10s\n", "blur r4 (scalar)", ms(blur_scalar), "-");
  // Each ratio sets pixman's single-thread time against our one-worker time.
  std::printf("bilinear/pixman ratio: %.2f\n", px_bilinear / bilinear.one);
  std::printf("bicubic/pixman ratio: %.2f\n", px_cubic / bicubic.one);
  std::printf("lanczos/pixman ratio: %.2f\n", px_lanczos / lanczos.one);
  StopWorkerPool(one);
  StopWorkerPool(two);
  return 0;
}
