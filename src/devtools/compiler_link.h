// The link to the script compiler in the development layout: the engine starts the compiler
// "system/VTCom/VTCom vt" in the game folder, and the two exchange a control block and a file
// section through POSIX shared memory (names private to the user, mode 0600). The compiled files
// then serve as the compiler memory of the resource lookup and never touch the disk.
// The layout constants here are shared with the compiler's side of the link (tools/vtcom).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vt {

struct Engine;

// Control block, 512 bytes, created and cleared by the engine; 32-bit little-endian words.
inline constexpr size_t kLinkControlSize = 512;
inline constexpr size_t kLinkReady = 0;         // compiler: 1 when the block is filled
inline constexpr size_t kLinkAcknowledged = 4;  // engine: 1 once the file section exists
inline constexpr size_t kLinkResult = 12;       // compiler: 1 start the game, else end
inline constexpr size_t kLinkFileCount = 16;    // compiler
inline constexpr size_t kLinkFileBytes = 20;    // compiler: file section size (0 means 16)
inline constexpr size_t kLinkVersion = 128;     // engine: 473
inline constexpr size_t kLinkFolder = 132;      // both: project folder, zero-terminated
inline constexpr size_t kLinkFolderMax = kLinkControlSize - kLinkFolder;
// File section records: u32 name length, name (zero-terminated inside it), u32 size, data.

// Relative path of the compiler in the game folder and its one argument.
inline constexpr char kCompilerPath[] = "system/VTCom/VTCom";
inline constexpr char kCompilerArgument[] = "vt";

// Shared-memory names: the fixed section names with the user id and the engine's process id
// appended, so each user has their own and two engines starting at once never share a section.
// The engine passes its own id; the compiler, which the engine starts, passes its parent's.
std::string CompilerLinkName(int section, long engine_pid);  // 1: control block, 2: file section

// The compiler program of the development layout: the one in the game folder, else, with
// --watch in a folder holding "project.vtp" (the layout `vtcom new` makes), the vtcom beside
// the engine's executable; "" when there is none.
std::string CompilerProgram(Engine& e);

// True in the development layout: no pack archive holds "vtbin\vtcfg.vbn" and a compiler
// program is found (CompilerProgram).
bool IsDevelopmentLayout(Engine& e);

// Runs the compiler and takes its files: 0 continue start-up, 1 end quietly (compile errors,
// the compiler gone without an answer), -1 after the communication error message.
// With `error_output`, the compiler's messages go into that file instead of standard error.
int RunCompiler(Engine& e, const std::string& error_output = "");

}  // namespace vt
