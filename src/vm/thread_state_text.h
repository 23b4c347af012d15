// The ThreadStateText: a thread's block, loop and call stacks, program counter and script name
// as printable text ("a".."p" nibbles), which scripts keep in text variables (for example in
// save data) and give back to THREAD to resume the thread where it was.
#pragma once
#include <string>
#include <string_view>

#include "vm/script_thread.h"

namespace vt {

struct Engine;

std::string EncodeThreadState(const ScriptThread& t, std::string_view script_name);

// Restores the stacks, pc and script number into `t`. Nothing changes on failure:
// kErrMalformedData for a text without the marker (or cut short), kErrUnknownScriptName for a
// script name that is not in the list. Returns 0 or the error code (not yet reported);
// `bad_name` receives the name for kErrUnknownScriptName.
int DecodeThreadState(const Engine& e, std::string_view text, ScriptThread& t,
                      std::string& bad_name);

}  // namespace vt
