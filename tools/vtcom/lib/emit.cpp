// Emission: expression tokens (the shortest integer push, reals, text literals, variable
// references, operators), and the instructions and argument records of a script with the block
// and loop depths the engine keeps.
#include <cstring>

#include "common/bytes.h"
#include "common/sjis.h"
#include "compiler_internal.h"

namespace vt::vtcom {

void PutToken(std::vector<uint8_t>& code, uint8_t op, const void* payload, size_t n) {
  code.push_back(op);
  code.push_back(uint8_t(n));
  code.push_back(uint8_t(n >> 8));
  auto* p = static_cast<const uint8_t*>(payload);
  code.insert(code.end(), p, p + n);
}

void PutInt(std::vector<uint8_t>& code, int64_t v) {
  uint8_t b[8];
  if (v >= -128 && v <= 127) {
    b[0] = uint8_t(int8_t(v));
    PutToken(code, kOpPush8, b, 1);
  } else if (v >= -32768 && v <= 32767) {
    StoreU16(b, uint16_t(int16_t(v)));
    PutToken(code, kOpPush16, b, 2);
  } else if (v >= INT32_MIN && v <= INT32_MAX) {
    StoreU32(b, uint32_t(int32_t(v)));
    PutToken(code, kOpPush32, b, 4);
  } else {
    StoreU64(b, uint64_t(v));
    PutToken(code, kOpPush64, b, 8);
  }
}

void PutReal(std::vector<uint8_t>& code, double d) {
  uint8_t b[8];
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  StoreU64(b, bits);
  PutToken(code, kOpPushReal, b, 8);
}

void PutText(std::vector<uint8_t>& code, char quote, const std::string& body) {
  std::string payload = std::string(1, quote) + body + std::string(1, quote);
  PutToken(code, kOpString, payload.data(), payload.size());
}

void PutVar(std::vector<uint8_t>& code, uint8_t op, const Variable& v) {
  uint8_t b[3] = {uint8_t(v.type), uint8_t(v.number), uint8_t(v.number >> 8)};
  PutToken(code, op, b, 3);
}

void PutOp(std::vector<uint8_t>& code, uint8_t op) { PutToken(code, op, nullptr, 0); }

// Message text as the body of a double-quoted literal: quotes are escaped, CP932 characters
// are copied whole (their trail byte may look like a quote or a backslash).
std::string QuoteMessageText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t c = uint8_t(text[i]);
    if (IsSjisLead(c) && i + 1 < text.size()) {
      out += text.substr(i, 2);
      ++i;
    } else if (c == '"') {
      out += "\\\"";
    } else {
      out += char(c);
    }
  }
  return out;
}

Instr& ScriptCompiler::Emit(uint8_t command, int line) {
  script_out_.instrs.push_back({command, {}, line});
  return script_out_.instrs.back();
}

uint32_t ScriptCompiler::Here() const { return uint32_t(script_out_.instrs.size()); }

ArgOut ScriptCompiler::CodeArg(uint8_t id, uint8_t kind, std::vector<uint8_t> code, uint8_t extra) {
  ArgOut a;
  a.id = id;
  a.kind = kind;
  a.extra = extra;
  a.code = std::move(code);
  return a;
}

ArgOut ScriptCompiler::TargetArg(uint8_t id) {
  ArgOut a;
  a.id = id;
  a.is_target = true;
  return a;
}

uint8_t ScriptCompiler::BlockDepth() const {
  int n = 0;
  for (auto c : open_constructs_) n += c != Construct::kRepeat;
  return uint8_t(n);
}

uint8_t ScriptCompiler::LoopDepth() const {
  int n = 0;
  for (auto c : open_constructs_) n += c == Construct::kRepeat;
  return uint8_t(n);
}

// The engine keeps at most 63 open blocks and 63 open loops per thread.
void ScriptCompiler::CheckEngineNesting(SourcePos at, Construct c) {
  if (c == Construct::kRepeat ? LoopDepth() >= 63 : BlockDepth() >= 63) {
    Error(at, c == Construct::kRepeat ? "more than 63 nested loops" : "more than 63 nested blocks");
  }
}

}  // namespace vt::vtcom
