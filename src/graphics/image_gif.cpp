// GIF87a/GIF89a: the block walk, the LZW decoder and interlacing. Every frame is kept in the
// image's frame list for the frame commands; the first frame is drawn into the pixels. Lengths
// come from the file, so every read goes through a bounds-checked cursor and a frame that ends
// early simply leaves its remaining indices at 0.
#include <algorithm>
#include <cstring>
#include <new>

#include "common/bytes.h"
#include "core/error_codes.h"
#include "graphics/image_decode.h"

namespace vt {
namespace {

// A file may store thousands of frames; beyond this many bytes of frames it is refused rather
// than allowed to exhaust memory.
constexpr size_t kMaxFrameBytes = size_t(512) << 20;

// The graphic control values in effect for the next frames.
struct FrameControl {
  uint32_t disposal = 0;
  uint32_t transparent_flag = 0;
  uint32_t delay = 0;
  uint32_t transparent_index = 0;
  uint32_t loop_count = 1;
};

// Reads the data sub-blocks of an image or extension as one bit stream.
class SubBlockReader {
 public:
  explicit SubBlockReader(ByteReader& in) : in_(in) {}
  // Next byte of the stream; false at the terminating empty block or when the file ends.
  bool Next(uint8_t& out) {
    while (left_ == 0) {
      if (ended_) return false;
      left_ = in_.U8();
      if (!in_.ok()) return false;
      if (left_ == 0) { ended_ = true; return false; }
    }
    out = in_.U8();
    --left_;
    return in_.ok();
  }
  // Skips to the terminator; false when the file ends first.
  bool Finish() {
    if (!in_.Skip(left_)) return false;
    left_ = 0;
    while (!ended_) {
      uint8_t n = in_.U8();
      if (!in_.ok()) return false;
      if (n == 0) ended_ = true;
      else if (!in_.Skip(n)) return false;
    }
    return true;
  }

