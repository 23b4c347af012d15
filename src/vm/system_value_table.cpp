// The system value and named key tables built from the list in vm/system_value_table.h.
#include "vm/system_value_table.h"

namespace vt {

// Built once, on the first call. Index k fixes key map entry k and the offset of the $key_,
// $press_ and $slot_ values in SystemValues(), so reordering this list renumbers them. The 22
// named keys come first, so digits start at index 22.
const std::vector<NamedKey>& NamedKeys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> k = {
        {"mouse_left", 0x01}, {"mouse_right", 0x02}, {"mouse_middle", 0x04},
        {"backspace", 0x08}, {"tab", 0x09}, {"enter", 0x0D}, {"shift", 0x10}, {"ctrl", 0x11},
        {"alt", 0x12}, {"pause", 0x13}, {"escape", 0x1B}, {"space", 0x20}, {"page_up", 0x21},
        {"page_down", 0x22}, {"end", 0x23}, {"home", 0x24}, {"left", 0x25}, {"up", 0x26},
        {"right", 0x27}, {"down", 0x28}, {"insert", 0x2D}, {"delete", 0x2E}};
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                          "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    static const char* const numpad[] = {"num0", "num1", "num2", "num3", "num4", "num5", "num6", "num7", "num8", "num9"};
    static const char* const fkeys[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
    for (int i = 0; i < 10; ++i) k.push_back({digits[i], uint8_t(0x30 + i)});
    // Letters take indices 32..57, with slots counting up from 0x41. For example "a" is index 32,
    // so $key_a is 125 + 32 = 157 and $slot_a is 393 + 32 = 425.
    for (int i = 0; i < 26; ++i) k.push_back({letters[i], uint8_t(0x41 + i)});
    for (int i = 0; i < 10; ++i) k.push_back({numpad[i], uint8_t(0x60 + i)});
    for (int i = 0; i < 12; ++i) k.push_back({fkeys[i], uint8_t(0x70 + i)});
    return k;
  }();
  return keys;
}

std::array<uint8_t, kKeyMapSize> MakeKeyMap() {
  std::array<uint8_t, kKeyMapSize> map{};
  const auto& keys = NamedKeys();
  // With 80 named keys, map[0..79] hold their slots (map[32] = 0x41) and every later entry stays
  // 0.
  for (size_t i = 0; i < keys.size() && i < 128; ++i) map[i] = keys[i].slot;
  return map;
}

const std::vector<SystemValue>& SystemValues() {
  // The listed rows come first. Then, for key k in NamedKeys() order, come its $key_, $press_ and
  // $slot_ entries, numbered kSysKeyFirst + k, kSysPressFirst + k and kSysSlotFirst + k.
  static const std::vector<SystemValue> values = [] {
    std::vector<SystemValue> v = {
#define VT_SYSTEM_VALUE_ROW(constant, number, name, type, elements) {name, constant, type, elements},
        VT_SYSTEM_VALUE_LIST(VT_SYSTEM_VALUE_ROW)
#undef VT_SYSTEM_VALUE_ROW
    };
    const auto& keys = NamedKeys();
    for (size_t k = 0; k < keys.size(); ++k) {
      std::string n = keys[k].name;
      v.push_back({"key_" + n, uint16_t(kSysKeyFirst + k), kTypeInt, 0});
      v.push_back({"press_" + n, uint16_t(kSysPressFirst + k), kTypeInt, 0});
      v.push_back({"slot_" + n, uint16_t(kSysSlotFirst + k), kTypeInt, 0});
    }
    return v;
  }();
  return values;
}

// Linear search that returns the first match, or nullptr. The pointer stays valid because the
// static vector is never changed after it is built.
const SystemValue* FindSystemValue(std::string_view name) {
  for (const auto& s : SystemValues())
    if (s.name == name) return &s;
  return nullptr;
}

// Same linear search, by number. Numbers with no entry, such as 3, give nullptr.
const SystemValue* FindSystemValue(uint16_t number) {
  for (const auto& s : SystemValues())
    if (s.number == number) return &s;
  return nullptr;
}

}  // namespace vt
