// Linked into the Windows window programs (veltan.exe, veltan-settings.exe): a window program
// gets no console, so started from one (cmd, PowerShell) its --help, --version, --report and
// messages would go nowhere. Before main runs, a missing standard output or error is taken
// from the parent's console; handles a parent passed on (a pipe, a file) are kept as they are.
#include <windows.h>

#include <cstdio>

namespace {

bool Usable(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

struct AttachParentConsole {
  AttachParentConsole() {
    const bool out = Usable(STD_OUTPUT_HANDLE), err = Usable(STD_ERROR_HANDLE);
    if (out && err) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started from Explorer: no console
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!err) std::freopen("CONOUT$", "w", stderr);
  }
};

const AttachParentConsole attach_parent_console;

}  // namespace
