// Layer property block of save files.
#include "saves/layer_block.h"

#include <algorithm>
#include <cstring>

#include "common/bytes.h"
#include "graphics/layer_tree.h"
#include "vm/arithmetic.h"

namespace vt {
namespace {

constexpr size_t kTag = 0, kX = 8, kY = 16, kOpacity = 24, kMaskOpacity = 26, kMaskParam = 28;
constexpr size_t kHasAlpha = 30, kBlend = 31, kVisible = 32, kKeepBuffer = 33;
constexpr size_t kColor1 = 36, kColor2 = 40, kWidth = 112, kHeight = 116;
constexpr size_t kMaskPath = 120, kName2 = 381, kTextField = 261;

void PutText(uint8_t* at, const std::string& s) {
  std::memcpy(at, s.data(), std::min(s.size(), kTextField - 1));  // the rest stays zero
}

std::string GetText(const uint8_t* at) {
  const void* z = std::memchr(at, 0, kTextField);
  size_t n = z ? size_t(static_cast<const uint8_t*>(z) - at) : kTextField - 1;
  return std::string(reinterpret_cast<const char*>(at), n);
}

}  // namespace

std::vector<uint8_t> EncodeLayerBlock(const LayerRecord& r) {
  std::vector<uint8_t> b(kLayerBlockBytes, 0);
  StoreU64(&b[kTag], uint64_t(r.tag));
  StoreU64(&b[kX], uint64_t(r.x));
  StoreU64(&b[kY], uint64_t(r.y));
  StoreU16(&b[kOpacity], uint16_t(r.opacity));
  StoreU16(&b[kMaskOpacity], uint16_t(r.mask_opacity));
  StoreU16(&b[kMaskParam], uint16_t(r.mask_param));
  b[kHasAlpha] = r.has_alpha;
  b[kBlend] = r.blend_mode;
  b[kVisible] = r.visible;
  b[kKeepBuffer] = r.keep_buffer;
  StoreU32(&b[kColor1], uint32_t(r.color_param1));
  StoreU32(&b[kColor2], r.color_param2);
  StoreU32(&b[kWidth], uint32_t(r.width));
  StoreU32(&b[kHeight], uint32_t(r.height));
  PutText(&b[kMaskPath], r.mask_path);
  PutText(&b[kName2], r.name2);
  return b;
}

void DecodeLayerBlock(const uint8_t* b, LayerRecord& r) {
  r.tag = LoadI64(b + kTag);
  // Positions are clamped as LAYER_SET clamps them, so a damaged file cannot place a layer where
  // position plus size overflows.
  r.x = ClampLayerPosition(LoadI64(b + kX));
  r.y = ClampLayerPosition(LoadI64(b + kY));
  // Values the kernels index tables with are kept inside their ranges whatever the file says.
  auto level = [](uint16_t v) { return int16_t(std::clamp<int>(int16_t(v), 0, 256)); };
  r.opacity = level(LoadU16(b + kOpacity));
  r.mask_opacity = level(LoadU16(b + kMaskOpacity));
  r.mask_param = level(LoadU16(b + kMaskParam));
  r.has_alpha = b[kHasAlpha];
  r.blend_mode = b[kBlend] <= 18 ? b[kBlend] : 0;
  r.visible = b[kVisible];
  r.keep_buffer = b[kKeepBuffer];
  r.color_param1 = LoadI32(b + kColor1);
  r.color_param2 = LoadU32(b + kColor2);
  r.width = LoadI32(b + kWidth);
  r.height = LoadI32(b + kHeight);
  r.mask_path = GetText(b + kMaskPath);
  r.name2 = GetText(b + kName2);
}

}  // namespace vt
