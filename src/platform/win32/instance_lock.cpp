// InstanceLock as a named semaphore of count 1 and a named auto-reset event that later copies set
// to knock. A semaphore, unlike a mutex, refuses a second take from the same thread; its object
// vanishes with the last handle, so a copy that crashed while holding it never blocks the next.
// The names come from the lock's base path, in the session's own namespace.
#include <windows.h>

#include "platform/instance_lock.h"
#include "platform/win32/wide_text.h"

namespace vt {
namespace {

// Kernel object names may not hold a backslash; the base path's separators become '_'.
std::wstring ObjectName(const std::string& base, const wchar_t* suffix) {
  std::wstring w = Widen(base);
  for (wchar_t& c : w)
    if (c == L'\\' || c == L'/' || c == L':') c = L'_';
  if (w.size() > 200) w = w.substr(w.size() - 200);  // object names are limited in length
  return L"Local\\veltan-" + w + suffix;
}

HANDLE AsHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

InstanceLock::~InstanceLock() {
  if (listen_handle_ != -1) CloseHandle(AsHandle(listen_handle_));
  if (lock_handle_ != -1) {
    ReleaseSemaphore(AsHandle(lock_handle_), 1, nullptr);
    CloseHandle(AsHandle(lock_handle_));
  }
}

bool InstanceLock::Acquire(const std::string& base) {
  HANDLE token = CreateSemaphoreW(nullptr, 1, 1, ObjectName(base, L".lock").c_str());
  if (!token) return true;  // no lock possible: run rather than refuse
  // Taking the one count without waiting: a holder anywhere, this process included, refuses us.
  if (WaitForSingleObject(token, 0) != WAIT_OBJECT_0) {
    CloseHandle(token);
    if (HANDLE knock = OpenEventW(EVENT_MODIFY_STATE, FALSE, ObjectName(base, L".knock").c_str())) {
      SetEvent(knock);
      CloseHandle(knock);
    }
    return false;
  }
  lock_handle_ = reinterpret_cast<intptr_t>(token);
  if (HANDLE knock = CreateEventW(nullptr, FALSE, FALSE, ObjectName(base, L".knock").c_str()))
    listen_handle_ = reinterpret_cast<intptr_t>(knock);
  return true;
}

bool InstanceLock::PollKnock() {
  if (listen_handle_ == -1) return false;
  // Auto-reset: one wait answers every knock since the last call.
  return WaitForSingleObject(AsHandle(listen_handle_), 0) == WAIT_OBJECT_0;
}

}  // namespace vt
