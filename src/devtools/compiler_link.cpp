// The engine's side of the compiler link. Processes and shared memory are POSIX calls here: the
// link exists only in development runs and needs the child's exit status, which the host's
// fire-and-forget StartProcess does not give.
#include "devtools/compiler_link.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "common/bytes.h"
#include "common/sjis.h"
#include "engine/engine.h"
#include "resources/pack_directory.h"
#include "vm/bytecode.h"

extern char** environ;

namespace vt {
namespace {

// A mapped shared-memory section that is unlinked and unmapped when it goes out of scope.
struct Section {
  std::string name;
  uint8_t* data = nullptr;
  size_t size = 0;
  bool Create(const std::string& n, size_t bytes) {
    name = n;
    shm_unlink(name.c_str());  // a section left behind by a crashed run
    int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    if (fd < 0) return false;
    bool ok = ftruncate(fd, off_t(bytes)) == 0;
    void* p = ok ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    if (p == MAP_FAILED) {
      shm_unlink(name.c_str());
      return false;
    }
    data = static_cast<uint8_t*>(p);
    size = bytes;
    std::memset(data, 0, size);
    return true;
  }
  ~Section() {
    if (data) munmap(data, size);
    if (!name.empty()) shm_unlink(name.c_str());
  }
};

uint32_t Word(const uint8_t* block, size_t at) {
  return __atomic_load_n(reinterpret_cast<const uint32_t*>(block + at), __ATOMIC_ACQUIRE);
}
void SetWord(uint8_t* block, size_t at, uint32_t v) {
  __atomic_store_n(reinterpret_cast<uint32_t*>(block + at), v, __ATOMIC_RELEASE);
}

// Waiting on another process takes real time, also when the engine's own clock is virtual.
void Pause10Ms() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

void ShowLinkMessage(Engine& e, const char* utf8) {
  e.host->ShowMessageBox("VEL-TAN", utf8, {{1, "OK", true, true, true}}, MessageBoxIcon::Error);
}

// Indexes the file section's records into the compiler memory; stops at a damaged record.
void TakeFiles(Engine& e, const uint8_t* data, size_t size, uint32_t count) {
  ByteReader r(data, size);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t name_length = r.U32();
    const uint8_t* name = r.Bytes(name_length);
    uint32_t file_size = r.U32();
    const uint8_t* bytes = r.Bytes(file_size);
    if (!r.ok() || !name || !bytes) return;
    MemoryFile f;
    f.name.assign(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), name_length));
    NormaliseSlashesAndCase(f.name);
    f.bytes.assign(bytes, bytes + file_size);
    e.resources.compiler_memory.push_back(std::move(f));
  }
}

}  // namespace

std::string CompilerLinkName(int section, long engine_pid) {
  return std::string("/VEL-TANCompilerFileMapObject") + (section == 2 ? "2" : "") + "." +
         std::to_string(unsigned(getuid())) + "." + std::to_string(engine_pid);
}

bool IsDevelopmentLayout(Engine& e) {
  if (e.resources.pack_embedded) return false;
  ResourceFile probe;
  if (FindPackEntry(e, "vtbin\\vtcfg.vbn", probe, false) == 1) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(e.options.game_dir) / kCompilerPath, ec);
}

int RunCompiler(Engine& e) {
  Section control;
  if (!control.Create(CompilerLinkName(1, long(getpid())), kLinkControlSize)) {
    ShowLinkMessage(e, "VEL-TANコンパイラとデータ通信が出来ませんでした。");
    return -1;
  }
  StoreU32(control.data + kLinkVersion, kFormatVersion);
  std::string folder = std::filesystem::absolute(e.options.game_dir.empty() ? "." : e.options.game_dir).string();
  std::memcpy(control.data + kLinkFolder, folder.data(), std::min(folder.size(), kLinkFolderMax - 1));

  std::string program = (std::filesystem::path(e.options.game_dir) / kCompilerPath).string();
  char* argv[] = {program.data(), const_cast<char*>(kCompilerArgument), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, e.options.game_dir.empty() ? "." : e.options.game_dir.c_str());
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ShowLinkMessage(e, "VEL-TANコンパイラを起動できませんでした。");
    return 1;
  }
  auto exited = [&]() {
    int status;
    return waitpid(pid, &status, WNOHANG) == pid;
  };
  // Wait for the compiler to answer; a compiler that ends without answering ends the engine.
  Pause10Ms();
  while (Word(control.data, kLinkReady) != 1) {
    if (exited()) return 1;
    Pause10Ms();
  }
  uint32_t file_bytes = LoadU32(control.data + kLinkFileBytes);
  Section files;
  if (!files.Create(CompilerLinkName(2, long(getpid())), file_bytes == 0 ? 16 : file_bytes)) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    ShowLinkMessage(e, "VEL-TANコンパイラとデータ通信が出来ませんでした。");
    return -1;
  }
  SetWord(control.data, kLinkAcknowledged, 1);
  while (!exited()) Pause10Ms();
  uint32_t file_count = LoadU32(control.data + kLinkFileCount);
  if (file_count > 0 && file_bytes > 0) TakeFiles(e, files.data, files.size, file_count);
  control.data[kLinkControlSize - 1] = 0;
  std::string project(reinterpret_cast<const char*>(control.data + kLinkFolder));
  if (Word(control.data, kLinkResult) != 1) return 1;
  e.config.project_folder = Utf8ToSjisLossy(project);
  return 0;
}

}  // namespace vt
