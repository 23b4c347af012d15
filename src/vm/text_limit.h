// The text limit: a text holds at most 4095 bytes, and a text cut to fit never ends in the
// first byte of a double-byte character (the whole character is left out instead).
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/sjis.h"
#include "vm/bytecode.h"

namespace vt {

inline constexpr size_t kMaxTextBytes = size_t(kTextBufferSize - 1);

// How many bytes of the `a` (la bytes) joined with `b` (lb bytes) are kept: all of them within
// the limit, else the longest run of whole characters, counted from the start of `a`.
inline size_t KeptJoinedLength(const char* a, size_t la, const char* b, size_t lb) {
  const size_t total = la + lb;
  if (total <= kMaxTextBytes) return total;
  auto at = [&](size_t k) { return uint8_t(k < la ? a[k] : b[k - la]); };
  size_t k = 0;
  for (;;) {
    const size_t step = IsSjisLead(at(k)) && k + 1 < total ? 2 : 1;
    if (k + step > kMaxTextBytes) return k;
    k += step;
  }
}

// The same for one text of `length` bytes.
inline size_t KeptTextLength(const char* text, size_t length) {
  return KeptJoinedLength(text, length, "", 0);
}

}  // namespace vt
