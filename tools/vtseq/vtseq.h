// vtseq: makes image sequence files from a folder of images, and lists them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vtseq {

// A frame's pixels as 32-bit BGRA words, rows top-down.
struct Frame {
  int32_t width = 0, height = 0;
  bool has_alpha = false;
  std::vector<uint32_t> pixels;
};

// Baseline JPEG of the colour bytes (three components) or of the alpha bytes (one component).
bool EncodeJpeg(const Frame& f, bool alpha_plane, int quality, std::vector<uint8_t>& out, std::string& error);

}  // namespace vtseq
