// Names of the engine's system values (variable numbers below 1000) and of the keys in the
// key map. The compiler declares each of them in "vtbin\vtv.vbn" with its type and size so the
// engine knows how to read them; scripts write them as $name. Header-only so the disassembler
// can print the same names.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vm/bytecode.h"

namespace vt::vtcom {

// A named engine variable. FindSystemValue hands out pointers into the static table that
// SystemValues builds once, so those pointers stay valid for the life of the program.
struct SystemValue {
  std::string name;
  // Numbers are not contiguous. The fixed entries leave gaps (3 and 8 are absent), and the per-key
  // entries fill three runs starting at 125, 259 and 393.
  uint16_t number;
  VariableType type;
  int32_t size;  // elements of a one-dimensional array; 0 for a plain value
};

// Named keys: key map entry k holds the key slot (virtual-key code) of kKeyNames[k].
struct NamedKey {
  // Points at a string literal, so NamedKey copies share the text and never own it.
  const char* name;
  // The byte MakeKeyMap copies into the key map at this key's index.
  uint8_t slot;
};

// Built once, on first call. A key's index k is both its key-map entry and the offset of its key_,
// press_ and slot_ numbers, so reordering or inserting keys renumbers those system values and
// shifts the key map.
inline const std::vector<NamedKey>& NamedKeys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> k = {
        {"mouse_left", 0x01}, {"mouse_right", 0x02}, {"mouse_middle", 0x04},
        {"backspace", 0x08}, {"tab", 0x09}, {"enter", 0x0D}, {"shift", 0x10}, {"ctrl", 0x11},
        {"alt", 0x12}, {"pause", 0x13}, {"escape", 0x1B}, {"space", 0x20}, {"page_up", 0x21},
        {"page_down", 0x22}, {"end", 0x23}, {"home", 0x24}, {"left", 0x25}, {"up", 0x26},
        {"right", 0x27}, {"down", 0x28}, {"insert", 0x2D}, {"delete", 0x2E}};
    // The four lists are indexed by the loops below, whose bounds (10, 26, 10, 12) must match
    // their lengths.
    static const char* const digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                          "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    static const char* const numpad[] = {"num0", "num1", "num2", "num3", "num4", "num5", "num6", "num7", "num8", "num9"};
    static const char* const fkeys[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
    // The 22 named keys come first, so the digits take indices 22 to 31. Digit "5" gets slot 0x30
    // + 5 = 0x35.
    for (int i = 0; i < 10; ++i) k.push_back({digits[i], uint8_t(0x30 + i)});
    // The letters take indices 32 to 57. Letter "c" gets 0x41 + 2 = 0x43.
    for (int i = 0; i < 26; ++i) k.push_back({letters[i], uint8_t(0x41 + i)});
    // The numpad keys take indices 58 to 67. "num3" gets 0x60 + 3 = 0x63.
    for (int i = 0; i < 10; ++i) k.push_back({numpad[i], uint8_t(0x60 + i)});
    // The function keys take indices 68 to 79, from "f1" at 0x70 to "f12" at 0x7B, for 80 keys in
    // all.
    for (int i = 0; i < 12; ++i) k.push_back({fkeys[i], uint8_t(0x70 + i)});
    return k;
  }();
  return keys;
}

// The 256-byte key map of "vtbin\vtc.vbn".
inline std::array<uint8_t, kKeyMapSize> MakeKeyMap() {
  // The braces zero every byte, so entries without a key stay 0.
  std::array<uint8_t, kKeyMapSize> map{};
  const auto& keys = NamedKeys();
  // Copies at most 128 slots whatever the list length. With 80 keys, map[0..79] hold slots and the
  // rest stay zero.
  for (size_t i = 0; i < keys.size() && i < 128; ++i) map[i] = keys[i].slot;
  return map;
}

