// The image writers: a layer's pixels saved as a 24-bit BMP, an 8-bit RGBA PNG (with its
// compression level and a gamma of 1/2.2) or a 24-bit JPEG (with its quality). Each opens the
// host file itself; when it cannot be created the player sees "File Create Error.".
#pragma once
#include <string>

namespace vt {

struct Engine;
struct LayerRecord;

// 0 written. -1 the file could not be created (reported in a message box); -2 the layer has no
// image or the encoder failed (the half-written file is removed). PNG only: 1 when the engine
// is ending by the time the file is written.
int WriteLayerBmp(Engine& e, const LayerRecord& layer, const std::string& host_path);
// `level` 0-9. A layer without alpha gets every alpha byte set to 255 first.
int WriteLayerPng(Engine& e, LayerRecord& layer, const std::string& host_path, int level);
// `quality` 1-100.
int WriteLayerJpeg(Engine& e, const LayerRecord& layer, const std::string& host_path, int quality);

}  // namespace vt
