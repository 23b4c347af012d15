// Every error number the engine reports, by name: the kErr... (and kMsg...) constants of the one
// error list (core/error_list.h). The numbers are what a player sees in the dialog and what the
// message file "vtbin\vte.vbn" is keyed by, so a value never changes once released; a new
// situation gets a new number, in the list.
#pragma once
#include <cstdint>

#include "core/error_list.h"

namespace vt {

using ErrorCode = int32_t;

#define VT_ERROR_CONSTANT(number, name, english, japanese, built_in) \
  inline constexpr ErrorCode name = number;
VT_ERROR_LIST(VT_ERROR_CONSTANT)
#undef VT_ERROR_CONSTANT

}  // namespace vt
