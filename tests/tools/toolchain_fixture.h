// Helpers for the toolchain tests: compile sources in memory, find a compiled file, decode an
// instruction stream into plain records so tests can look at what the compiler emitted.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "driver.h"
#include "vm/bytecode.h"

namespace vt::vtcom::test {

struct Compiled {
  std::vector<OutputFile> files;
  Diagnostics diag;
  bool ok = false;

  const std::vector<uint8_t>& File(const std::string& name) const {
    for (const auto& f : files) {
      if (f.name == name) return f.data;
    }
    static const std::vector<uint8_t> none;
    ADD_FAILURE() << "no compiled file " << name;
    return none;
  }
};

inline Compiled Compile(const std::string& source, const std::string& project = "",
                        const std::string& name = "main.vts") {
  Compiled c;
  auto files = CompileSources({{name, source}}, project, c.diag);
  c.ok = files.has_value();
  if (files) c.files = *files;
  return c;
}

inline Compiled CompileMany(const std::vector<std::pair<std::string, std::string>>& scripts) {
  Compiled c;
  auto files = CompileSources(scripts, "", c.diag);
  c.ok = files.has_value();
  if (files) c.files = *files;
  return c;
}

struct DecodedArg {
  uint8_t id, kind, extra;
  uint32_t length, offset;
  std::vector<uint8_t> code;
};
struct DecodedInstr {
  uint8_t command;
  std::vector<DecodedArg> args;
  uint32_t line;
};

// Descrambles and splits an instruction stream file.
inline std::vector<DecodedInstr> DecodeScript(std::vector<uint8_t> d) {
  std::vector<DecodedInstr> out;
  if (d.size() < kStreamHeaderSize) return out;
  uint32_t count = LoadU32(&d[kStreamCountOffset]);
  uint32_t sizes[4] = {LoadU32(&d[12]), LoadU32(&d[16]), LoadU32(&d[20]), LoadU32(&d[24])};
  size_t start[4], at = kStreamHeaderSize;
  ScriptKey key = MakeScriptKey();
  for (int s = 0; s < 4; ++s) {
    start[s] = at;
    EXPECT_LE(at + sizes[s], d.size());
    DescrambleSection(d.data() + at, sizes[s], key);
    at += sizes[s];
  }
  EXPECT_EQ(at, d.size());
  EXPECT_EQ(sizes[0], count * 4);
  EXPECT_EQ(sizes[3], count * 4);
  size_t arg = start[1];
  for (uint32_t i = 0; i < count; ++i) {
    DecodedInstr in;
    in.command = d[start[0] + i * 4];
    uint8_t n = d[start[0] + i * 4 + 1];
    in.line = LoadU32(&d[start[3] + i * 4]);
    for (int k = 0; k < n; ++k, arg += kArgRecordSize) {
      DecodedArg a{d[arg], d[arg + 2], d[arg + 3], LoadU32(&d[arg + 4]), LoadU32(&d[arg + 8]), {}};
      if (a.kind != 0 && a.offset + a.length <= sizes[2]) {
        a.code.assign(d.begin() + long(start[2] + a.offset), d.begin() + long(start[2] + a.offset + a.length));
      }
      in.args.push_back(a);
    }
    out.push_back(in);
  }
  EXPECT_EQ(arg, start[1] + sizes[1]);
  return out;
}

// Token bytes for writing expected code compactly.
inline std::vector<uint8_t> Tok(char op, std::vector<uint8_t> payload = {}) {
  // Header in front of the payload, built in place (gcc 12 misreads an insert into a 3-byte vector).
  payload.insert(payload.begin(), {uint8_t(op), uint8_t(payload.size()), uint8_t(payload.size() >> 8)});
  return payload;
}
inline std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Runs a built tool and returns its standard output.
inline std::string RunTool(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  if (status) *status = WEXITSTATUS(rc);
  return out;
}

}  // namespace vt::vtcom::test
