// The store of an assignment to a text element, shared by the general assignment and the
// compiled one so both keep the same limit.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vt {

struct Engine;

// Stores into element `element` of user variable n, a text variable: `join` appends to the old
// text (counted up to its first zero byte) within the text limit (vm/text_limit.h), else the
// text is replaced; joining to an element out of range changes nothing. 0, or -1 after an
// error was reported.
int AssignTextElement(Engine& e, int32_t n, int32_t element, bool join, const char* bytes,
                      size_t length);

}  // namespace vt
