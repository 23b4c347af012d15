// The POSIX desktop: starting programs, the desktop's default programs, the XDG user folders,
// the processor count and the environment report's system facts.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/posix/posix_desktop.h"

extern char** environ;

namespace vt {
namespace {

// An unset variable and an empty one both give `fallback`, so HOME="" is treated like a missing
// HOME.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

// Reads one entry of ~/.config/user-dirs.dirs (XDG_DOCUMENTS_DIR="$HOME/Documents").
std::string UserDir(const std::string& config, const std::string& home, const std::string& key) {
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    // rfind(prefix, 0) tests for a prefix, and only the first matching line counts. With home
    // "/home/u", the line XDG_DOCUMENTS_DIR="$HOME/Docs" loses its quotes and becomes
    // "/home/u/Docs". A missing file or key gives "", and the caller replaces that with its own
    // default.
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string v = line.substr(key.size() + 1);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    return v;
  }
  return "";
}

// Runs argv and returns its standard output (used for xdg-mime queries); no shell involved.
std::string CaptureOutput(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, standard output becomes the pipe's write end and the read end is closed, so only
  // the parent reads.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its copy of the write end before reading. Otherwise read would never see
  // end-of-file after the child exits, and the loop would never end.
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    std::array<char, 512> buf;
    ssize_t n;
    while ((n = read(fds[0], buf.data(), buf.size())) > 0) out.append(buf.data(), size_t(n));
    int status;
    // The child is reaped only after its output has been drained.
    waitpid(pid, &status, 0);
  }
  close(fds[0]);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace

bool PosixDesktop::StartProcess(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  // posix_spawnp looks argv[0] up in PATH. Because no shell is involved, each argument reaches the
  // program exactly as given.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // Reap the child in the background so it never lingers as a zombie.
  std::thread([pid] { int status; waitpid(pid, &status, 0); }).detach();
  return true;
}

bool PosixDesktop::OpenWithDefaultProgram(const std::string& path) {
  return StartProcess({"xdg-open", path});
}

// Two queries: first the file's MIME type, then the handler name xdg-mime reports as that type's
// default. An empty first answer ends the lookup with "".
std::string PosixDesktop::FindAssociatedProgram(const std::string& path) {
  std::string mime = CaptureOutput({"xdg-mime", "query", "filetype", path});
  if (mime.empty()) return "";
  return CaptureOutput({"xdg-mime", "query", "default", mime});
}

UserFolders PosixDesktop::GetUserFolders() {
  UserFolders f;
  f.home = EnvOr("HOME", "/tmp");
  f.data = EnvOr("XDG_DATA_HOME", f.home + "/.local/share");
  f.config = EnvOr("XDG_CONFIG_HOME", f.home + "/.config");
  f.documents = UserDir(f.config, f.home, "XDG_DOCUMENTS_DIR");
  if (f.documents.empty()) f.documents = f.home + "/Documents";
  f.pictures = UserDir(f.config, f.home, "XDG_PICTURES_DIR");
  if (f.pictures.empty()) f.pictures = f.home + "/Pictures";
  f.runtime = EnvOr("XDG_RUNTIME_DIR", "");
  // Without XDG_RUNTIME_DIR, a folder under /tmp named by the user id is used. mkdir with mode
  // 0700 makes it private when it creates it; a folder that already exists is used as it is.
  if (f.runtime.empty()) {
    f.runtime = "/tmp/veltan-" + std::to_string(getuid());
    mkdir(f.runtime.c_str(), 0700);
  }
  return f;
}

int PosixDesktop::ProcessorCount() {
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 when the count is unknown, so the result is never below 1.
  return n > 0 ? int(n) : 1;
}

EnvironmentFacts PosixDesktop::QueryEnvironment() {
  EnvironmentFacts f = QuerySystemFacts();
  // QuerySystemFacts fills processors too; it is set again here through ProcessorCount.
  f.processors = ProcessorCount();
  return f;
}

}  // namespace vt
