// Small 32-bit bitmaps written by tests as game images: the decoder keeps their alpha, so a
// test can say exactly which pixels a layer gets.
#pragma once
#include <cstdint>
#include <string>

namespace vt {

// A 32-bit bottom-up bitmap of w x h pixels; pixel(x, y) gives the BGRA word (B in the low byte).
template <class F>
std::string Bmp32(int w, int h, F pixel) {
  std::string b;
  auto u16 = [&](uint32_t v) { b += char(v & 255); b += char((v >> 8) & 255); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
  b += "BM";
  u32(54 + 4 * w * h); u32(0); u32(54);
  u32(40); u32(w); u32(h); u16(1); u16(32); u32(0); u32(4 * w * h); u32(0); u32(0); u32(0); u32(0);
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) u32(uint32_t(pixel(x, y)));
  return b;
}

// The same with every pixel `bgra`.
inline std::string Bmp32(int w, int h, uint32_t bgra) {
  return Bmp32(w, h, [bgra](int, int) { return bgra; });
}

}  // namespace vt
