// What a bundle holds: which files of a game folder go into it, and where the pack archive of
// an existing bundle starts (so `vtpack list` reads a single-file game like an archive).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vt::vtpack {

// Whether a file of a game folder (its path relative to the folder, "/" between parts) stays
// out of a bundle: the game never reads it at run time.
bool LeftOutOfBundle(const std::string& relative);

// The offset of the pack archive appended to the single-file game at `path`; nullopt when the
// file is not one (`problem` says why when it looks like one whose block is damaged).
std::optional<uint64_t> BundledPackBase(const std::string& path, std::string& problem);

}  // namespace vt::vtpack
