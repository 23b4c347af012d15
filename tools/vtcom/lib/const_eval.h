// Evaluates constant expression code (literals and operators, no variables) at compile time,
// with the engine's integer or real arithmetic, for the initial values of declarations.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace vt::vtcom {

// Integer result; with `real_mode` the code is computed in reals and truncated, as the engine
// does for an expression that contains a real.
std::optional<int64_t> ConstInt(const std::vector<uint8_t>& code, bool real_mode);
std::optional<double> ConstReal(const std::vector<uint8_t>& code);

}  // namespace vt::vtcom
