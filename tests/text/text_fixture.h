// Shared pieces of the text tests: a headless engine with a layer tree and one text layer, and
// small helpers for CP932 characters and pixels.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/sjis.h"
#include "core/engine.h"
#include "graphics/graphics.h"
#include "graphics/layer_tree.h"
#include "platform/headless/headless_host.h"
#include "text/fonts.h"
#include "vm/script_paths.h"
#include "platform/text_encoding.h"

namespace vt {

// One CP932 character, written in UTF-8 for readability.
inline uint16_t Sjis(const char* utf8) {
  const std::string s = Utf8ToSjisLossy(utf8);
  return s.size() == 2 ? uint16_t(uint8_t(s[0]) * 256 + uint8_t(s[1])) : uint8_t(s[0]);
}

inline uint32_t PixelAt(const uint8_t* bgra, int width, int x, int y) {
  uint32_t p;
  std::memcpy(&p, bgra + (size_t(y) * size_t(width) + size_t(x)) * 4, 4);
  return p;
}

class TextEngine : public ::testing::Test {
 protected:
  HeadlessHost host;
  Engine e{host};
  LayerNode* layer = nullptr;

  void SetUp() override {
    host.dialogs().SetQuiet(true);
    CreateLayerTree(e);
    StartFonts(e);
  }

  // A Leaf layer "W0/text" of w x h transparent pixels.
  LayerNode* MakeLayer(int w, int h) {
    layer = CreateNode(e, e.graphics.layers.root, "W0/text", NodeKind::Leaf, 5);
    LayerRecord* r = AttachNewRecord(layer);
    r->width = w;
    r->height = h;
    EXPECT_TRUE(AllocatePixels(r->pixels, w, h));
    std::memset(r->pixels.bytes(), 0, r->pixels.size);
    return layer;
  }
  uint32_t Pixel(int x, int y) const {
    return PixelAt(layer->record->pixels.bytes(), layer->record->width, x, y);
  }
};

}  // namespace vt
