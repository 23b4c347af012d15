// LAYER_DRAW. Which operation runs is decided by the first operation argument present, in a
// fixed order; the other arguments give the layers (L1 the source, L2 the destination, L3 a
// third layer), a region of L1 and two numbers. The pixel work itself is in graphics/
// (image_ops.h, filters.h) and present/scale.h; this file decodes, checks, picks buffers and
// marks what changed.
#include "commands/layer_draw_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/layer_draw_text.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "graphics/filters.h"
#include "graphics/graphics.h"
#include "graphics/image_decode.h"
#include "graphics/image_ops.h"
#include "graphics/layer_tree.h"
#include "graphics/worker_pool.h"
#include "present/scale.h"
#include "vm/command_args.h"
#include "vm/command_numbers.h"
#include "vm/script_paths.h"
#include "platform/host.h"

namespace vt {
namespace {

// Argument ids (position in the command definition minus one).
enum Arg : int {
  // Ids 3 and 25 are not named here because this file never reads them.
  kL1 = 0, kL2 = 1, kL3 = 2, kP = 4, kQ = 5, kText = 6,
  kX0 = 7, kY0 = 8, kX1 = 9, kY1 = 10, kWidth = 11, kHeight = 12,
  kSrcLeft = 13, kSrcTop = 14, kSrcRight = 15, kSrcBottom = 16, kWidth100 = 17, kHeight100 = 18,
  kScale10 = 19, kScale20 = 20, kScale30 = 21, kScale40 = 22, kScale50 = 23, kRotate = 24,
  kSaturation = 26, kBalance = 27, kSepia = 28,
  kOver = 29, kOverBoth = 30, kCrossFade = 31, kDifference = 32, kCommon = 33, kTrim = 34, kPad = 35,
  kBrightness = 36, kThreshold = 37, kMirrorV = 38, kMirrorH = 39, kMosaic = 40, kScatter = 41, kBlur = 42,
  kWaveH = 43, kWaveV = 44, kWaves = 45, kNegative = 46, kFill = 47, kSetAlpha = 48, kFillRaw = 49,
  kSwirl = 50, kFont = 51, kDrawText = 52, kCopyProps = 53, kCopy = 54, kSwap = 55, kSwapAll = 56,
  kChanged = 57,
};

// The filter operations in the order they are looked for, with their parameter limit (-1: none)
// and the error for region positions (0: allowed).
struct FilterOp {
  // arg is the argument that selects the entry, filter the id handed to ApplyFilter, and extra its
  // last parameter; extra is 0 except for the three fill variants (1, 2, 3), which share one
  // filter id.
  int arg, filter, extra;
  int64_t max_p;
  ErrorCode region_error;
};
// Order matters: Run applies only the first entry whose argument is given, so with Saturation and
// Blur both given only saturation runs. max_p is checked only from above, so a negative P reaches
// the filter.
constexpr FilterOp kFilterOps[] = {
    {kSaturation, kFilterSaturation, 0, 256, 0},
    {kBalance, kFilterColourBalance, 0, 16777215, 0},
    {kSepia, kFilterSepia, 0, 16777215, 0},
    {kBrightness, kFilterBrightness, 0, 256, 0},
    {kThreshold, kFilterThreshold, 0, 256, 0},
    {kMirrorV, kFilterMirrorV, 0, 1, 0},
    {kMirrorH, kFilterMirrorH, 0, 1, 0},
    {kMosaic, kFilterMosaic, 0, 256, kErrMosaicWithRegion},
    {kScatter, kFilterScatter, 0, 256, kErrScatterWithRegion},
    {kBlur, kFilterBlur, 0, 256, 0},
    {kWaveH, kFilterWaveH, 0, -1, 0},
    {kWaveV, kFilterWaveV, 0, -1, 0},
    {kWaves, kFilterWaves, 0, -1, 0},
    {kSwirl, kFilterSwirl, 0, -1, 0},
    {kNegative, kFilterNegative, 0, 1, 0},
    {kFill, kFilterFill, 1, -1, 0},
    {kSetAlpha, kFilterFill, 2, -1, 0},
    {kFillRaw, kFilterFill, 3, -1, 0},
};

// Per-call state of one LAYER_DRAW. Run fills the nodes, the region and the source rectangle in
// that order before any operation reads them.
struct Draw {
  Engine& e;
  const char* cmd;
  LayerNode* l1 = nullptr;
  LayerNode* l2 = nullptr;
  LayerNode* l3 = nullptr;
  // How many of L2 and L3 were resolved (0, 1 or 2); operations write to L2 when it is at least 1
  // and to L1 otherwise.
  int k = 0;
  int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Source left, top, right and bottom in hundredths of a pixel, so 2.5 px is 250; by default 100
  // times the region.
  int64_t src100[4] = {0, 0, 0, 0};
  int64_t x = 0, y = 0;  // placement, after the text step

