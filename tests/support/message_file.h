// The error-message file ("VTERRMSG") the compiler writes, made by tests from (code, text) pairs.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/bytes.h"

namespace vt {

inline std::vector<uint8_t> MessageFile(const std::vector<std::pair<int32_t, std::string>>& records) {
  ByteWriter w;
  w.Raw("VTERRMSG", 8);
  w.U32(uint32_t(records.size()));
  w.U32(0);
  for (auto& [code, text] : records) {
    w.U32(uint32_t(code));
    w.CString(text);
  }
  return w.bytes();
}

}  // namespace vt
