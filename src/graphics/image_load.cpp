// LoadImage: from a script's image name to decoded pixels. Resolves the name, picks the decoder
// by file type, refuses Photoshop files, reports why a decode failed and leaves transparent
// pixels mid grey.
#include <cstring>

#include "common/bytes.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "graphics/image_decode.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

// The command whose name the "not an image" error carries.
constexpr const char kLayerPropertyCommand[] = "LAYER_SET";

// The 1 × 1 transparent image of an empty or missing name.
void MakeEmptyImage(Engine& e, DecodedImage& image) {
  image.has_alpha = 0;
  AllocatePixels(image, 1, 1);
  ReplaceTransparentPixels(image);
  image.load_time = e.host->clock().NowMs();
}

}  // namespace

bool AllocatePixels(DecodedImage& image, int32_t w, int32_t h) {
  if (w < 0 || h < 0 || !AllocatePixels(image.pixels, w, h)) return false;
  std::memset(image.pixels.bytes(), 0, image.pixels.size);
  image.width = w;
  image.height = h;
  image.transparent_replaced = false;
  return true;
}

bool AllocateDecodePixels(DecodedImage& image, int32_t w, int32_t h) {
  if (w < 0 || h < 0 || !AllocatePixels(image.pixels, w, h)) return false;
  const size_t body = size_t(w) * size_t(h) * 4;
  std::memset(image.pixels.bytes() + body, 0, image.pixels.size - body);
  image.width = w;
  image.height = h;
  image.transparent_replaced = false;
  return true;
}

void ReplaceTransparentPixels(DecodedImage& image) {
  if (image.transparent_replaced) return;
  size_t n = size_t(image.width) * size_t(image.height);
  if (image.pixels.size < n * 4) return;
  ReplaceTransparentRow(image.pixels.bytes(), n);
}

void ReplaceTransparentRow(uint8_t* p, size_t count) {
  for (size_t i = 0; i < count; ++i, p += 4)
    if (p[3] == 0) StoreU32(p, kTransparentPixel);
}

ImageDecodeResult DecodeImage(DecodedImage& image, const ResourceFile& file) {
  switch (file.file_type) {
    case kFileBmp: return DecodeBmp(image, file);
    case kFilePng: return DecodePng(image, file);
    case kFileJpg: return DecodeJpeg(image, file);
    case kFileGif: return DecodeGif(image, file);
    // Photoshop files are named but never decoded.
    case kFilePsd: return ImageFailure(kErrPhotoshopImage);
    default: return ImageFailure(kErrUnsupportedFileType);
  }
}

int DecodeImageBytes(Engine& e, DecodedImage& image, const ResourceFile& file, const std::string& name) {
  const ImageDecodeResult r = DecodeImage(image, file);
  if (r.ok()) return 0;
  if (r.detail != 0) ReportScriptError(e, r.detail, true, {name});
  // "Not an image" names the command that asked for one as well.
  if (r.error == kErrUnsupportedFileType)
    ReportScriptError(e, r.error, true, {kLayerPropertyCommand, name});
  else
    ReportScriptError(e, r.error, true, {name});
  return -1;
}

int LoadImage(Engine& e, DecodedImage& image, const std::string& name) {
  if (name.empty()) {
    MakeEmptyImage(e, image);
    return 0;
  }
  ResourceFile file;
  std::string resolved;
  int r = ResolveMediaName(e, file, resolved, name, 0);
  if (r < 0) return -1;
  if (r == 1) {
    // The game goes on with an empty layer, as it always has; the author hears of it once.
    WarnOnce(e, "image:" + name, "image \"" + SjisToUtf8Lossy(name) +
             "\" not found (no loose file or pack entry under any image extension); the layer stays empty");
    MakeEmptyImage(e, image);
    return 0;
  }
  image.has_alpha = 0;
  image.replace_transparent = true;
  if (file.file_type == kFileBmp || file.file_type == kFilePng || file.file_type == kFileJpg ||
      file.file_type == kFileGif || file.file_type == kFilePsd) {
    if (OpenResource(e, file, resolved, true, false) != 0) return -1;
  }
  int result = DecodeImageBytes(e, image, file, name);
  file.data.clear();
  file.data.shrink_to_fit();
  if (result != 0) return -1;
  ReplaceTransparentPixels(image);
  image.load_time = e.host->clock().NowMs();
  return 0;
}

int LoadLayerImage(Engine& e, LayerRecord& record, const std::string& name) {
  DecodedImage image;
  image.gif_frames.swap(record.frames);
  int r = LoadImage(e, image, name);
  image.gif_frames.swap(record.frames);
  if (r != 0) return r;
  record.width = image.width;
  record.height = image.height;
  record.pixels = std::move(image.pixels);
  record.has_alpha = image.has_alpha;
  return 0;
}

}  // namespace vt
