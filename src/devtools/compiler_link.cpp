// The engine's side of the compiler link. The compiler runs as the platform's ChildProcess
// rather than through the host's fire-and-forget StartProcess: the link must know when it ends.
#include "devtools/compiler_link.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "common/bytes.h"
#include "common/sjis.h"
#include "core/engine.h"
#include "platform/process.h"
#include "platform/shared_memory.h"
#include "resources/pack_directory.h"
#include "vm/bytecode.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

uint32_t Word(const uint8_t* block, size_t at) {
  return __atomic_load_n(reinterpret_cast<const uint32_t*>(block + at), __ATOMIC_ACQUIRE);
}
void SetWord(uint8_t* block, size_t at, uint32_t v) {
  __atomic_store_n(reinterpret_cast<uint32_t*>(block + at), v, __ATOMIC_RELEASE);
}

// Waiting on another process takes real time, also when the engine's own clock is virtual.
void Pause10Ms() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

void ShowLinkMessage(Engine& e, const char* utf8) {
  e.host->dialogs().ShowMessageBox("VEL-TAN", utf8, {{1, "OK", true, true, true}}, MessageBoxIcon::Error);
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
         std::to_string(CurrentUserId()) + "." + std::to_string(engine_pid);
}

std::string CompilerProgram(Engine& e) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path game = e.options.game_dir.empty() ? fs::path(".") : fs::path(e.options.game_dir);
  if (fs::is_regular_file(game / kCompilerPath, ec)) return (game / kCompilerPath).string();
  // A folder `vtcom new` made holds its sources and no compiler: watch mode then uses the vtcom
  // installed beside the engine, so the author's folder needs no copy of it. Only for --watch:
  // a plain run keeps using the compiled files on disk.
  if (!e.options.watch || !fs::is_regular_file(game / "project.vtp", ec)) return "";
  // VELTAN_VTCOM names another compiler (a build tree's, or the tests').
  if (const char* named = std::getenv("VELTAN_VTCOM"); named && *named)
    return fs::is_regular_file(named, ec) ? std::string(named) : "";
  const std::string exe = ExecutablePath();
  if (exe.empty()) return "";
  const fs::path beside = fs::path(exe).parent_path() / "vtcom";
  return fs::is_regular_file(beside, ec) ? beside.string() : "";
}

bool IsDevelopmentLayout(Engine& e) {
  if (e.resources.pack_embedded) return false;
  ResourceFile probe;
  if (FindPackEntry(e, "vtbin\\vtcfg.vbn", probe, false) == 1) return false;
  return !CompilerProgram(e).empty();
}

int RunCompiler(Engine& e, const std::string& error_output) {
  SharedMemory control;
  if (!control.Create(CompilerLinkName(1, CurrentProcessId()), kLinkControlSize)) {
    ShowLinkMessage(e, "VEL-TANコンパイラとデータ通信が出来ませんでした。");
    return -1;
  }
  uint8_t* block = control.data();
  StoreU32(block + kLinkVersion, kFormatVersion);
  std::string folder = std::filesystem::absolute(e.options.game_dir.empty() ? "." : e.options.game_dir).string();
  std::memcpy(block + kLinkFolder, folder.data(), std::min(folder.size(), kLinkFolderMax - 1));

  std::string program = CompilerProgram(e);
  ChildProcess compiler;
  compiler.SetErrorOutput(error_output);
  if (!compiler.Start(program, {kCompilerArgument}, e.options.game_dir.empty() ? "." : e.options.game_dir)) {
    ShowLinkMessage(e, "VEL-TANコンパイラを起動できませんでした。");
    return 1;
  }
  // Wait for the compiler to answer; a compiler that ends without answering ends the engine.
  Pause10Ms();
  while (Word(block, kLinkReady) != 1) {
    if (compiler.HasExited()) return 1;
    Pause10Ms();
  }
  uint32_t file_bytes = LoadU32(block + kLinkFileBytes);
  SharedMemory files;
  if (!files.Create(CompilerLinkName(2, CurrentProcessId()), file_bytes == 0 ? 16 : file_bytes)) {
    compiler.Terminate();
    ShowLinkMessage(e, "VEL-TANコンパイラとデータ通信が出来ませんでした。");
    return -1;
  }
  SetWord(block, kLinkAcknowledged, 1);
  while (!compiler.HasExited()) Pause10Ms();
  uint32_t file_count = LoadU32(block + kLinkFileCount);
  if (file_count > 0 && file_bytes > 0) TakeFiles(e, files.data(), files.size(), file_count);
  block[kLinkControlSize - 1] = 0;
  std::string project(reinterpret_cast<const char*>(block + kLinkFolder));
  if (Word(block, kLinkResult) != 1) return 1;
  e.config.project_folder = Utf8ToSjisLossy(project);
  return 0;
}

}  // namespace vt
