// The 1536-byte property block a save file keeps for a layer: the same layout for saving and
// loading, with width at offset 112 and height at offset 116 (docs/formats.md lists the rest).
#pragma once
#include <cstdint>
#include <vector>

namespace vt {

struct LayerRecord;

inline constexpr uint32_t kLayerBlockBytes = 1536;

std::vector<uint8_t> EncodeLayerBlock(const LayerRecord& r);
// Copies the saved properties into `r` (width and height included, pixels untouched).
void DecodeLayerBlock(const uint8_t* block, LayerRecord& r);

}  // namespace vt
