// The layer property and deletion commands (LAYER_SET, LAYER_DELETE) and the operator rule they
// apply to numeric properties.
#pragma once
#include <cstdint>
#include <optional>

namespace vt {

struct Engine;

int LayerSetCommand(Engine& e);
int LayerDeleteCommand(Engine& e);

// Applies the operator byte of a numeric argument (0 =, 1 +=, 2 -=, 3 *=, 4 /=; other codes keep
// `cur`) with operand `v`. With a lower bound only, += is not bounded; with both bounds, += is
// bounded above only and -= below only, while *= and /= are clamped both ways. Division by 0
// keeps `cur`. Arithmetic wraps like the 64-bit machine words it was defined on.
int64_t ApplyOperator(uint8_t op, int64_t cur, int64_t v, std::optional<int64_t> lower = {},
                      std::optional<int64_t> upper = {});

}  // namespace vt
