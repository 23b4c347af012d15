// Placeholder until the script machine lands: no script is ever loaded.
#include "vm/script_location.h"

namespace vt {

bool CurrentScriptLocation(const Engine&, std::string&, int&) { return false; }

}  // namespace vt
