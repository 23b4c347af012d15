// Shared helpers of the decoder tests: fixture files and their expected pixels.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bytes.h"
#include "core/engine.h"
#include "graphics/image_decode.h"
#include "platform/headless/headless_host.h"

namespace vt {

inline std::string FixturePath(const std::string& name) {
  return std::string(VELTAN_SOURCE_DIR) + "/tests/graphics/data/" + name;
}

inline std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(ReadHostFile(FixturePath(name), bytes)) << name;
  return bytes;
}

// The pixels a decoder must produce for a fixture (see make_fixtures.py), with transparent
// pixels already replaced.
struct Expected {
  int32_t width = 0, height = 0;
  uint8_t has_alpha = 0;
  std::vector<uint32_t> pixels;
};

inline Expected ReadExpected(const std::string& fixture) {
  std::string stem = fixture.substr(0, fixture.rfind('.'));
  std::vector<uint8_t> b = ReadFixture(stem + ".expect");
  Expected x;
  if (b.size() < 9) return x;
  x.width = int32_t(LoadU32(b.data()));
  x.height = int32_t(LoadU32(b.data() + 4));
  x.has_alpha = b[8];
  for (size_t i = 9; i + 4 <= b.size(); i += 4) {
    uint32_t p = LoadU32(b.data() + i);
    x.pixels.push_back((p >> 24) == 0 ? kTransparentPixel : p);
  }
  return x;
}

// A fresh engine on a quiet headless host.
struct DecodeFixture {
  HeadlessHost host;
  Engine engine{host};
  DecodeFixture() { host.dialogs().SetQuiet(true); }

  // Decodes bytes as a file of the type its name's extension says; the result code.
  int Decode(const std::vector<uint8_t>& bytes, const std::string& name, DecodedImage& out) {
    ResourceFile file;
    file.data = bytes;
    file.file_type = FileTypeOfName(name);
    int r = DecodeImageBytes(engine, out, file, name);
    if (r == 0) ReplaceTransparentPixels(out);
    return r;
  }
  ErrorCode LastError() const { return engine.errors.history.empty() ? 0 : engine.errors.history.back().first; }
  bool Reported(ErrorCode code) const {
    for (auto& [c, text] : engine.errors.history)
      if (c == code) return true;
    return false;
  }
};

inline uint32_t PixelAt(const DecodedImage& image, int x, int y) {
  return LoadU32(image.pixels.bytes() + 4 * (size_t(y) * size_t(image.width) + size_t(x)));
}

}  // namespace vt
