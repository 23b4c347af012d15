// The system values (variable numbers below 1000) that the script machine supplies, and the
// writable ones.
#pragma once
#include <cstdint>
#include <string>

namespace vt {

struct Engine;

int64_t ReadSystemInt(Engine& e, int32_t n, int32_t element);
double ReadSystemReal(Engine& e, int32_t n, int32_t element);
// Computes a text system value into `out`. false after reporting an error.
bool ReadSystemText(Engine& e, int32_t n, int32_t element, std::string& out);

// LET into a system variable: 0, or -1 after error kErrSystemValueReadOnly (not writable).
// Integer writes carry the element for the array values (key counters and press counts).
int WriteSystemInt(Engine& e, int32_t n, int64_t value, int32_t element = 0);
int WriteSystemText(Engine& e, int32_t n, const char* text);

// The reading of play clock k (0..3) in milliseconds.
uint32_t PlayClockReading(Engine& e, int k);

}  // namespace vt