 private:
  ByteReader& in_;
  size_t left_ = 0;
  bool ended_ = false;
};

// Decodes one frame's LZW stream into `out` (w·h indices, rows put in order through `row_of`).
// False on a malformed stream or a file that ends inside it.
bool DecodeLzw(ByteReader& in, uint8_t* out, size_t width, size_t height, const std::vector<uint32_t>& row_of) {
  const int min_size = in.U8();
  if (!in.ok() || min_size < 1 || min_size > 11) return false;
  const int clear = 1 << min_size;
  const int end = clear + 1;
  int code_size = min_size + 1;
  int next = clear + 2;
  static thread_local uint16_t prefix[4096];
  static thread_local uint8_t suffix[4096];
  static thread_local uint8_t stack[4097];
  for (int i = 0; i < clear; ++i) { prefix[i] = 0; suffix[i] = uint8_t(i); }
  SubBlockReader blocks(in);
  uint32_t bits = 0;
  int bit_count = 0;
  int old = -1;
  uint8_t first = 0;
  const size_t total = width * height;
  size_t written = 0;
  while (written < total) {
    while (bit_count < code_size) {
      uint8_t b;
      if (!blocks.Next(b)) return in.ok();  // the data ended before the end code: keep what came
      bits |= uint32_t(b) << bit_count;
      bit_count += 8;
    }
    int code = int(bits & ((1u << code_size) - 1));
    bits >>= code_size;
    bit_count -= code_size;
    if (code == clear) {
      code_size = min_size + 1;
      next = clear + 2;
      old = -1;
      continue;
    }
    if (code == end) break;
    int sp = 0;
    if (old < 0) {
      if (code >= clear) return false;
      first = uint8_t(code);
      stack[sp++] = first;
    } else {
      const int in_code = code;
      if (code > next || (code == next && next >= 4096)) return false;
      if (code == next) {
        stack[sp++] = first;
        code = old;
      }
      while (code >= clear) {
        stack[sp++] = suffix[code];
        code = prefix[code];
      }
      first = uint8_t(code);
      stack[sp++] = first;
      if (next < 4096) {
        prefix[next] = uint16_t(old);
        suffix[next] = first;
        ++next;
        if (next == (1 << code_size) && code_size < 12) ++code_size;
      }
      code = in_code;
    }
    old = code;
    while (sp > 0 && written < total) {
      size_t row = written / width, col = written % width;
      out[size_t(row_of[row]) * width + col] = stack[--sp];
      ++written;
    }
  }
  return blocks.Finish();
}

// Where each decoded row goes: interlaced frames arrive in four passes.
std::vector<uint32_t> RowOrder(uint32_t height, bool interlaced) {
  std::vector<uint32_t> rows;
  rows.reserve(height);
  if (!interlaced) {
    for (uint32_t y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  static const uint32_t kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (uint32_t y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

void ReadPalette(ByteReader& in, uint8_t palette[768], int packed) {
  size_t entries = size_t(2) << (packed & 7);
  const uint8_t* p = in.Bytes(entries * 3);
  if (p) std::memcpy(palette, p, entries * 3);
}

// Every failure ends with kErrGifDecode; a size or memory refusal says so first.
ImageDecodeResult Malformed() { return ImageFailure(kErrGifDecode); }
ImageDecodeResult Refused(ErrorCode why) { return ImageFailure(kErrGifDecode, why); }

}  // namespace

ImageDecodeResult DecodeGif(DecodedImage& image, const ResourceFile& file) {
  ByteReader in(file.data.data(), file.data.size());
  in.Skip(6);
  const int32_t screen_w = in.U16();
  const int32_t screen_h = in.U16();
  const int packed = in.U8();
  in.Skip(2);  // background index and aspect ratio
  uint8_t palette[768] = {};
  if (packed & 0x80) ReadPalette(in, palette, packed);
  if (!in.ok()) return Malformed();
  if (screen_w > kMaxImageSide || screen_h > kMaxImageSide) return Refused(kErrImageTooLarge);
  try {
    if (image.gif_frames.empty()) image.gif_frames.resize(kMaxGifFrames);
  } catch (const std::bad_alloc&) {
    return Refused(kErrOutOfMemory);
  }

  FrameControl control;
  size_t frame_count = 0, frame_bytes = 0;
  for (;;) {
    const uint8_t block = in.U8();
    if (!in.ok()) return Malformed();
    if (block == ';') break;
    if (block == ',') {
      const uint32_t left = in.U16(), top = in.U16(), w = in.U16(), h = in.U16();
      const int desc = in.U8();
      if (desc & 0x80) ReadPalette(in, palette, desc);
      if (!in.ok()) return Malformed();
      if (w > uint32_t(kMaxImageSide) || h > uint32_t(kMaxImageSide))
        return Refused(kErrImageTooLarge);
      // Frames beyond the list's capacity are decoded into a scratch block and dropped.
      PixelBuffer scratch;
      PixelBuffer& frame = frame_count < size_t(kMaxGifFrames) ? image.gif_frames[frame_count] : scratch;
      const size_t bytes = kGifFrameHeader + size_t(w) * h;
      frame_bytes += bytes;
      if (frame_bytes > kMaxFrameBytes) return Refused(kErrOutOfMemory);
      frame.data.reset(new (std::nothrow) uint8_t[bytes]());
      frame.size = frame.data ? bytes : 0;
      if (!frame.data) return Refused(kErrOutOfMemory);
      const uint32_t fields[9] = {left, top, w, h, control.disposal, control.transparent_flag,
                                  control.delay, control.transparent_index, control.loop_count};
      for (int i = 0; i < 9; ++i) StoreU32(frame.bytes() + 4 * i, fields[i]);
      std::memcpy(frame.bytes() + kGifFramePalette, palette, 768);
      if (!DecodeLzw(in, frame.bytes() + kGifFrameIndices, w, h, RowOrder(h, desc & 0x40))) return Malformed();
      ++frame_count;
      continue;
    }
    if (block != '!') return Malformed();
    const uint8_t label = in.U8();
    SubBlockReader blocks(in);
    uint8_t data[255];
    size_t n = 0;
    bool terminated = false;  // the empty block that ends the extension was read already
    auto read_sub_block = [&]() {
      n = in.U8();
      terminated = n == 0;
      const uint8_t* p = in.Bytes(n);
      if (p) std::memcpy(data, p, n);
      return in.ok() && n > 0;
    };
    if (label == 0xF9) {
      if (read_sub_block() && n >= 4) {
        control.disposal = (data[0] >> 2) & 7;
        control.transparent_flag = data[0] & 1;
        control.delay = LoadU16(data + 1);
        control.transparent_index = data[3];
      }
    } else if (label == 0xFF) {
      // The identifier block, then the loop count in the block after it.
      if (read_sub_block() && read_sub_block() && n >= 3) control.loop_count = LoadU16(data + 1);
    } else if (label != 0xFE && label != 0x01) {
      return Malformed();
    }
    if (!in.ok() || (!terminated && !blocks.Finish())) return Malformed();
  }
  for (size_t i = frame_count; i < image.gif_frames.size(); ++i) image.gif_frames[i].reset();

  if (!AllocatePixels(image, screen_w, screen_h)) return Refused(kErrOutOfMemory);
  image.has_alpha = uint8_t(control.transparent_flag);
  if (frame_count == 0) return {};
  const uint8_t* f = image.gif_frames[0].bytes();
  const uint32_t left = LoadU32(f), top = LoadU32(f + 4), w = LoadU32(f + 8), h = LoadU32(f + 12);
  const bool transparent = LoadU32(f + 20) != 0;
  const uint32_t key = LoadU32(f + 28);
  const uint8_t* pal = f + kGifFramePalette;
  for (uint32_t y = 0; y < h && top + y < uint32_t(screen_h); ++y) {
    uint32_t* dst = PixelRow(image, int32_t(top + y));
    const uint8_t* idx = f + kGifFrameIndices + size_t(y) * w;
    for (uint32_t x = 0; x < w && left + x < uint32_t(screen_w); ++x) {
      const uint8_t* c = pal + 3 * idx[x];
      const uint32_t alpha = transparent && idx[x] == key ? 0 : 0xFF000000u;
      dst[left + x] = alpha | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
    }
  }
  return {};
}

}  // namespace vt
