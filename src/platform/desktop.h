// The desktop's services that need no window: starting programs, the default and associated
// programs of a file, the user's folders, the processor count, the environment report's facts
// and the memory status. No system type here; platform/posix/posix_desktop.h implements it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace vt {

// Physical memory as scripts read it.
struct MemoryStatus {
  uint64_t total_bytes = 0;
  uint64_t available_bytes = 0;
  int load_percent = 0;  // memory in use, 0-100
};

// The XDG folders the engine keeps its data in.
struct UserFolders {
  std::string home;
  std::string data;        // application data (XDG_DATA_HOME)
  std::string config;      // XDG_CONFIG_HOME
  std::string documents;   // XDG_DOCUMENTS_DIR, else home
  std::string pictures;    // XDG_PICTURES_DIR, else home
  std::string runtime;     // XDG_RUNTIME_DIR, else a private folder in /tmp
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Starts a program without a shell; false when it could not be started.
  virtual bool StartProcess(const std::vector<std::string>& argv) = 0;
  // Opens a file or folder with the desktop's default program.
  virtual bool OpenWithDefaultProgram(const std::string& path) = 0;
  // The program the desktop associates with a file ("" when none).
  virtual std::string FindAssociatedProgram(const std::string& path) = 0;
  virtual UserFolders GetUserFolders() = 0;
  virtual int ProcessorCount() = 0;
  // The machine's facts for the environment report.
  virtual EnvironmentFacts QueryEnvironment() = 0;
  // Total and available physical memory.
  virtual MemoryStatus GetMemoryStatus() = 0;
};

}  // namespace vt