  LayerRecord& s() { return *l1->record; }
  const char* Name(int id) { return ArgumentName(e, kCmdLayerDraw, id); }
  // Reports through ReportScriptError and returns -1, the value every operation returns on
  // failure, so callers can write return Fail(...).
  int Fail(ErrorCode code, ErrorArgs args) {
    ReportScriptError(e, code, true, args);
    return -1;
  }
  // P (or another argument) above its limit.
  int OutOfRange(int id, int64_t value, int64_t lo, int64_t hi) {
    return Fail(kErrArgumentOutOfRange, {cmd, Name(id), value, lo, hi});
  }
  // Any one of the four region coordinates counts; their values are not looked at.
  bool RegionGiven() {
    return ArgGiven(e, kX0) || ArgGiven(e, kY0) || ArgGiven(e, kX1) || ArgGiven(e, kY1);
  }
  // The region must hold at least one pixel.
  int CheckRegion() {
    // A single-pixel region (x0 == x1) passes; the reported range runs from x0 up to
    // kMaxImageSide*100.
    if (x1 < x0) return OutOfRange(kX1, x1, x0, int64_t(kMaxImageSide) * 100);
    if (y1 < y0) return OutOfRange(kY1, y1, y0, int64_t(kMaxImageSide) * 100);
    return 0;
  }
  // Checks the size before allocating so that the int32 casts are defined, and reports the size
  // for both a bad size and a failed allocation. The new pixels are zeroed, so the image starts
  // fully transparent.
  bool NewBuffer(PixelBuffer& buf, int64_t w, int64_t h) {
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide || !AllocatePixels(buf, int32_t(w), int32_t(h))) {
      ReportLayerTooLarge(e, cmd, w, h);
      return false;
    }
    std::memset(buf.bytes(), 0, buf.size);
    return true;
  }
  // Gives the node a new image and marks the old and the new area.
  void Replace(LayerNode* node, PixelBuffer&& buf, int32_t w, int32_t h, uint8_t has_alpha) {
    LayerRecord& r = *node->record;
    // Marking before the swap covers the area of the old size; marking again after it covers the
    // area of the new size.
    MarkDirty(node);
    r.pixels = std::move(buf);
    r.width = w;
    r.height = h;
    r.has_alpha = has_alpha;
    MarkChanged(node);
    MarkDirty(node);
  }
  // Captures the engine pointer so the pixel routines can split their rows into bands through
  // RunBands.
  BandRunner Runner() {
    Engine* engine = &e;
    return [engine](int32_t rows, const ImageBand& band) { RunBands(*engine, rows, band); };
  }

