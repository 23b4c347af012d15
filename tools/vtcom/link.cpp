// The compiler's side of the engine link (`vtcom vt`, started by the engine in the development
// layout): compile the project folder named in the control block, announce the size of the
// files, wait for the engine's file section, fill it and end.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "common/bytes.h"
#include "devtools/compiler_link.h"
#include "driver.h"
#include "platform/process.h"
#include "platform/shared_memory.h"

namespace {

void SetWord(uint8_t* block, size_t at, uint32_t v) {
  __atomic_store_n(reinterpret_cast<uint32_t*>(block + at), v, __ATOMIC_RELEASE);
}
uint32_t Word(const uint8_t* block, size_t at) {
  return __atomic_load_n(reinterpret_cast<const uint32_t*>(block + at), __ATOMIC_ACQUIRE);
}

}  // namespace

int RunLink() {
  using namespace vt;
  // The engine made both sections and removes them; this side only maps them.
  SharedMemory control_section;
  if (!control_section.Open(CompilerLinkName(1, ParentProcessId()), kLinkControlSize)) {
    std::fprintf(stderr, "vtcom: no engine is waiting for the compiler\n");
    return 1;
  }
  uint8_t* control = control_section.data();
  control[kLinkControlSize - 1] = 0;
  std::string folder(reinterpret_cast<const char*>(control + kLinkFolder));
  if (folder.empty()) folder = ".";
  vtcom::Diagnostics diag;
  auto files = vtcom::CompileProject(folder, diag);
  std::fputs(diag.Format().c_str(), stderr);  // warnings too: the engine runs on after them
  if (!files) {
    SetWord(control, kLinkResult, 0);
    SetWord(control, kLinkReady, 1);
    return 1;
  }
  ByteWriter section;
  for (const auto& f : *files) {
    section.U32(uint32_t(f.name.size() + 1));
    section.CString(f.name);
    section.U32(uint32_t(f.data.size()));
    section.Raw(f.data.data(), f.data.size());
  }
  StoreU32(control + kLinkFileCount, uint32_t(files->size()));
  StoreU32(control + kLinkFileBytes, uint32_t(section.size()));
  SetWord(control, kLinkResult, 1);
  SetWord(control, kLinkReady, 1);
  // The engine creates the file section once it has read the size; give up after a minute.
  for (int i = 0; i < 6000 && Word(control, kLinkAcknowledged) != 1; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (Word(control, kLinkAcknowledged) != 1) return 1;
  SharedMemory file_section;
  if (!file_section.Open(CompilerLinkName(2, ParentProcessId()), section.size())) return 1;
  std::memcpy(file_section.data(), section.bytes().data(), section.size());
  return 0;
}
