// The desktop services on POSIX, shared by every host: programs started without a shell, the
// desktop's default and associated programs (xdg-open, xdg-mime), the XDG user folders, the
// processor count, the system's own facts for the environment report and the memory status.
#pragma once
#include "platform/desktop.h"

namespace vt {

class PosixDesktop : public Desktop {
 public:
  bool StartProcess(const std::vector<std::string>& argv) override;
  bool OpenWithDefaultProgram(const std::string& path) override;
  std::string FindAssociatedProgram(const std::string& path) override;
  UserFolders GetUserFolders() override;
  int ProcessorCount() override;
  // The processor, memory and user facts (a windowed host adds its devices).
  EnvironmentFacts QueryEnvironment() override;
  MemoryStatus GetMemoryStatus() override;  // memory_status.cpp
};

}  // namespace vt
