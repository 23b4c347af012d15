// Helpers for pack tests: a temporary game folder, archives written into it, and a fresh
// headless engine whose game folder it is.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "resources/pack_writer.h"

namespace vt {

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Bytes that compress well but are not all alike, so damage shows in the checksum.
inline std::vector<uint8_t> Pattern(size_t n, uint32_t seed = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t((i * 7 + seed * 13) % 251 ^ (i / 300));
  return v;
}

inline std::vector<uint8_t> MakeArchive(const std::vector<PackInput>& entries, uint32_t version = 234) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(WritePackArchive(entries, out, error, version)) << error;
  return out;
}

class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh folder with a random name (the portable form of mkdtemp).
    std::random_device rd;
    dir_ = (std::filesystem::temp_directory_path() / ("vtpack-test-" + std::to_string(rd()) + std::to_string(rd()))).string();
    ASSERT_TRUE(std::filesystem::create_directories(dir_));
    host_.dialogs().SetQuiet(true);
    engine_ = std::make_unique<Engine>(host_);
    engine_->resources.base_folder = dir_ + "/";
  }
  void TearDown() override {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Writes a file below the game folder, creating folders on the way.
  void Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
    std::filesystem::path p = std::filesystem::path(dir_) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void WritePack(const std::string& rel, const std::vector<PackInput>& entries, uint32_t version = 234) {
    Write(rel, MakeArchive(entries, version));
  }
  std::string Path(const std::string& rel) const { return dir_ + "/" + rel; }
  Engine& e() { return *engine_; }
  // Codes of every error reported so far.
  std::vector<ErrorCode> Codes() const {
    std::vector<ErrorCode> codes;
    for (auto& h : engine_->errors.history) codes.push_back(h.first);
    return codes;
  }
  // Looks a normalised name up and reads it; the OpenResource result.
  int Open(const std::string& name, std::vector<uint8_t>& out, bool report = true) {
    ResourceFile f;
    int r = OpenResource(e(), f, name, report);
    out = f.data;
    last_source_ = f.source;
    return r;
  }
  uint8_t last_source_ = 0;
  std::string dir_;
  HeadlessHost host_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace vt