// Built once, on first call. It holds the fixed entries, followed by three entries for each named
// key in NamedKeys order.
inline const std::vector<SystemValue>& SystemValues() {
  static const std::vector<SystemValue> values = [] {
    std::vector<SystemValue> v = {
        {"date", 0, kTypeInt, 16}, {"timer", 1, kTypeInt, 5}, {"os_version", 2, kTypeInt, 0},
        {"sound_output", 4, kTypeInt, 0}, {"memory_total", 5, kTypeInt, 0},
        {"memory_load", 6, kTypeInt, 0}, {"memory_free", 7, kTypeInt, 0},
        {"read_only_folder", 9, kTypeInt, 0}, {"pi", 10, kTypeReal, 0},
        {"debug_mode", 11, kTypeInt, 0}, {"command_line", 12, kTypeText, 9},
        {"argument_count", 13, kTypeInt, 0}, {"dropped_file", 14, kTypeText, 256},
        {"dropped_count", 15, kTypeInt, 0}, {"loop_count", 48, kTypeInt, 0},
        {"marker_999", 49, kTypeInt, 0}, {"param_int", 50, kTypeInt, 11},
        {"param_real", 51, kTypeReal, 11}, {"param_text", 52, kTypeText, 11},
        {"param_given", 53, kTypeInt, 11}, {"result_int", 54, kTypeInt, 11},
        {"result_real", 55, kTypeReal, 11}, {"result_text", 56, kTypeText, 11},
        {"result_given", 57, kTypeInt, 11}, {"thread_int", 58, kTypeInt, 11},
        {"thread_real", 59, kTypeReal, 11}, {"thread_text", 60, kTypeText, 11},
        {"exe_folder", 81, kTypeText, 0}, {"project_folder", 82, kTypeText, 0},
        {"save_folder", 83, kTypeText, 0}, {"appdata_folder", 84, kTypeText, 0},
        {"documents_folder", 85, kTypeText, 0}, {"engine_version", 86, kTypeInt, 0},
        {"frame_count", 87, kTypeInt, 0}, {"pass_count", 88, kTypeInt, 0},
        {"clock", 89, kTypeInt, 0}, {"desktop_depth", 92, kTypeInt, 0},
        {"desktop_width", 93, kTypeInt, 0}, {"desktop_height", 94, kTypeInt, 0},
        {"maximize_request", 95, kTypeInt, 0}, {"minimize_request", 96, kTypeInt, 0},
        {"close_request", 97, kTypeInt, 0}, {"caption_double_click", 98, kTypeInt, 0},
        {"settings_flag", 99, kTypeInt, 0}, {"message_text", 100, kTypeText, 0},
        {"message_codes", 101, kTypeText, 0}, {"variable_count", 102, kTypeInt, 0},
        {"thread_name", 103, kTypeText, 0}, {"thread_count", 104, kTypeInt, 0},
        {"byte_text", 105, kTypeText, 256}, {"layer_dir", 106, kTypeText, 0},
        {"sound_dir", 107, kTypeText, 0}, {"thread_dir", 108, kTypeText, 0},
        {"movie_dir", 109, kTypeText, 0}, {"menu_command", 110, kTypeInt, 0},
        {"mouse_x", 111, kTypeInt, 0}, {"mouse_x0", 112, kTypeInt, 0},
        {"mouse_x1", 113, kTypeInt, 0}, {"mouse_x2", 114, kTypeInt, 0},
        {"mouse_x3", 115, kTypeInt, 0}, {"mouse_y", 116, kTypeInt, 0},
        {"mouse_y0", 117, kTypeInt, 0}, {"mouse_y1", 118, kTypeInt, 0},
        {"mouse_y2", 119, kTypeInt, 0}, {"mouse_y3", 120, kTypeInt, 0},
        {"key_counter", 122, kTypeInt, 1024}, {"wheel", 123, kTypeInt, 0},
        {"mouse_buttons", 124, kTypeInt, 0},
        {"joy_up", 254, kTypeInt, 16}, {"joy_down", 255, kTypeInt, 16},
        {"joy_left", 256, kTypeInt, 16}, {"joy_right", 257, kTypeInt, 16},
        {"joy_button", 258, kTypeInt, 512},
        {"joy_up_presses", 388, kTypeInt, 16}, {"joy_down_presses", 389, kTypeInt, 16},
        {"joy_left_presses", 390, kTypeInt, 16}, {"joy_right_presses", 391, kTypeInt, 16},
        {"joy_button_presses", 392, kTypeInt, 512},
        {"joy_up_slot", 521, kTypeInt, 16}, {"joy_down_slot", 522, kTypeInt, 16},
        {"joy_left_slot", 523, kTypeInt, 16}, {"joy_right_slot", 524, kTypeInt, 16},
        {"joy_button_slot", 525, kTypeInt, 512},
    };
    // Each named key: its counter, its press count and its key-slot number.
    const auto& keys = NamedKeys();
    // With 80 keys, key_ takes 125 to 204, press_ 259 to 338 and slot_ 393 to 472, each run ending
    // below the next fixed entry (254, 388, 521). For key "0" at index 22, these give key_0 = 147,
    // press_0 = 281 and slot_0 = 415.
    for (size_t k = 0; k < keys.size(); ++k) {
      std::string n = keys[k].name;
      v.push_back({"key_" + n, uint16_t(125 + k), kTypeInt, 0});
      v.push_back({"press_" + n, uint16_t(259 + k), kTypeInt, 0});
      v.push_back({"slot_" + n, uint16_t(393 + k), kTypeInt, 0});
    }
    return v;
  }();
  return values;
}

// Linear search with an exact, case-sensitive compare. Returns the first entry with that name, or
// nullptr when none matches.
inline const SystemValue* FindSystemValue(const std::string& name) {
  for (const auto& s : SystemValues()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Matches only an entry's own number, not an element inside an array value. An unlisted number
// such as 3 gives nullptr.
inline const SystemValue* FindSystemValue(uint16_t number) {
  for (const auto& s : SystemValues()) {
    if (s.number == number) return &s;
  }
  return nullptr;
}

}  // namespace vt::vtcom
