// The arithmetic of window and picture sizes, free of any window: the scaled size of the
// logical screen in a target area, the full-screen resolution chosen from a mode list, and the
// aspect-keeping rules for windows the user resizes.
#pragma once
#include <cstdint>
#include <vector>

namespace vt {

struct ScaledSize {
  int32_t width = 0, height = 0;
  int32_t kind = 0;  // ScaleKind
};

// The logical screen lw × lh shown in a target tw × th. `scaling` is the internal full-screen
// scaling value (1 fit, 2 fill, 3 stretch, 0 unscaled); a maximised window always fits. A
// result (other than stretch or fill) larger than the desktop becomes the largest size of the
// logical aspect ratio within half the desktop.
ScaledSize ScaledSizeFor(int32_t lw, int32_t lh, int32_t tw, int32_t th, int32_t scaling, bool maximised,
                         int32_t desktop_w, int32_t desktop_h);

struct ModeSize {
  int32_t width = 0, height = 0, bits = 0;
};
// The full-screen resolution: the smallest mode of the desktop's aspect ratio and depth that
// holds the logical screen and is smaller than the desktop in both directions; else the
// desktop's own size.
ModeSize ChooseFullScreenMode(const std::vector<ModeSize>& modes, int32_t desktop_w, int32_t desktop_h,
                              int32_t desktop_bits, int32_t lw, int32_t lh);

// The client sizes a resizable main window may take: the largest of the logical ratio within
// the desktop, and a quarter of the smaller logical side (the width scaled by the ratio).
struct ClientLimits {
  int32_t min_width = 1, min_height = 1, max_width = 1, max_height = 1;
};
ClientLimits ClientLimitsFor(int32_t lw, int32_t lh, int32_t desktop_w, int32_t desktop_h);

// The client size after the user dragged the frame from old_w × old_h to new_w × new_h: the
// dimension that was dragged decides and the other follows the logical ratio (for a corner,
// the one that makes the window larger), within the limits.
void SizeAfterDrag(int32_t lw, int32_t lh, int32_t old_w, int32_t old_h, int32_t new_w, int32_t new_h,
                   const ClientLimits& limits, int32_t& w, int32_t& h);

// The client size of the logical ratio that fits in the smaller of new_w × new_h and the desktop.
void SizeWithinDesktop(int32_t lw, int32_t lh, int32_t new_w, int32_t new_h, int32_t desktop_w,
                       int32_t desktop_h, int32_t& w, int32_t& h);

}  // namespace vt
