// Process ids and child processes through posix_spawn and waitpid.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

extern char** environ;

namespace vt {

long CurrentProcessId() { return long(::getpid()); }
long ParentProcessId() { return long(::getppid()); }
unsigned long CurrentUserId() { return static_cast<unsigned long>(::getuid()); }

std::string ExecutablePath() {
  std::error_code ec;
  // /proc/self/exe is a procfs link, so without /proc, or on any read error, the result is "".
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         const std::string& working_folder) {
  // posix_spawn wants non-const char pointers, so the program and the args are copied into local
  // strings whose buffers live until the spawn returns. argv[0] is the program path itself.
  std::vector<char*> argv;
  std::string path = program;
  argv.push_back(path.data());
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!working_folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
  if (!error_output_.empty())
    posix_spawn_file_actions_addopen(&actions, 2, error_output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  pid_t pid = 0;
  // search_path_ chooses posix_spawnp, which searches PATH for a name without "/"; plain
  // posix_spawn takes the path as given.
  int rc = search_path_ ? posix_spawnp(&pid, path.c_str(), &actions, nullptr, argv.data(), environ)
                        : posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  id_ = long(pid);
  // Clearing exited_ lets one object start a new program after the previous one has ended.
  exited_ = false;
  return true;
}

bool ChildProcess::HasExited() {
  // An object that was never started (id_ -1) counts as ended, so Wait and Terminate return at
  // once for it.
  if (id_ < 0 || exited_) return true;
  int status;
  pid_t r = ::waitpid(pid_t(id_), &status, WNOHANG);
  // ECHILD: someone else reaped it; waiting on would never end.
  if (r == pid_t(id_) || (r < 0 && errno == ECHILD)) exited_ = true;
  return exited_;
}

ChildUsage ChildProcess::Wait() {
  ChildUsage usage;
  if (id_ < 0 || exited_) return usage;
  int status = 0;
  struct rusage ru {};
  pid_t r;
  // wait4 reaps the child and reports its resource usage in one call; it is retried when a signal
  // interrupts it.
  do r = ::wait4(pid_t(id_), &status, 0, &ru);
  while (r < 0 && errno == EINTR);
  exited_ = true;
  // On any other failure, exited_ is still set and the default usage is returned: exit code -1 and
  // zero figures.
  if (r != pid_t(id_)) return usage;
  usage.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The seconds and microseconds are summed separately. For example, user {1 s, 200000 µs} plus
  // system {0 s, 300000 µs} gives 1 + 0.5 = 1.5 s.
  usage.cpu_seconds = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  usage.peak_resident_bytes = int64_t(ru.ru_maxrss) * 1024;  // reported in KiB
  return usage;
}

void ChildProcess::Terminate() {
  if (id_ < 0 || HasExited()) return;
  ::kill(pid_t(id_), SIGTERM);
  // A program that ignores the request must not hold up the engine.
  for (int i = 0; i < 100 && !HasExited(); ++i) ::usleep(10000);
  if (HasExited()) return;
  ::kill(pid_t(id_), SIGKILL);
  ::waitpid(pid_t(id_), nullptr, 0);
  exited_ = true;
}

}  // namespace vt
