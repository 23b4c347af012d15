// Presentation and decoding speed: the processor scalers at 800 × 600 -> 1600 × 1200 on one and
// two workers, and PNG and JPEG decoding of one 1920 × 1080 picture by our decoders (as a layer
// load does it, transparent pixels included) beside the libraries' own plain decode of the same
// bytes. After the benchmarks, each decoder and its library take turns in the same run and the
// ratios "jpeg/libjpeg ratio" and "png/libpng ratio" (library time over ours) are printed.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <jpeglib.h>
#include <random>
#include <thread>
#include <vector>

#include "core/engine.h"
#include "graphics/image_decode.h"
#include "platform/headless/headless_host.h"
#include "present/scale.h"

namespace vt {
namespace {

// The scalers enlarge 800x600 to 1600x1200, twice each way; the decoders read one 1920x1080
// picture.
constexpr int kSrcW = 800, kSrcH = 600, kDstW = 1600, kDstH = 1200;
constexpr int kPicW = 1920, kPicH = 1080;

// Seed 4 makes every call return the same picture. Blue is (x + y) & 255 XOR noise of up to four
// low bits, and the red and green noise bits are ORed into gradients of x and y. For example, at x
// = 512 of 1920, red is 68, which becomes 68..79 after the OR.
std::vector<uint32_t> Picture(int w, int h) {
  std::mt19937 rng(4);
  std::vector<uint32_t> v(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t noise = rng() & 0x0F0F0F;
      v[size_t(y * w + x)] = 0xFF000000u | (uint32_t(x * 255 / w) << 16) | (uint32_t(y * 255 / h) << 8) |
                             (uint32_t((x + y) & 255) ^ noise);
    }
  return v;
}

// Splits the rows over `workers` threads (the calling thread is one of them).
RowRunner Workers(int workers) {
  if (workers <= 1) return nullptr;
  // Each call starts workers - 1 threads for the later slices, runs the first slice on the calling
  // thread and joins them, so thread start-up falls inside the timed work. Worker w takes rows
  // from rows*w/workers up to rows*(w+1)/workers; with 2 workers and 1200 rows, the caller does
  // 0-600 and one thread does 600-1200.
  return [workers](int32_t rows, const RowBand& band) {
    std::vector<std::thread> others;
    for (int w = 1; w < workers; ++w)
      others.emplace_back([&, w] { band(rows * w / workers, rows * (w + 1) / workers); });
    band(0, rows / workers);
    for (auto& t : others) t.join();
  };
}

void BM_ScaleBilinear(benchmark::State& state) {
  std::vector<uint32_t> src = Picture(kSrcW, kSrcH), dst(size_t(kDstW) * kDstH);
  RowRunner run = Workers(int(state.range(0)));
  for (auto _ : state) {
    ScaleBilinear(dst.data(), src.data(), {0, 0, (kSrcW - 1) * 100, (kSrcH - 1) * 100}, kSrcW, kSrcH,
                  kDstW * 100, kDstH * 100, run);
    benchmark::DoNotOptimize(dst.data());
  }
  // Items are destination pixels, so the report shows pixels per second.
  state.SetItemsProcessed(state.iterations() * kDstW * kDstH);
}
// Runs once with one worker and once with two. Real time is reported because the main thread's
// processor time would leave out the other threads' work.
BENCHMARK(BM_ScaleBilinear)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScaleNearest(benchmark::State& state) {
  std::vector<uint32_t> src = Picture(kSrcW, kSrcH), dst(size_t(kDstW) * kDstH);
  RowRunner run = Workers(int(state.range(0)));
  for (auto _ : state) {
    ScaleNearest(dst.data(), src.data(), {0, 0, kSrcW - 1, kSrcH - 1}, kSrcW, kSrcH, kDstW, kDstH, run);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * kDstW * kDstH);
}
BENCHMARK(BM_ScaleNearest)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The 1920 × 1080 files, encoded once by the libraries.
const std::vector<uint8_t>& PngFile() {
  // The bytes are built once, on first use. The first write, with no buffer, only reports the size
  // needed; the second writes into a buffer of that size; the resize trims it to the bytes
  // written.
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint32_t> px = Picture(kPicW, kPicH);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kPicW;
    image.height = kPicH;
    // BGRA matches the bytes of an 0xAARRGGBB pixel on a little-endian machine, so the pixel
    // vector is passed as it is.
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr);
    out.resize(size);
    return out;
  }();
  return bytes;
}

const std::vector<uint8_t>& JpegFile() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint32_t> px = Picture(kPicW, kPicH);
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = kPicW;
    c.image_height = kPicH;
    // JPEG keeps no alpha, so each row is unpacked to red, green and blue bytes and compressed at
    // quality 90.
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(kPicW * 3);
    while (c.next_scanline < c.image_height) {
      const uint32_t* p = &px[size_t(c.next_scanline) * kPicW];
      for (int x = 0; x < kPicW; ++x) {
        row[size_t(3 * x)] = uint8_t(p[x] >> 16);
        row[size_t(3 * x + 1)] = uint8_t(p[x] >> 8);
        row[size_t(3 * x + 2)] = uint8_t(p[x]);
      }
      JSAMPROW r = row.data();
      jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    // jpeg_mem_dest allocated the output with malloc, so it is copied out and freed after the
    // compressor is destroyed.
    std::vector<uint8_t> out(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
  }();
  return bytes;
}

