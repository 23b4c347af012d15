// This process and the programs it starts and waits for: ids, the executable's own path, and a
// child process whose end can be polled (the compiler link needs its exit; the host's
// StartProcess does not wait). The POSIX implementation is src/platform/posix/process.cpp.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

long CurrentProcessId();
// The process that started this one.
long ParentProcessId();
// The user this process runs as (names private to the user carry it).
unsigned long CurrentUserId();
// The running executable's path; "" when it cannot be found.
std::string ExecutablePath();
// A path that names the running executable's own file even after it was moved or renamed (for
// reading data appended to it); src/platform/posix/executable_image.cpp.
std::string ExecutableImagePath();
// The executable image's size as the packaging step wrote it into this executable: where game
// data appended to it starts. 0 in a plain build.
uint32_t ExecutableImageSizeValue();

// What a program that ended used, as its waiting parent is told (the benchmarks' figures).
struct ChildUsage {
  int exit_code = -1;                // -1 when it ended by a signal or was already reaped
  double cpu_seconds = 0;            // processor time, user and system
  int64_t peak_resident_bytes = 0;   // its largest resident set
};

// A program started without a shell. The object does not end the program when it goes.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `program` (a path, not searched for unless SetSearchPath asks) with `args` after it,
  // in `working_folder` ("" keeps ours); false when it could not be started.
  bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& working_folder);
  // Looks a `program` without "/" up in PATH, as a shell would; call before Start.
  void SetSearchPath(bool search) { search_path_ = search; }
  // Sends the program's standard error into the file at `path` (created or emptied, mode 0600,
  // never through a symbolic link) instead of ours; call before Start. "" keeps ours.
  void SetErrorOutput(const std::string& path) { error_output_ = path; }
  // True once the program has ended (it is then reaped); never blocks.
  bool HasExited();
  // Waits until the program has ended and reaps it; what it used (zeros if it was reaped before).
  ChildUsage Wait();
  // Asks the program to end and waits until it has; one that has not ended after a second is
  // killed.
  void Terminate();

 private:
  long id_ = -1;
  bool exited_ = false;
  bool search_path_ = false;
  std::string error_output_;
};

}  // namespace vt
