// The scalar reference of every kernel, written straight from the formulas: for a byte d of the
// destination, s of the source and weight k, d' = d + ((F(d, s) - d) * k >> q) with an
// arithmetic shift. The vector versions must give exactly these bytes.
#include <algorithm>
#include <cstring>

#include "graphics/blend_modes.h"
#include "graphics/kernels_internal.h"
#include "graphics/pixel_tables.h"

namespace vt {
namespace {

// What F reads: the shared tables and, for a tabled mode, that mode's own table.
struct FTables {
  // blend is the mode's own 256 x 256 table, or null for modes below kFirstTabledMode; F never
  // reads it in that case.
  const PixelTables& t;
  const BlendTable* blend;
};

// Tables are looked up once per kernel call, not per byte. BlendTableOf builds a mode's table the
// first time it is asked for.
template <int Mode>
FTables TablesFor() {
  if constexpr (Mode >= kFirstTabledMode) return {Tables(), &BlendTableOf(Mode)};
  else return {Tables(), nullptr};
}

// F(d, s) of a mode through the tables: normal, add and subtract have cheap forms of their own.
template <int Mode>
inline int F(const FTables& t, int d, int s) {
  // Add indexes add_clamp with d + s (0..510), which saturates at 255. Subtract indexes sub_clamp
  // with s - d + 255, which yields max(s - d, 0). The tabled modes index [s][d].
  if constexpr (Mode == int(BlendMode::Normal)) return s;
  else if constexpr (Mode == int(BlendMode::Add)) return t.t.add_clamp[d + s];
  else if constexpr (Mode == int(BlendMode::Subtract)) return t.t.sub_clamp[s - d + 255];
  else return (*t.blend)[s][d];
}

// Moves d towards f by k / 2^q with a flooring shift. For d = 200, f = 100, k = 128, q = 8 the
// result is 150. With k = 1 it is 199, because -100 >> 8 is -1.
inline uint8_t Weigh(int d, int f, int k, int q) { return uint8_t(d + (((f - d) * k) >> q)); }

template <int Mode>
void OpaqueFull(uint8_t* dst, const uint8_t* src, int, size_t n) {
  const FTables t = TablesFor<Mode>();
  for (size_t i = 0; i < n; ++i) dst[i] = uint8_t(F<Mode>(t, dst[i], src[i]));
}

template <int Mode>
void OpaquePartial(uint8_t* dst, const uint8_t* src, int a, size_t n) {
  const FTables t = TablesFor<Mode>();
  // Opacity a weighs every byte, alpha included. Slot selection sends only opacities below 256
  // here.
  for (size_t i = 0; i < n; ++i) dst[i] = Weigh(dst[i], F<Mode>(t, dst[i], src[i]), a, 8);
}

template <int Mode>
void AlphaFull(uint8_t* dst, const uint8_t* src, int, size_t n) {
  const FTables t = TablesFor<Mode>();
  // Only the three colour bytes change and the destination alpha is kept. The weight is source
  // alpha + 1, from 1 to 256. A trailing part of n shorter than 4 bytes is left untouched.
  for (size_t i = 0; i + 4 <= n; i += 4) {
    int k = src[i + 3] + 1;
    for (int c = 0; c < 3; ++c) dst[i + c] = Weigh(dst[i + c], F<Mode>(t, dst[i + c], src[i + c]), k, 8);
  }
}

template <int Mode>
void AlphaPartial(uint8_t* dst, const uint8_t* src, int a, size_t n) {
  const FTables t = TablesFor<Mode>();
  for (size_t i = 0; i + 4 <= n; i += 4) {
    // For a = 128 and source alpha 255, k = (32640 + 128) >> 8 = 128.
    int k = (a * src[i + 3] + a) >> 8;
    for (int c = 0; c < 3; ++c) dst[i + c] = Weigh(dst[i + c], F<Mode>(t, dst[i + c], src[i + c]), k, 8);
  }
}

template <int Mode>
void OpaqueMasked(uint8_t* dst, const uint8_t* src, const uint8_t* mask, const int32_t* ramp,
                  size_t n) {
  const FTables t = TablesFor<Mode>();
  for (size_t i = 0; i + 4 <= n; i += 4) {
    // The weight comes from the mask pixel's first (blue) byte. Ramp values 0 and 1 skip the pixel
    // entirely.
    int m = ramp[mask[i]];
    if (m <= 1) continue;
    for (int c = 0; c < 3; ++c) dst[i + c] = Weigh(dst[i + c], F<Mode>(t, dst[i + c], src[i + c]), m, 8);
  }
}

template <int Mode>
void AlphaMasked(uint8_t* dst, const uint8_t* src, const uint8_t* mask, const int32_t* ramp,
                 size_t n) {
  const FTables t = TablesFor<Mode>();
  for (size_t i = 0; i + 4 <= n; i += 4) {
    int m = ramp[mask[i]];
    if (m <= 1) continue;
    // Normal mode weighs by the alpha itself, so alpha 0 leaves the pixel exactly as it was.
    int k = Mode == int(BlendMode::Normal) ? m * src[i + 3] : m * (src[i + 3] + 1);
    // k is a product of two weights on a 256 scale, hence q = 16. For m = 256 and alpha 255 in a
    // non-Normal mode, k = 65536 and the colour becomes F exactly.
    for (int c = 0; c < 3; ++c) dst[i + c] = Weigh(dst[i + c], F<Mode>(t, dst[i + c], src[i + c]), k, 16);
  }
}

void Clear(uint8_t* dst, size_t n) { std::memset(dst, 0, n); }
void FillByte(uint8_t* dst, uint8_t v, size_t n) { std::memset(dst, v, n); }
void Fill32(uint8_t* dst, uint32_t v, size_t n) {
  for (size_t i = 0; i + 4 <= n; i += 4) std::memcpy(dst + i, &v, 4);
}
void Copy(uint8_t* dst, const uint8_t* src, size_t n) { std::memmove(dst, src, n); }
void CopyAsKernel(uint8_t* dst, const uint8_t* src, int, size_t n) { std::memmove(dst, src, n); }

void CrossFade(uint8_t* dst, const uint8_t* s1, const uint8_t* s2, int a, size_t n) {
  // Moves each byte from s1 towards s2 by a / 256. All four bytes are faded, alpha included.
  for (size_t i = 0; i < n; ++i) dst[i] = uint8_t(s1[i] + (((s2[i] - s1[i]) * a) >> 8));
}

void Reduce2(uint8_t* dst, const uint8_t* src, size_t stride, size_t n) {
  const uint8_t* below = src + stride;
  // Destination byte i averages the horizontal pixel pair at 2i on this row and on the row below.
  // The sum of four is shifted by 2, truncating.
  for (size_t i = 0; i + 4 <= n; i += 4) {
    const size_t j = 2 * i;
    for (int c = 0; c < 4; ++c)
      dst[i + c] = uint8_t((src[j + c] + src[j + 4 + c] + below[j + c] + below[j + 4 + c]) >> 2);
  }
}

// Alpha-correct "over": the destination alpha grows to dA' = dA + sA - dA*sA/255 and each
// colour moves towards the source by sA/dA'.
inline void OverPixel(const PixelTables& t, uint8_t* d, const uint8_t* s, int da) {
  int sa = s[3];
  // scale_by_255[da][255 + sa] is da * sa / 255. For da = 255 and sa = 128, na = 255 + 128 - 128 =
  // 255, and w = 256 * 128 / 255 = 128. When na is 0, div_256 gives w = 0 and the colours stay as
  // they were.
  int na = da + sa - t.scale_by_255[da][255 + sa];
  int w = t.div_256[na][sa];
  for (int c = 0; c < 3; ++c) d[c] = uint8_t(d[c] + (((s[c] - d[c]) * w) >> 8));
  d[3] = uint8_t(na);
}

inline void OverPixelOpacity(const PixelTables& t, uint8_t* d, const uint8_t* s, int da, int a) {
  int sa = s[3];
  int na = da + ((a * (sa - t.scale_by_255[da][255 + sa])) >> 8);
  // The opacity scales both the alpha gain and the colour weight. w can reach 256 * 256, so the
  // colour step is done in 64 bits with a shift of 16.
  int w = a * t.div_256[na][sa];
  for (int c = 0; c < 3; ++c) d[c] = uint8_t(d[c] + ((int64_t(s[c] - d[c]) * w) >> 16));
  d[3] = uint8_t(na);
}

void Over(uint8_t* dst, const uint8_t* src, size_t n) {
  const PixelTables& t = Tables();
  for (size_t i = 0; i + 4 <= n; i += 4) OverPixel(t, dst + i, src + i, dst[i + 3]);
}
void OverOpacity(uint8_t* dst, const uint8_t* src, int a, size_t n) {
  const PixelTables& t = Tables();
  for (size_t i = 0; i + 4 <= n; i += 4) OverPixelOpacity(t, dst + i, src + i, dst[i + 3], a);
}
void OverScaled(uint8_t* dst, const uint8_t* src, int a, size_t n) {
  const PixelTables& t = Tables();
  // The destination alpha is first scaled by a / 256 before the over step. dst[3] is then
  // overwritten with the new alpha.
  for (size_t i = 0; i + 4 <= n; i += 4) OverPixel(t, dst + i, src + i, (a * dst[i + 3]) >> 8);
}
void OverScaledOpacity(uint8_t* dst, const uint8_t* src, int a, int b, size_t n) {
  const PixelTables& t = Tables();
  for (size_t i = 0; i + 4 <= n; i += 4)
    OverPixelOpacity(t, dst + i, src + i, (a * dst[i + 3]) >> 8, b);
}

template <int Mode>
void InstallMode(PixelKernels& k) {
  // Even slots hold the opacity-below-256 kernels and odd slots the opacity-256 ones. In Normal
  // mode a full-opacity opaque draw is a plain copy.
  k.opaque[Mode * 2] = OpaquePartial<Mode>;
  k.opaque[Mode * 2 + 1] = Mode == int(BlendMode::Normal) ? CopyAsKernel : OpaqueFull<Mode>;
  k.alpha[Mode * 2] = AlphaPartial<Mode>;
  k.alpha[Mode * 2 + 1] = AlphaFull<Mode>;
  // The masked kernels take their weight from the ramp, not from the slot's opacity, so both slots
  // get the same function.
  k.opaque_masked[Mode * 2] = k.opaque_masked[Mode * 2 + 1] = OpaqueMasked<Mode>;
  k.alpha_masked[Mode * 2] = k.alpha_masked[Mode * 2 + 1] = AlphaMasked<Mode>;
}

// The fold expression instantiates InstallMode for every mode from 0 to kBlendModeCount - 1.
template <int... Modes>
void InstallModes(PixelKernels& k, std::integer_sequence<int, Modes...>) {
  (InstallMode<Modes>(k), ...);
}

}  // namespace

void InstallScalarKernels(PixelKernels& k) {
  InstallModes(k, std::make_integer_sequence<int, kBlendModeCount>{});
  MemoryKernels& m = k.memory;
  m.clear = Clear;
  m.fill_byte = FillByte;
  m.fill32 = Fill32;
  m.copy = Copy;
  // These are the same template instances InstallModes put into the blend tables. At the scalar
  // level, MakePixelKernels copying them back therefore changes nothing.
  m.normal_opaque_partial = OpaquePartial<0>;
  m.normal_alpha_full = AlphaFull<0>;
  m.normal_alpha_partial = AlphaPartial<0>;
  m.normal_masked_full = OpaqueMasked<0>;
  m.cross_fade = CrossFade;
  m.add_full = OpaqueFull<1>;
  m.add_partial = OpaquePartial<1>;
  m.subtract_full = OpaqueFull<2>;
  m.multiply_full = OpaqueFull<3>;
  m.screen_full = OpaqueFull<5>;
  m.screen_partial = OpaquePartial<5>;
  m.lighten_full = OpaqueFull<6>;
  m.darken_full = OpaqueFull<7>;
  m.linear_burn_full = OpaqueFull<13>;
  m.linear_light_full = OpaqueFull<17>;
  m.reduce2 = Reduce2;
  m.over = Over;
  m.over_opacity = OverOpacity;
  m.over_scaled = OverScaled;
  m.over_scaled_opacity = OverScaledOpacity;
}

}  // namespace vt
