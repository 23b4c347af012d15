// The Windows desktop: programs started without a shell (each argument quoted for the C
// runtime's parser, never a command line built for cmd.exe), documents opened by the shell's
// "open" verb, the associated program, the known folders, the processor count and memory.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "platform/win32/command_line.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_desktop.h"

namespace vt {
namespace {

std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string out;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path)) && path) out = Narrow(path);
  CoTaskMemFree(path);
  for (char& c : out)
    if (c == '\\') c = '/';  // host paths are "/"-separated
  return out;
}

std::string TempFolder() {
  wchar_t buf[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, buf);
  std::string out = n > 0 && n <= MAX_PATH ? Narrow(std::wstring(buf, n)) : "C:/Windows/Temp/";
  for (char& c : out)
    if (c == '\\') c = '/';
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace

bool Win32Desktop::StartProcess(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::wstring line = BuildCommandLine(argv);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // No application name: the system looks a bare program name up as the shell would, but the
  // line is only ever split into arguments, never interpreted.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);  // nothing waits for it; the system cleans up when it ends
  return true;
}

bool Win32Desktop::OpenWithDefaultProgram(const std::string& path) {
  const std::wstring file = Widen(path);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&info) != 0;
}

std::string Win32Desktop::FindAssociatedProgram(const std::string& path) {
  const std::wstring w = Widen(path);
  const wchar_t* ext = PathFindExtensionW(w.c_str());
  if (!ext || !*ext) return "";
  wchar_t out[MAX_PATH * 2];
  DWORD n = DWORD(sizeof out / sizeof out[0]);
  if (FAILED(AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_EXECUTABLE, ext, L"open", out, &n))) return "";
  return Narrow(out);
}

UserFolders Win32Desktop::GetUserFolders() {
  UserFolders f;
  f.home = KnownFolder(FOLDERID_Profile);
  f.data = KnownFolder(FOLDERID_RoamingAppData);
  f.config = KnownFolder(FOLDERID_LocalAppData);
  f.documents = KnownFolder(FOLDERID_Documents);
  f.pictures = KnownFolder(FOLDERID_Pictures);
  if (f.home.empty()) f.home = TempFolder();
  if (f.data.empty()) f.data = f.home;
  if (f.config.empty()) f.config = f.data;
  if (f.documents.empty()) f.documents = f.home;
  if (f.pictures.empty()) f.pictures = f.home;
  // The temporary folder is the user's own on Windows; a folder of ours inside it.
  f.runtime = TempFolder() + "/veltan";
  CreateDirectoryW(Widen(f.runtime).c_str(), nullptr);
  return f;
}

int Win32Desktop::ProcessorCount() {
  DWORD n = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return n > 0 ? int(n) : 1;
}

EnvironmentFacts Win32Desktop::QueryEnvironment() {
  EnvironmentFacts f = QuerySystemFacts();
  f.processors = ProcessorCount();
  return f;
}

MemoryStatus Win32Desktop::GetMemoryStatus() {
  MemoryStatus m;
  MEMORYSTATUSEX s{};
  s.dwLength = sizeof s;
  if (!GlobalMemoryStatusEx(&s)) return m;
  m.total_bytes = s.ullTotalPhys;
  m.available_bytes = std::min<uint64_t>(s.ullAvailPhys, s.ullTotalPhys);
  m.load_percent = int(s.dwMemoryLoad);
  return m;
}

}  // namespace vt
