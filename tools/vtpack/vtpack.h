// vtpack: creates, lists, extracts and verifies ".vpf" pack archives.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vt::vtpack {

struct CreateOptions {
  bool compress = false;
  bool recovery = false;
  std::string base = ".";  // entry names are paths relative to this folder
  bool base_given = false; // -C was given: inputs with folders in front are meant as written
  int update = 0;          // 1-9: write "update<N>.vpf" into the folder named by the archive
};

// Each returns the process exit status (0 success, 1 failure or damage found).
int Create(const CreateOptions& options, const std::string& archive, const std::vector<std::string>& inputs);
int List(const std::string& archive);
int Extract(const std::string& archive, const std::string& out_dir, const std::vector<std::string>& names);
int Verify(const std::string& archive);

// The entry name (normalised CP932) of a host path relative to the base folder, or nullopt
// with `error` set when it cannot be stored.
std::optional<std::string> EntryNameOf(const std::string& relative_utf8, std::string& error);
// The relative host path (UTF-8, "/" separators) an entry is extracted to, or nullopt when the
// name would leave the output folder (absolute, "..", empty or "." components) or cannot be
// converted.
std::optional<std::string> ExtractPathOf(const std::string& entry_name);

}  // namespace vt::vtpack
