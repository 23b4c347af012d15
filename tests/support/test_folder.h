// A temporary game folder for tests, removed again when the test ends.
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace vt {

class TestFolder {
 public:
  TestFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("veltan-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // Host path (UTF-8, "/"-separated on every system) with a trailing "/".
  std::string path() const {
    const std::u8string s = path_.generic_u8string();
    return std::string(s.begin(), s.end()) + "/";
  }
  void Write(const std::string& relative, const std::string& bytes) const {
    // The name is UTF-8, as the engine's host paths are; a plain string would be read in the
    // system's code page on Windows.
    auto p = path_ / std::filesystem::path(std::u8string(relative.begin(), relative.end()));
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    Write(relative, std::string(bytes.begin(), bytes.end()));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace vt
