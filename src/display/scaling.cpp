// Size arithmetic of the display: scaled pictures, the full-screen mode and resize rules.
// Products are taken in 64 bits: a logical side times a desktop side overflows 32.
#include "display/scaling.h"

#include <algorithm>
#include <cmath>

#include "display/display_state.h"

namespace vt {
namespace {

double Ratio(int32_t lw, int32_t lh) { return lh > 0 ? double(lw) / double(lh) : 1.0; }

int32_t Round(double v) { return int32_t(std::clamp(v + 0.5, 1.0, 1e9)); }

// The largest size of ratio lw:lh inside w × h (at least 1 × 1).
void FitRatio(int32_t lw, int32_t lh, int32_t w, int32_t h, int32_t& out_w, int32_t& out_h) {
  if (lw <= 0 || lh <= 0) {
    out_w = std::max(w, 1);
    out_h = std::max(h, 1);
    return;
  }
  // Compares h/lh with w/lw by cross-multiplying in 64 bits. Example: 640×480 in 1920×1080 gives
  // 691200 <= 921600, so it is height-bound: 1440×1080.
  if (int64_t(h) * lw <= int64_t(lh) * w) {  // height-bound
    out_h = std::max(h, 1);
    out_w = std::max<int32_t>(int32_t(int64_t(lw) * h / lh), 1);
  } else {
    out_w = std::max(w, 1);
    out_h = std::max<int32_t>(int32_t(int64_t(lh) * w / lw), 1);
  }
}

}  // namespace

ScaledSize ScaledSizeFor(int32_t lw, int32_t lh, int32_t tw, int32_t th, int32_t scaling, bool maximised,
                         int32_t desktop_w, int32_t desktop_h) {
  ScaledSize s;
  // Any non-positive size gives back the logical size, at least 1×1.
  if (lw <= 0 || lh <= 0 || tw <= 0 || th <= 0) {
    s.width = std::max(lw, 1);
    s.height = std::max(lh, 1);
    return s;
  }
  const bool height_bound = int64_t(th) * lw <= int64_t(lh) * tw;
  const int64_t w_from_h = int64_t(lw) * th / lh, h_from_w = int64_t(lh) * tw / lw;
  // A maximised window always fits.
  if (maximised) scaling = 1;
  switch (scaling) {
    case 2:  // fill: the picture covers the target, the overflow is cut off centred
      // Fill takes the side that overflows. 640×480 in 1920×1080 becomes 1920×1440. It returns
      // before the desktop cap, as stretch does.
      if (height_bound) s = {tw, int32_t(std::min<int64_t>(h_from_w, INT32_MAX)), kScaleFitWidth};
      else s = {int32_t(std::min<int64_t>(w_from_h, INT32_MAX)), th, kScaleFitHeight};
      return s;
    case 3: return {tw, th, kScaleStretch};
    // Unscaled and any unlisted scaling value (through default, which fits) go on to the desktop
    // check.
    case 0: s = {lw, lh, kScaleUnscaled}; break;
    default:
      if (height_bound) s = {int32_t(w_from_h), th, kScaleFitHeight};
      else s = {tw, int32_t(h_from_w), kScaleFitWidth};
      break;
  }
  // Example: a 3840×2160 unscaled picture on a 1920×1080 desktop is refitted within 960×540,
  // giving 960×540.
  if (desktop_w > 0 && desktop_h > 0 && (s.width > desktop_w || s.height > desktop_h))
    FitRatio(lw, lh, desktop_w / 2, desktop_h / 2, s.width, s.height);
  return s;
}

ModeSize ChooseFullScreenMode(const std::vector<ModeSize>& modes, int32_t desktop_w, int32_t desktop_h,
                              int32_t desktop_bits, int32_t lw, int32_t lh) {
  ModeSize best{desktop_w, desktop_h, desktop_bits};
  if (desktop_h <= 0) return best;
  // Aspect is width×1000/height, truncated, and modes are compared with the same truncation.
  // 1920×1080 and 1280×720 both give 1777; 1366×768 gives 1778 and is skipped.
  const int64_t aspect = int64_t(desktop_w) * 1000 / desktop_h;
  for (const ModeSize& m : modes) {
    // A mode must be strictly smaller than the current pick on both sides, so the pick only ever
    // shrinks.
    if (m.height <= 0 || m.width >= best.width || m.height >= best.height) continue;
    if (int64_t(m.width) * 1000 / m.height != aspect) continue;
    if (m.width < lw || m.height < lh || m.bits != desktop_bits) continue;
    best = m;
  }
  return best;
}

ClientLimits ClientLimitsFor(int32_t lw, int32_t lh, int32_t desktop_w, int32_t desktop_h) {
  ClientLimits l;
  const double r = Ratio(lw, lh);
  FitRatio(lw, lh, std::max(desktop_w, 1), std::max(desktop_h, 1), l.max_width, l.max_height);
  // Example: 640×480 gives a minimum height of 120 and a minimum width of Round(120×4/3) = 160.
  l.min_height = std::max(std::min(lw, lh) / 4, 1);
  l.min_width = Round(l.min_height * r);
  return l;
}

void SizeAfterDrag(int32_t lw, int32_t lh, int32_t old_w, int32_t old_h, int32_t new_w, int32_t new_h,
                   const ClientLimits& limits, int32_t& w, int32_t& h) {
  const double r = Ratio(lw, lh);
  const bool width_moved = new_w != old_w, height_moved = new_h != old_h;
  if (width_moved && !height_moved) {
    w = new_w;
    h = Round(new_w / r);
  } else if (height_moved && !width_moved) {
    h = new_h;
    w = Round(new_h * r);
  } else {
    // A corner: the side that needs the window to grow more decides.
    const int32_t h_from_w = Round(new_w / r), w_from_h = Round(new_h * r);
    // Example: with r = 4/3, a corner drag to 800×500 gives 600 from the width, which is at least
    // 500, so the result is 800×600.
    if (h_from_w >= new_h) {
      w = new_w;
      h = h_from_w;
    } else {
      w = w_from_h;
      h = new_h;
    }
  }
  // Both sides take the limit pair together, which keeps the ratio; clamping one side alone would
  // break it.
  if (w > limits.max_width || h > limits.max_height) {
    w = limits.max_width;
    h = limits.max_height;
  } else if (w < limits.min_width || h < limits.min_height) {
    w = limits.min_width;
    h = limits.min_height;
  }
}

void SizeWithinDesktop(int32_t lw, int32_t lh, int32_t new_w, int32_t new_h, int32_t desktop_w,
                       int32_t desktop_h, int32_t& w, int32_t& h) {
  const double r = Ratio(lw, lh);
  // A desktop side of 0 or less means no cap on that side.
  const int32_t aw = std::max(desktop_w > 0 ? std::min(new_w, desktop_w) : new_w, 1);
  const int32_t ah = std::max(desktop_h > 0 ? std::min(new_h, desktop_h) : new_h, 1);
  // A picture narrower than the area is set by the height. Example: 4/3 in 1920×1080 gives
  // 1440×1080.
  if (r < double(aw) / double(ah)) {
    h = ah;
    w = Round(r * ah);
  } else {
    w = aw;
    h = Round(aw / r);
  }
}

}  // namespace vt
