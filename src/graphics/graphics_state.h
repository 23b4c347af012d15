// The name trees, the layer records, the selected pixel kernels and the worker pool.
#pragma once

namespace vt {

struct GraphicsState {};

}  // namespace vt
