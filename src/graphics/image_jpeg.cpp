// JPEG through libjpeg, decoding from the in-memory file. The source manager hands the library
// the whole file once; asking for more means the file is truncated, which is an error here
// rather than the library's usual padding with an end marker, so a cut file never shows grey.
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include "core/error_codes.h"
#include "graphics/image_decode.h"

namespace vt {
namespace {

// Every failure, a cut or broken file as well as one without memory to decode it, is
// kErrJpegDecode; a file too large says so first (kErrImageTooLarge).

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
void OnMessage(j_common_ptr, int) {}

struct MemorySource {
  jpeg_source_mgr base;
  const uint8_t* data;
  size_t size;
};

void InitSource(j_decompress_ptr info) {
  auto* src = reinterpret_cast<MemorySource*>(info->src);
  src->base.next_input_byte = src->data;
  src->base.bytes_in_buffer = src->size;
}

boolean FillInput(j_decompress_ptr info) {
  // The whole file was handed over at the start: running dry means it ended too early.
  info->err->msg_code = JERR_INPUT_EOF;
  info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
  return FALSE;
}

void SkipInput(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  auto* src = info->src;
  if (size_t(count) > src->bytes_in_buffer) FillInput(info);
  src->next_input_byte += count;
  src->bytes_in_buffer -= size_t(count);
}

void TermSource(j_decompress_ptr) {}

enum class JpegResult { Ok, LibraryError, TooLarge, NoMemory };

// All libjpeg calls live here so that a jump back passes no C++ object needing destruction.
JpegResult DecodeScanlines(jpeg_decompress_struct& cinfo, ErrorManager& errors, DecodedImage& image) {
  if (setjmp(errors.jump)) return JpegResult::LibraryError;
  jpeg_read_header(&cinfo, TRUE);
  // Checked before the library sizes its buffers to the image.
  if (cinfo.image_width > JDIMENSION(kMaxImageSide) || cinfo.image_height > JDIMENSION(kMaxImageSide))
    return JpegResult::TooLarge;
  // Colour and grey files come out of the library as BGRA rows, written straight into the
  // image; other colour spaces are converted here.
  const bool direct = cinfo.out_color_space == JCS_RGB || cinfo.out_color_space == JCS_GRAYSCALE;
  if (direct) cinfo.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  const JDIMENSION width = cinfo.output_width, height = cinfo.output_height;
  const int components = cinfo.output_components;
  if (width > JDIMENSION(kMaxImageSide) || height > JDIMENSION(kMaxImageSide))
    return JpegResult::TooLarge;
  if (direct) {
    if (components != 4) return JpegResult::LibraryError;
    if (!AllocateDecodePixels(image, int32_t(width), int32_t(height))) return JpegResult::NoMemory;
    JSAMPARRAY rows = static_cast<JSAMPARRAY>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, sizeof(JSAMPROW) * height));
    for (JDIMENSION y = 0; y < height; ++y)
      rows[y] = reinterpret_cast<JSAMPROW>(PixelRow(image, int32_t(y)));
    while (cinfo.output_scanline < height) {
      JDIMENSION got = jpeg_read_scanlines(&cinfo, rows + cinfo.output_scanline,
                                           height - cinfo.output_scanline);
      if (got == 0) return JpegResult::LibraryError;
    }
    image.transparent_replaced = true;  // every pixel is opaque
    jpeg_finish_decompress(&cinfo);
    return JpegResult::Ok;
  }
  JSAMPARRAY line = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                               width * JDIMENSION(components) + 16, 1);
  if (!AllocatePixels(image, int32_t(width), int32_t(height))) return JpegResult::NoMemory;
  while (cinfo.output_scanline < height) {
    uint32_t* dst = PixelRow(image, int32_t(cinfo.output_scanline));
    if (jpeg_read_scanlines(&cinfo, line, 1) != 1) return JpegResult::LibraryError;
    const uint8_t* s = line[0];
    if (components == 3) {
      for (JDIMENSION x = 0; x < width; ++x, s += 3)
        dst[x] = 0xFF000000u | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2];
    } else {
      for (JDIMENSION x = 0; x < width; ++x) dst[x] = 0xFF000000u | uint32_t(s[x]) * 0x010101u;
    }
  }
  jpeg_finish_decompress(&cinfo);
  return JpegResult::Ok;
}

}  // namespace

ImageDecodeResult DecodeJpeg(DecodedImage& image, const ResourceFile& file) {
  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return ImageFailure(kErrJpegDecode);
  }
  jpeg_create_decompress(&cinfo);
  MemorySource source{};
  source.data = file.data.data();
  source.size = file.data.size();
  source.base.init_source = InitSource;
  source.base.fill_input_buffer = FillInput;
  source.base.skip_input_data = SkipInput;
  source.base.resync_to_restart = jpeg_resync_to_restart;
  source.base.term_source = TermSource;
  cinfo.src = &source.base;
  JpegResult result = DecodeScanlines(cinfo, errors, image);
  jpeg_destroy_decompress(&cinfo);
  switch (result) {
    case JpegResult::Ok: return {};
    case JpegResult::TooLarge: return ImageFailure(kErrJpegDecode, kErrImageTooLarge);
    default: return ImageFailure(kErrJpegDecode);
  }
}

}  // namespace vt
