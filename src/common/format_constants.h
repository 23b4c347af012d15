// Free constants of the engine's file formats, chosen by this project and shared by the engine
// and the tools. docs/formats.md describes them for outside tool writers.
#pragma once
#include <array>
#include <cstdint>

namespace vt {

// Text from which the script key that scrambles instruction streams is built.
inline constexpr char kScriptKeyText[] = "Qz7mX4";

// Every byte of a stored pack entry name is XORed with this mask.
inline constexpr uint8_t kPackNameMask = 0xC3;

// The pack name-length permutation: the identity with these pairs exchanged.
inline constexpr std::array<std::array<uint8_t, 2>, 8> kNameLengthSwaps = {{
    {1, 200}, {5, 77}, {9, 128}, {12, 250}, {20, 99}, {33, 180}, {42, 64}, {55, 222}}};

inline constexpr std::array<uint8_t, 256> MakeNameLengthTable() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = uint8_t(i);
  for (auto& s : kNameLengthSwaps) {
    t[s[0]] = s[1];
    t[s[1]] = s[0];
  }
  return t;
}
inline constexpr std::array<uint8_t, 256> kNameLengthTable = MakeNameLengthTable();

// Mask of image-sequence files, indexed by byte position mod 16.
inline constexpr std::array<uint8_t, 16> kSequenceMask = {
    0x3A, 0x91, 0x5C, 0xE7, 0x08, 0x6B, 0xD2, 0x44, 0xAF, 0x17, 0x7E, 0xC9, 0x20, 0x85, 0xF3, 0x5E};

}  // namespace vt
