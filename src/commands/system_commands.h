// Handlers of the small engine and utility commands: ending the engine, the frame rate, MATH,
// DEPTH_PROJECTION and REGISTRY_READ.
#pragma once
#include <cstdint>

namespace vt {

struct Engine;

int EndEngineCommand(Engine& e);
int FrameRateCommand(Engine& e);
int MathCommand(Engine& e);
int DepthProjectionCommand(Engine& e);
int RegistryReadCommand(Engine& e);

// Seeds the engine's random generator (start-up does it with the millisecond timer).
void SeedRandom(Engine& e, uint32_t seed);
// lo + (r mod (hi - lo + 1)) with the operands swapped when lo > hi, computed without overflow
// for every pair of 64-bit operands.
int64_t RandomInRange(uint32_t r, int64_t lo, int64_t hi);

}  // namespace vt
