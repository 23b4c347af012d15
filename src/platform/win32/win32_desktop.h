// The desktop services on Windows, shared by every host: programs started with CreateProcessW,
// documents opened with ShellExecuteExW, the associated program from the shell's association
// table, the known user folders, the processor count, the system's facts and memory status.
#pragma once
#include "platform/desktop.h"

namespace vt {

class Win32Desktop : public Desktop {
 public:
  bool StartProcess(const std::vector<std::string>& argv) override;
  bool OpenWithDefaultProgram(const std::string& path) override;
  std::string FindAssociatedProgram(const std::string& path) override;
  UserFolders GetUserFolders() override;
  int ProcessorCount() override;
  // The processor, memory and user facts (a windowed host adds its devices).
  EnvironmentFacts QueryEnvironment() override;
  MemoryStatus GetMemoryStatus() override;
};

}  // namespace vt