// One engine serves every pass. replace_transparent is set once, and each timed pass decodes the
// whole file and then runs ReplaceTransparentPixels.
void DecodeOurs(benchmark::State& state, const std::vector<uint8_t>& bytes, uint8_t type) {
  HeadlessHost host;
  Engine e(host);
  ResourceFile file;
  file.data = bytes;
  file.file_type = type;
  DecodedImage image;
  image.replace_transparent = true;  // as a layer load asks
  for (auto _ : state) {
    if (DecodeImageBytes(e, image, file, "bench") != 0) state.SkipWithError("decode failed");
    ReplaceTransparentPixels(image);
    benchmark::DoNotOptimize(image.pixels.bytes());
  }
  state.SetItemsProcessed(state.iterations() * kPicW * kPicH);
}

void BM_DecodePng(benchmark::State& state) { DecodeOurs(state, PngFile(), kFilePng); }
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

// libpng's own simplified reader straight into BGRA.
void LibpngDecode(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
  // The format is set after the header is read, so finish_read converts to BGRA. A stride of 0
  // packs the rows at width * 4 bytes, so out must hold 1920 * 1080 * 4 bytes.
  image.format = PNG_FORMAT_BGRA;
  png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
}

void BM_LibpngPlain(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = PngFile();
  std::vector<uint8_t> out(size_t(kPicW) * kPicH * 4);
  for (auto _ : state) {
    LibpngDecode(bytes, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPicW * kPicH);
}
BENCHMARK(BM_LibpngPlain)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state) { DecodeOurs(state, JpegFile(), kFileJpg); }
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

// libjpeg's plain decode from memory to RGB rows.
void LibjpegDecode(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), bytes.size());
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
      // Each row lands at its own offset in out, at 3 bytes a pixel, so out needs at least 1920 *
      // 1080 * 3 bytes.
      JSAMPROW r = &out[size_t(d.output_scanline) * kPicW * 3];
      jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
}

void BM_LibjpegPlain(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = JpegFile();
  std::vector<uint8_t> out(size_t(kPicW) * kPicH * 3);
  for (auto _ : state) {
    LibjpegDecode(bytes, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPicW * kPicH);
}
BENCHMARK(BM_LibjpegPlain)->Unit(benchmark::kMillisecond);

// Processor seconds of the fastest of `rounds` runs of each side, taking turns so that both
// meet the same machine; returns library time over ours.
double Ratio(const std::function<void()>& ours, const std::function<void()>& library) {
  // One untimed call of each side warms up first. std::clock measures processor time, and the best
  // of 9 rounds is kept. For example, a library best of 12 ms over ours of 8 ms returns 1.5, so
  // above 1 means ours is faster.
  double best_ours = 1e9, best_library = 1e9;
  auto time = [](const std::function<void()>& f) {
    std::clock_t t0 = std::clock();
    f();
    return double(std::clock() - t0) / CLOCKS_PER_SEC;
  };
  ours();
  library();
  for (int round = 0; round < 9; ++round) {
    best_ours = std::min(best_ours, time(ours));
    best_library = std::min(best_library, time(library));
  }
  return best_library / best_ours;
}

void PrintDecodeRatios() {
  HeadlessHost host;
  Engine e(host);
  DecodedImage image;
  std::vector<uint8_t> out(size_t(kPicW) * kPicH * 4);
  // Each closure holds its own copy of the file's bytes, shares one engine and image, and sets
  // replace_transparent again before every decode.
  auto ours = [&](const std::vector<uint8_t>& bytes, uint8_t type) {
    ResourceFile file;
    file.data = bytes;
    file.file_type = type;
    return [&e, &image, file] {
      image.replace_transparent = true;
      if (DecodeImageBytes(e, image, file, "bench") != 0) std::printf("decode failed\n");
      ReplaceTransparentPixels(image);
    };
  };
  const std::vector<uint8_t>& jpeg = JpegFile();
  const std::vector<uint8_t>& png = PngFile();
  // Both library decoders write into out, which is sized at four bytes a pixel and so also covers
  // libjpeg's three.
  double jpeg_ratio = Ratio(ours(jpeg, kFileJpg), [&] { LibjpegDecode(jpeg, out); });
  double png_ratio = Ratio(ours(png, kFilePng), [&] { LibpngDecode(png, out); });
  std::printf("jpeg/libjpeg ratio: %.2f\n", jpeg_ratio);
  std::printf("png/libpng ratio: %.2f\n", png_ratio);
}

}  // namespace
}  // namespace vt

int main(int argc, char** argv) {
  // Initialize takes the benchmark flags out of argv, and any that are left over end the run with
  // status 1. The ratios are printed after all the benchmarks have run.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vt::PrintDecodeRatios();
  return 0;
}