  int Resolve();
  int Scale(int method);
  int Rotate();
  int Place(int arg);
  int Trim();
  int Pad();
  int Swap(bool all);
  int Run();
};

// Script values are 64-bit; coordinates and margins far beyond any image are held to +-2^40 first,
// so the sums and the hundredfold scaling below stay defined and give the same refusals.
int64_t Held(int64_t v) { return std::clamp<int64_t>(v, -(int64_t(1) << 40), int64_t(1) << 40); }

// The buffer must hold width*height 4-byte pixels, so Pixels(r) can be indexed over the whole
// image; a 10x10 image needs at least 400 bytes.
bool HasImage(const LayerRecord& r) {
  return r.pixels && r.width > 0 && r.height > 0 &&
         r.pixels.size >= size_t(4) * size_t(r.width) * size_t(r.height);
}
// One 32-bit value per pixel, row after row, with the row stride equal to width.
uint32_t* Pixels(LayerRecord& r) { return reinterpret_cast<uint32_t*>(r.pixels.bytes()); }

// L2 and L3 are found or made (a Leaf of priority 1), L1 must exist.
int Draw::Resolve() {
  // L3 is looked at only once L2 has resolved, so an L3 given without L2 is ignored.
  for (int id : {kL2, kL3}) {
    if (!ArgGiven(e, id) || (id == kL3 && !l2)) continue;
    std::string path;
    // kind is negative after a reported path error and 1 for a group path; destinations must be
    // leaves.
    const int8_t kind = NormalizeLayerPath(e, path, ArgText(e, id), e.graphics.current_layer_directory, false);
    if (kind < 0) return -1;
    if (kind == 1) return Fail(kErrDrawLayerIsGroup, {cmd, path});
    LayerNode* node = FindNode(e.graphics.layers.root, path, kSelectLeaf);
    if (!node) {
      // A missing destination is created as a Leaf of priority 1.
      node = CreateNode(e, e.graphics.layers.root, path, NodeKind::Leaf, 1);
      if (!node) return -1;
    }
    // Later code dereferences node->record, so a node that exists without one gets a new record
    // here.
    if (!node->record) AttachNewRecord(node);
    MarkDirty(node);
    (id == kL2 ? l2 : l3) = node;
    ++k;
  }
  std::string path;
  const int8_t kind = NormalizeLayerPath(e, path, ArgText(e, kL1), e.graphics.current_layer_directory, false);
  if (kind < 0) return -1;
  // L1 is looked up only after L2 and L3, which may already have been created; a missing L1 makes
  // Run end with 0, and any created layers remain.
  l1 = FindNode(e.graphics.layers.root, path, kind == 1 ? kSelectGroup : kSelectLeaf);
  if (!l1 || !l1->record) return 1;
  if (l1->is_group()) {
    // A group serves as a source through its composed image.
    LayerRecord& r = *l1->record;
    // Marks the whole group dirty for a full refresh, so that ComposeLayer rebuilds every pixel of
    // the image used as the source.
    r.full_refresh = 1;
    r.dirty = 1;
    r.dirty_left = r.dirty_top = 0;
    r.dirty_right = r.width - 1;
    r.dirty_bottom = r.height - 1;
    if (ComposeLayer(e, l1, 1) < 0) return -1;
  }
  return 0;
}

int Draw::Scale(int method) {
  // Width in hundredths: with Width 640 and no Width100 this is 64000; with Width100 64050 it is
  // 64050 and w below becomes 640.
  const int64_t w100 = Held(ArgInt(e, kWidth100, 100 * Held(ArgInt(e, kWidth))));
  const int64_t h100 = Held(ArgInt(e, kHeight100, 100 * Held(ArgInt(e, kHeight))));
  // The error names the plain width argument and falls back to w100/100 when only the hundredths
  // form was given.
  if (w100 / 100 < 1 || w100 / 100 > kMaxImageSide)
    return OutOfRange(kWidth, ArgInt(e, kWidth, w100 / 100), 1, kMaxImageSide);
  if (h100 / 100 < 1 || h100 / 100 > kMaxImageSide)
    return OutOfRange(kHeight, ArgInt(e, kHeight, h100 / 100), 1, kMaxImageSide);
  const int32_t w = int32_t(w100 / 100), h = int32_t(h100 / 100);
  // Whole-pixel rectangle for the methods that take pixels; the quarter-range clamp leaves
  // headroom for arithmetic on these values in 32 bits.
  const SourceRect rect{int32_t(std::clamp<int64_t>(src100[0] / 100, INT32_MIN / 4, INT32_MAX / 4)),
                        int32_t(std::clamp<int64_t>(src100[1] / 100, INT32_MIN / 4, INT32_MAX / 4)),
                        int32_t(std::clamp<int64_t>(src100[2] / 100, INT32_MIN / 4, INT32_MAX / 4)),
                        int32_t(std::clamp<int64_t>(src100[3] / 100, INT32_MIN / 4, INT32_MAX / 4))};
  // The check runs after dividing, so 150 and 120 (both pixel 1) pass, while a refusal reports the
  // raw hundredths.
  if (rect.right < rect.left) return OutOfRange(kSrcRight, src100[2], src100[0], INT32_MAX);
  if (rect.bottom < rect.top) return OutOfRange(kSrcBottom, src100[3], src100[1], INT32_MAX);
  LayerRecord& src = s();
  // When L1 has no image, nothing is drawn and the command succeeds.
  if (!HasImage(src)) return 0;
  LayerNode* target = k >= 1 ? l2 : l1;
  LayerRecord& t = *target->record;
  // The target's own buffer serves when it already has the size (or, kept, is larger), unless it
  // is the source itself.
  const bool same = &t == &src;
  // An existing target of exactly w×h is overwritten in place; the source is never reused, because
  // scaling reads it while writing.
  const bool reuse = !same && HasImage(t) && t.width == w && t.height == h;
  // keep_buffer 1 and strictly smaller on both sides: the result goes to scratch and is copied
  // into the top-left corner of the existing buffer, which keeps its size and its other pixels.
  const bool keep = !same && !reuse && HasImage(t) && t.keep_buffer == 1 && w < t.width && h < t.height;
  PixelBuffer fresh;
  // Allocated whenever the buffer is not reused, the keep case included, so NewBuffer's size
  // checks apply there too.
  if (!reuse && !NewBuffer(fresh, w, h)) return -1;
  std::vector<uint32_t> scratch;
  uint32_t* out = reuse ? Pixels(t) : reinterpret_cast<uint32_t*>(fresh.bytes());
  if (keep) {
    scratch.assign(size_t(w) * size_t(h), 0);
    out = scratch.data();
  }
  const uint32_t* in = Pixels(src);
  const BandRunner run = Runner();
  // Level AVX2 or above turns on the vector paths of bicubic and Lanczos; bilinear receives the
  // level itself.
  const bool vector = e.graphics.kernels.level >= KernelLevel::Avx2;
  const ScaleVector smooth_vector = ScaleVector(uint8_t(e.graphics.kernels.level));
  switch (method) {
    // Methods: 10 nearest, 21 bilinear in hundredths, 31 bicubic, 41 quarter samples, 42 and 43
    // box mean, 44 bilinear in whole pixels, 51 Lanczos.
    case 10:
      ScaleNearest(out, in, {rect.left, rect.top, rect.right, rect.bottom}, src.width, src.height, w, h, run);
      break;
    case 21:
      // Passes the unrounded hundredths and w100/h100, so a source edge at 12.5 px or a width of
      // 640.5 changes the sampling.
      ScaleBilinear(out, in,
                    {int32_t(std::clamp<int64_t>(src100[0], INT32_MIN, INT32_MAX)),
                     int32_t(std::clamp<int64_t>(src100[1], INT32_MIN, INT32_MAX)),
                     int32_t(std::clamp<int64_t>(src100[2], INT32_MIN, INT32_MAX)),
                     int32_t(std::clamp<int64_t>(src100[3], INT32_MIN, INT32_MAX))},
                    src.width, src.height, int32_t(w100), int32_t(h100), run, smooth_vector);
      break;
    case 31: ScaleBicubic(out, w, h, in, src.width, src.height, rect, vector, run); break;
    case 41: ScaleQuarterSamples(out, w, h, in, src.width, src.height, rect, run); break;
    case 42:
    case 43: ScaleBoxMean(out, w, h, in, src.width, src.height, rect, run); break;
    case 44:
      // Same routine as 21, but given whole pixels times 100, so fractions are dropped: a source
      // edge of 250 becomes 200.
      ScaleBilinear(out, in, {rect.left * 100, rect.top * 100, rect.right * 100, rect.bottom * 100}, src.width,
                    src.height, w * 100, h * 100, run, smooth_vector);
      break;
    case 51: ScaleLanczos(out, w, h, in, src.width, src.height, rect, vector, run); break;
    default: break;  // draws nothing: the new image stays transparent
  }
  // The result takes L1's alpha flag, whichever buffer receives it.
  const uint8_t has_alpha = src.has_alpha;
  if (keep) {
    MarkDirty(target);
    for (int32_t row = 0; row < h; ++row)
      std::copy_n(out + size_t(row) * size_t(w), w, Pixels(t) + size_t(row) * size_t(t.width));
    t.has_alpha = has_alpha;
    MarkChanged(target);
    MarkDirty(target);
  } else if (reuse) {
    t.has_alpha = has_alpha;
    MarkChanged(target);
    MarkDirty(target);
  } else {
    Replace(target, std::move(fresh), w, h, has_alpha);
  }
  return 0;
}

int Draw::Rotate() {
  if (RegionGiven()) return Fail(kErrRotateWithRegion, {cmd, Name(kRotate)});
  // Rotate 1 gives method 11 and Rotate 2 gives 12; any other value ends with 0 and changes
  // nothing.
  const int64_t method = 10 + ArgInt(e, kRotate);
  LayerRecord& src = s();
  if (!HasImage(src) || (method != 11 && method != 12)) return 0;
  // The C++ remainder keeps the sign: P=450 gives 90 and P=-90 gives -90.
  const int64_t degrees = ArgInt(e, kP) % 360;
  PixelBuffer buf;
  // The rotated image keeps the source's width and height.
  if (!NewBuffer(buf, src.width, src.height)) return -1;
  RotateImage(reinterpret_cast<uint32_t*>(buf.bytes()), Pixels(src), src.width, src.height, degrees, method == 11,
              Runner());
  // Any angle other than 0 or ±180 sets the alpha flag; those angles keep L1's flag.
  const uint8_t has_alpha = degrees % 180 != 0 ? 1 : src.has_alpha;
  Replace(k >= 1 ? l2 : l1, std::move(buf), src.width, src.height, has_alpha);
  return 0;
}

// Over, over with both opacities, cross-fade, difference and common part.
int Draw::Place(int arg) {
  // Every placement needs L2 as its destination.
  if (k < 1) return Fail(kErrDrawWithoutLayer, {cmd, Name(arg)});
  // A cross-fade with L3 given writes into L3 and reads L1 and L2; every other placement writes
  // into L2.
  LayerNode* target = arg == kCrossFade && l3 ? l3 : l2;
  LayerRecord& t = *target->record;
  LayerRecord& src = s();
  if (!HasImage(src) || !HasImage(t)) return 0;
  Overlap o;
  // PlaceOverlap clips L1, placed at (x, y), against the target; when they do not overlap, the
  // command ends with 0.
  if (!PlaceOverlap(x, y, src.width, src.height, t.width, t.height, o)) return 0;
  // A layer drawn onto itself reads a copy of its pixels.
  std::vector<uint32_t> copy;
  const uint32_t* from = Pixels(src);
  // When the source is the target, the copy keeps the blend from reading pixels it has already
  // written.
  if (&src == &t) {
    copy.assign(from, from + size_t(src.width) * size_t(src.height));
    from = copy.data();
  }
  const MemoryKernels& mk = e.graphics.kernels.memory;
  MarkDirty(target);
  switch (arg) {
    case kOver: DrawOver(mk, Pixels(t), t.width, from, src.width, o, src.opacity); break;
    case kOverBoth: DrawOverBoth(mk, Pixels(t), t.width, from, src.width, o, t.opacity, src.opacity); break;
    case kCrossFade: {
      LayerRecord& b = *l2->record;
      if (!HasImage(b)) return 0;
      // L1 and L2 are read at the same coordinates: the overlap also stays inside L2.
      o.w = std::min(o.w, b.width - o.src_x);
      o.h = std::min(o.h, b.height - o.src_y);
      if (o.w <= 0 || o.h <= 0) return 0;
      std::vector<uint32_t> b_copy;
      const uint32_t* second = Pixels(b);
      if (&b == &t) {
        b_copy.assign(second, second + size_t(b.width) * size_t(b.height));
        second = b_copy.data();
      }
      // The weight is P+1 clamped to 0..256: P=0 gives 1 and P=255 gives 256.
      const int weight = int(std::clamp<int64_t>(Held(ArgInt(e, kP)) + 1, 0, 256));
      CrossFadeImages(mk, Pixels(t), t.width, from, src.width, second, b.width, o, weight);
      break;
    }
    case kDifference: KeepDifference(Pixels(t), t.width, from, src.width, o, false); break;
    case kCommon: KeepDifference(Pixels(t), t.width, from, src.width, o, true); break;
    default: break;
  }
  // Every placement sets the target's alpha flag.
  t.has_alpha = 1;
  MarkChanged(target);
  MarkDirty(target);
  return 0;
}

int Draw::Trim() {
  // Only values above 15 are refused; negative values reach TrimBox unchanged.
  const int64_t edges = ArgInt(e, kP);
  if (edges > 15) return OutOfRange(kP, edges, 0, 15);
  LayerRecord& src = s();
  if (!HasImage(src)) return 0;
  const SourceRect box = TrimBox(Pixels(src), src.width, src.height, edges);
  // The box bounds are inclusive: left 2 and right 5 give a width of 4.
  const int32_t w = box.right - box.left + 1, h = box.bottom - box.top + 1;
  PixelBuffer buf;
  if (!NewBuffer(buf, w, h)) return -1;
  auto* out = reinterpret_cast<uint32_t*>(buf.bytes());
  // Copies each row of the box into the compact new buffer.
  for (int32_t row = 0; row < h; ++row)
    std::copy_n(Pixels(src) + size_t(box.top + row) * size_t(src.width) + size_t(box.left), w,
                out + size_t(row) * size_t(w));
  Replace(k >= 1 ? l2 : l1, std::move(buf), w, h, src.has_alpha);
  return 0;
}

int Draw::Pad() {
  LayerRecord& src = s();
  // The margins are the placement x (x0, or the end of any drawn text), Y0, X1 and Y1; padding
  // turns off region clamping, so X1 and Y1 arrive as given, and negative margins shrink the
  // image.
  const int64_t left = Held(x), top = Held(y0), right = Held(x1), bottom = Held(y1);
  // For a width of 100, left 10 and right -20 give 90.
  const int64_t w = int64_t(src.width) + left + right, h = int64_t(src.height) + top + bottom;
  // The message box comes before the image check, so it shows even when L1 has no pixels.
  if (w <= 0 || h <= 0) {
    e.host->dialogs().ShowMessageBox("", "リサイズ後のサイズが不正です。", {{1, "OK", true, true, true}},
                           MessageBoxIcon::None);
    return -1;
  }
  if (!HasImage(src)) return 0;
  PixelBuffer buf;
  if (!NewBuffer(buf, w, h)) return -1;
  PadImage(reinterpret_cast<uint32_t*>(buf.bytes()), int32_t(w), int32_t(h), Pixels(src), src.width, src.height,
           left, top);
  // Any positive margin sets the alpha flag; shrinking alone keeps L1's flag.
  const bool grows = left > 0 || top > 0 || right > 0 || bottom > 0;
  Replace(k >= 1 ? l2 : l1, std::move(buf), int32_t(w), int32_t(h), grows ? 1 : src.has_alpha);
  return 0;
}

int Draw::Swap(bool all) {
  const int arg = all ? kSwapAll : kSwap;
  if (RegionGiven()) return Fail(kErrSwapWithRegion, {cmd, Name(arg)});
  if (k < 1) return Fail(kErrSwapWithoutLayer, {cmd, Name(arg)});
  LayerNode* a = l1;
  LayerNode* b = l2;
  // Swapping a node with itself changes nothing.
  if (a == b) return 0;
  MarkDirty(a);
  MarkDirty(b);
  SwapPriorities(a, b);
  // Names travel whole; each node keeps its own kind in the hash's top bit.
  std::swap(a->name, b->name);
  // Names moved while kinds stayed, so both hashes are computed again.
  a->name_hash = KindedNameHash(a->name, a->kind);
  b->name_hash = KindedNameHash(b->name, b->kind);
  LayerRecord& ra = *a->record;
  LayerRecord& rb = *b->record;
  // Records are compared rather than nodes; when two nodes share one record, the field swaps are
  // skipped.
  if (&ra != &rb) {
    std::swap(ra.x, rb.x);
    std::swap(ra.y, rb.y);
    // SWAP_ALL also moves visibility, opacity, mask opacity, mask parameter and blend mode; a
    // plain swap moves only names, priorities and positions.
    if (all) {
      std::swap(ra.visible, rb.visible);
      std::swap(ra.opacity, rb.opacity);
      std::swap(ra.mask_opacity, rb.mask_opacity);
      std::swap(ra.mask_param, rb.mask_param);
      std::swap(ra.blend_mode, rb.blend_mode);
    }
  }
  MarkChanged(a);
  MarkChanged(b);
  MarkDirty(a);
  MarkDirty(b);
  return 0;
}

int Draw::Run() {
  // Resolve returns 1 when L1 is missing; the command then ends with 0 and draws nothing.
  const int resolved = Resolve();
  if (resolved != 0) return resolved < 0 ? -1 : 0;
  LayerRecord& r = s();

  // The region, clamped to L1 unless a scaling, placement or padding operation reads it as given.
  x0 = Held(ArgInt(e, kX0, 0));
  y0 = Held(ArgInt(e, kY0, 0));
  // By default the region covers the whole of L1: 0..width-1 by 0..height-1.
  x1 = Held(ArgInt(e, kX1, int64_t(r.width) - 1));
  y1 = Held(ArgInt(e, kY1, int64_t(r.height) - 1));
  // Scaling, placement and padding read the region as given; every other operation clamps it to
  // L1.
  bool clamp = true;
  for (int id : {kScale10, kScale20, kScale30, kScale40, kScale50, kOver, kOverBoth, kCrossFade, kDifference, kCommon,
                 kPad})
    clamp = clamp && !ArgGiven(e, id);
  // For an empty L1 the upper bounds are 0, so a clamped region is pixel (0, 0).
  const int64_t max_x = std::max<int64_t>(r.width - 1, 0), max_y = std::max<int64_t>(r.height - 1, 0);
  if (clamp) {
    x0 = std::clamp<int64_t>(x0, 0, max_x);
    x1 = std::clamp<int64_t>(x1, 0, max_x);
    y0 = std::clamp<int64_t>(y0, 0, max_y);
    y1 = std::clamp<int64_t>(y1, 0, max_y);
  }
  const int64_t defaults[4] = {100 * x0, 100 * y0, 100 * x1, 100 * y1};
  const int ids[4] = {kSrcLeft, kSrcTop, kSrcRight, kSrcBottom};
  for (int i = 0; i < 4; ++i) {
    src100[i] = Held(ArgInt(e, ids[i], defaults[i]));
    // A clamped source edge stays inside L1: for a width of 50, SrcRight 9000 becomes 4900.
    if (clamp) src100[i] = std::clamp<int64_t>(src100[i], 0, 100 * (i % 2 == 0 ? max_x : max_y));
  }

  // Scaling.
  const int scale_ids[5] = {kScale10, kScale20, kScale30, kScale40, kScale50};
  for (int i = 0; i < 5; ++i)
    if (ArgGiven(e, scale_ids[i])) return Scale(i == 0 ? 10 : 10 * (i + 1) + int(ArgInt(e, scale_ids[i])));
  // Scaling and rotation come before filters, so given together only the first one runs.
  if (ArgGiven(e, kRotate)) return Rotate();

  // Filters and fills.
  for (const FilterOp& f : kFilterOps) {
    if (!ArgGiven(e, f.arg)) continue;
    const int64_t p = ArgInt(e, kP);
    // A limit of -1 means P is not checked.
    if (f.max_p >= 0 && p > f.max_p) return OutOfRange(kP, p, 0, f.max_p);
    if (f.region_error && RegionGiven()) return Fail(f.region_error, {cmd, Name(f.arg)});
    if (CheckRegion() != 0) return -1;
    // ApplyFilter's result is the command's result; k tells it whether L2 receives the output.
    return ApplyFilter(e, f.filter, l1, l2, x0, y0, x1, y1, p, ArgInt(e, kQ), k, f.extra);
  }

  // The text step, then the operations that draw at its end position.
  if (ArgGiven(e, kFont)) SelectDrawFontSlot(e, ArgInt(e, kFont));
  // Placements start at the region's corner unless drawn text moves x.
  x = x0;
  y = y0;
  if (ArgGiven(e, kDrawText)) {
    const ArgSlot* text = FindArg(e, kText);
    // DrawText needs a Text argument; without one the command fails with -1.
    if (!text) return -1;
    // x receives the position after the last character, so a placement in the same call starts
    // there.
    if (DrawTextIntoLayer(e, l1, ArgText(e, kText), ArgInt(e, kP), x0, y0, x) != 0) return -1;
  }
  // Text may be followed by one later operation in the same call; only the first one given, in
  // this order, runs.
  for (int id : {kOver, kOverBoth, kCrossFade, kDifference, kCommon})
    if (ArgGiven(e, id)) return Place(id);
  if (ArgGiven(e, kTrim)) return Trim();
  if (ArgGiven(e, kPad)) return Pad();
  for (int id : {kCopyProps, kCopy}) {
    if (!ArgGiven(e, id)) continue;
    // Copies need L2 to receive the pixels.
    if (k < 1) return Fail(kErrCopyWithoutLayer, {cmd, Name(id)});
    if (CheckRegion() != 0) return -1;
    return ApplyFilter(e, id == kCopyProps ? kFilterCopyWithProperties : kFilterCopy, l1, l2, x0, y0, x1, y1, 0, 0,
                       k, 0);
  }
  if (ArgGiven(e, kSwap)) return Swap(false);
  if (ArgGiven(e, kSwapAll)) return Swap(true);
  if (ArgGiven(e, kChanged)) {
    // Sets the engine's layers_changed flag without touching any layer.
    e.layers_changed = 1;
    return 0;
  }
  // When no operation ran and neither Font nor DrawText was given, font slot 0 is selected again.
  if (!ArgGiven(e, kDrawText) && !ArgGiven(e, kFont)) SelectDrawFontSlot(e, 0);
  return 0;
}

}  // namespace

int LayerDrawCommand(Engine& e) {
  // Arguments are decoded before anything reads them; a failure ends the command with -1.
  if (DecodeArguments(e, kCmdLayerDraw) != 0) return -1;
  // Draw holds the engine by reference and lives only for this one call.
  Draw d{e, CommandName(e, kCmdLayerDraw)};
  return d.Run();
}

}  // namespace vt
