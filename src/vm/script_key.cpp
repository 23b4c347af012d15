// The script key that scrambles every section of an instruction stream, and the XOR walk that
// applies it (the same walk scrambles in the compiler and descrambles in the loader).
#include "common/checksum.h"
#include "common/format_constants.h"
#include "vm/bytecode.h"

namespace vt {

ScriptKey MakeScriptKey() {
  uint32_t crc = Crc32(kScriptKeyText, sizeof(kScriptKeyText) - 1);
  return ScriptKey{{uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)}};
}

void DescrambleSection(uint8_t* data, size_t size, const ScriptKey& key) {
  // Every section starts again at key byte 0.
  for (size_t i = 0; i < size; ++i) data[i] ^= key.bytes[i & 3];
}

}  // namespace vt
