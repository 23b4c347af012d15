// REGISTRY_READ's values from the Windows registry: the root named as scripts name it, the rest
// of the key and the value name converted from CP932, and the value converted back to the bytes
// a narrow-character read returns (strings in CP932, expanded where they hold variables).
#include <windows.h>

#include <algorithm>
#include <cctype>

#include "platform/system_registry.h"
#include "platform/text_encoding.h"
#include "platform/win32/wide_text.h"

namespace vt {
namespace {

struct Root {
  const char* name;
  HKEY key;
};

const Root kRoots[] = {
    {"hkey_current_user", HKEY_CURRENT_USER}, {"hkcu", HKEY_CURRENT_USER},
    {"hkey_local_machine", HKEY_LOCAL_MACHINE}, {"hklm", HKEY_LOCAL_MACHINE},
    {"hkey_classes_root", HKEY_CLASSES_ROOT}, {"hkcr", HKEY_CLASSES_ROOT},
    {"hkey_users", HKEY_USERS}, {"hku", HKEY_USERS},
    {"hkey_current_config", HKEY_CURRENT_CONFIG}, {"hkcc", HKEY_CURRENT_CONFIG},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool ReadSystemRegistryValue(std::string_view key, std::string_view name, std::string& data) {
  const size_t slash = key.find('\\');
  const std::string root_name = Lower(key.substr(0, slash));
  HKEY root = nullptr;
  for (const Root& r : kRoots)
    if (root_name == r.name) root = r.key;
  if (!root) return false;
  std::string sub(slash == std::string_view::npos ? std::string_view() : key.substr(slash + 1));
  while (!sub.empty() && sub.back() == '\\') sub.pop_back();
  auto wide_sub = SjisToUtf8(sub);
  auto wide_name = SjisToUtf8(name);
  if (!wide_sub || !wide_name) return false;
  const std::wstring k = Widen(*wide_sub), n = Widen(*wide_name);
  DWORD type = 0, size = 0;
  if (RegGetValueW(root, k.c_str(), n.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size) != ERROR_SUCCESS)
    return false;
  std::string bytes(size, '\0');
  if (RegGetValueW(root, k.c_str(), n.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, bytes.data(), &size) != ERROR_SUCCESS)
    return false;
  bytes.resize(size);
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    std::wstring w(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    if (type != REG_MULTI_SZ)
      while (!w.empty() && w.back() == L'\0') w.pop_back();
    data = Utf8ToSjisLossy(Narrow(w));
    return true;
  }
  data = std::move(bytes);
  return true;
}

}  // namespace vt
