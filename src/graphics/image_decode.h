// The image decoders: Windows bitmaps and GIF by our own code, PNG through libpng and JPEG
// through libjpeg, plus the refusal of Photoshop files. Each turns a file held in memory into a
// BGRA straight-alpha pixel buffer of 4·w·(h+1)+4 bytes (one spare row and pixel after the
// image), or says why it could not; the caller reports the reason with the image's name (the
// decoders need no engine, so fuzz targets and tools run them alone).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/error_report.h"
#include "graphics/layer_tree.h"
#include "resources/resource.h"

namespace vt {

struct Engine;

constexpr int32_t kMaxImageSide = 8192;
constexpr int kMaxGifFrames = 8192;
constexpr uint32_t kTransparentPixel = 0x00808080;

// One stored GIF frame, a block of kGifFrameHeader + width·height bytes: left, top, width,
// height, disposal, transparency flag, delay, transparent index and loop count as little-endian
// int32 at offsets 0..32, the palette (256 × red, green, blue) at 64, the colour indices (rows
// top-down, interlacing already undone) at 1024.
constexpr size_t kGifFrameHeader = 1040;
constexpr size_t kGifFramePalette = 64;
constexpr size_t kGifFrameIndices = 1024;

// What a decoder leaves behind, in the layer record's own buffer types: the image and, for GIF
// files, the frames kept for the frame commands (an empty vector until the first GIF load;
// then kMaxGifFrames slots, unused ones empty).
struct DecodedImage {
  int32_t width = 1;
  int32_t height = 1;
  PixelBuffer pixels;
  uint8_t has_alpha = 0;
  std::vector<PixelBuffer> gif_frames;
  uint32_t load_time = 0;  // host milliseconds of the last successful load
  // Asks the decoders that can to give transparent pixels their mid grey row by row, while each
  // row is still in the cache (LoadImage does; a plain DecodeImage keeps the file's pixels).
  bool replace_transparent = false;
  // Set by a decoder when no pixel of alpha 0 is left unreplaced (an opaque file, or the rows
  // were replaced as asked): ReplaceTransparentPixels has nothing to do then.
  bool transparent_replaced = false;
};

// Sizes `image` to w × h and gives it a zeroed buffer of 4·w·(h+1)+4 bytes; false when the
// memory cannot be had (nothing reported).
bool AllocatePixels(DecodedImage& image, int32_t w, int32_t h);
// As AllocatePixels for a decoder that writes every pixel of every row itself: only the spare
// row and pixel after the image are zeroed.
bool AllocateDecodePixels(DecodedImage& image, int32_t w, int32_t h);
inline uint32_t* PixelRow(DecodedImage& image, int32_t y) {
  return reinterpret_cast<uint32_t*>(image.pixels.bytes()) + size_t(y) * size_t(image.width);
}

// Why a decode failed: `error` is the error to report with the image's name (0: success), and
// `detail`, when not 0, a more precise reason reported just before it (a JPEG too large, or a GIF
// too large or without the memory for it, reports that, then its format's error).
struct ImageDecodeResult {
  ErrorCode error = 0;
  ErrorCode detail = 0;
  bool ok() const { return error == 0; }
};
inline ImageDecodeResult ImageFailure(ErrorCode error, ErrorCode detail = 0) { return {error, detail}; }

// The decoders. A failed decode may leave `image` partly changed (LoadLayerImage decodes into an
// image of its own, so a layer keeps its picture).
ImageDecodeResult DecodeBmp(DecodedImage& image, const ResourceFile& file);
ImageDecodeResult DecodePng(DecodedImage& image, const ResourceFile& file);
ImageDecodeResult DecodeJpeg(DecodedImage& image, const ResourceFile& file);
ImageDecodeResult DecodeGif(DecodedImage& image, const ResourceFile& file);
// Decodes bytes already in memory by `file.file_type` (kFileBmp ...): Photoshop files are refused
// (kErrPhotoshopImage) and other types are no image (kErrUnsupportedFileType, reported with
// the layer command's name).
ImageDecodeResult DecodeImage(DecodedImage& image, const ResourceFile& file);

// Gives invisible pixels a mid grey so that filtering never pulls black out of them.
void ReplaceTransparentPixels(DecodedImage& image);
// The same for `count` pixels of one row.
void ReplaceTransparentRow(uint8_t* pixels, size_t count);

// Loads the image a script names: resolves the name as an image, decodes it by its file type,
// replaces transparent pixels and stamps the load time. An empty or unknown name gives a 1 × 1
// transparent image. 0 success, -1 failure (reported).
int LoadImage(Engine& e, DecodedImage& image, const std::string& name);
// LoadImage into a layer record: on success the record takes the size, pixels, hasAlpha and GIF
// frames (the record's frame list is reused); on failure the record is left as it was.
int LoadLayerImage(Engine& e, LayerRecord& record, const std::string& name);

// DecodeImage, reporting a failure with the image's `name` as LoadImage does after the lookup:
// 0 success, -1 failure (reported). Used by LoadImage and tests.
int DecodeImageBytes(Engine& e, DecodedImage& image, const ResourceFile& file, const std::string& name);

}  // namespace vt
