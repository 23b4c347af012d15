// Process ids and child processes through CreateProcessW. The process handle of each child is
// kept (by id) until the child has been seen to end, so a reused id can never be mistaken for
// it; a child ends as the system's "terminate" asks, Windows having no polite signal for a
// program without a window.
#include <windows.h>
#include <tlhelp32.h>

#include <map>
#include <mutex>

#include "platform/process.h"
#include "platform/win32/command_line.h"
#include "platform/win32/wide_text.h"

namespace vt {
namespace {

std::mutex g_children_mutex;
std::map<long, HANDLE>& Children() {
  static std::map<long, HANDLE> children;
  return children;
}

HANDLE ChildHandle(long id) {
  std::lock_guard<std::mutex> lock(g_children_mutex);
  auto it = Children().find(id);
  return it == Children().end() ? nullptr : it->second;
}

void ForgetChild(long id) {
  std::lock_guard<std::mutex> lock(g_children_mutex);
  auto it = Children().find(id);
  if (it == Children().end()) return;
  CloseHandle(it->second);
  Children().erase(it);
}

}  // namespace

long CurrentProcessId() { return long(GetCurrentProcessId()); }

long ParentProcessId() {
  const DWORD self = GetCurrentProcessId();
  long parent = 0;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  for (BOOL ok = Process32FirstW(snap, &e); ok; ok = Process32NextW(snap, &e))
    if (e.th32ProcessID == self) {
      parent = long(e.th32ParentProcessID);
      break;
    }
  CloseHandle(snap);
  return parent;
}

unsigned long CurrentUserId() {
  // Names private to the user need a number; the session id separates the users of a machine.
  DWORD session = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &session);
  return static_cast<unsigned long>(session);
}

std::string ExecutablePath() {
  std::wstring buf(512, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
    if (n == 0) return "";
    if (n < buf.size()) {
      buf.resize(n);
      return Narrow(buf);
    }
    buf.resize(buf.size() * 2);
  }
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         const std::string& working_folder) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::wstring line = BuildCommandLine(argv);
  std::wstring app = Widen(program);
  // Programs are named without ".exe" across platforms; the system assumes no extension here.
  if (!search_path_ && GetFileAttributesW(app.c_str()) == INVALID_FILE_ATTRIBUTES &&
      GetFileAttributesW((app + L".exe").c_str()) != INVALID_FILE_ATTRIBUTES)
    app += L".exe";
  std::wstring folder = Widen(working_folder);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  HANDLE err = INVALID_HANDLE_VALUE;
  if (!error_output_.empty()) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    const std::wstring ep = Widen(error_output_);
    DWORD a = GetFileAttributesW(ep.c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    err = CreateFileW(ep.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (err == INVALID_HANDLE_VALUE) return false;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = err;
  }
  PROCESS_INFORMATION pi{};
  // Without the search the program is taken as named; with it, the system's search order
  // (which includes PATH) finds a bare name.
  BOOL ok = CreateProcessW(search_path_ ? nullptr : app.c_str(), line.data(), nullptr, nullptr,
                           err != INVALID_HANDLE_VALUE, 0, nullptr,
                           folder.empty() ? nullptr : folder.c_str(), &si, &pi);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  if (!ok) return false;
  CloseHandle(pi.hThread);
  id_ = long(pi.dwProcessId);
  exited_ = false;
  std::lock_guard<std::mutex> lock(g_children_mutex);
  Children()[id_] = pi.hProcess;
  return true;
}

bool ChildProcess::HasExited() {
  if (id_ < 0 || exited_) return true;
  HANDLE h = ChildHandle(id_);
  if (!h || WaitForSingleObject(h, 0) == WAIT_OBJECT_0) {
    ForgetChild(id_);
    exited_ = true;
  }
  return exited_;
}

void ChildProcess::Terminate() {
  if (id_ < 0 || HasExited()) return;
  HANDLE h = ChildHandle(id_);
  if (h) {
    TerminateProcess(h, 1);
    WaitForSingleObject(h, 5000);
  }
  ForgetChild(id_);
  exited_ = true;
}

}  // namespace vt
