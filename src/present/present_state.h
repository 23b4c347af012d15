// Presentation state: dirty areas of each display and the chosen presentation path.
#pragma once

namespace vt {

struct PresentState {};

}  // namespace vt
