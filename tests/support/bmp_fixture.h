// Small bitmaps written by tests as game images, through the engine's own BMP encoder: 24-bit
// ones, which the decoder makes opaque, and 32-bit ones, whose alpha the decoder keeps so a test
// can say exactly which pixels a layer gets.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/image_encode.h"

namespace vt {

// A bitmap of w x h pixels; pixel(x, y) gives the BGRA word (B in the low byte). Without
// `keep_alpha` the file has 24 bits per pixel and the word's top byte is ignored.
template <class F>
std::string BmpFile(int w, int h, bool keep_alpha, F pixel) {
  std::vector<uint32_t> words(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) words[size_t(y) * size_t(w) + size_t(x)] = uint32_t(pixel(x, y));
  BmpOptions options;
  options.keep_alpha = keep_alpha;
  const std::vector<uint8_t> bytes = EncodeBmp(PackedView(words.data(), w, h), options);
  return std::string(bytes.begin(), bytes.end());
}

template <class F>
std::string Bmp24(int w, int h, F pixel) {
  return BmpFile(w, h, false, pixel);
}
template <class F>
std::string Bmp32(int w, int h, F pixel) {
  return BmpFile(w, h, true, pixel);
}

// The same with every pixel `bgra`.
inline std::string Bmp24(int w, int h, uint32_t bgra) {
  return Bmp24(w, h, [bgra](int, int) { return bgra; });
}
inline std::string Bmp32(int w, int h, uint32_t bgra) {
  return Bmp32(w, h, [bgra](int, int) { return bgra; });
}

}  // namespace vt
