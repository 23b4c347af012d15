// "Did you mean": the closest of a list of known names to a name the author mistyped, by edit
// distance, so a diagnostic can name what was probably meant.
#pragma once
#include <string>
#include <vector>

namespace vt::vtcom {

// The candidate closest to `name`, or "" when none is close enough to be a likely typo (at
// most a third of the name's length edits away, and never more than 3). Case is ignored.
std::string ClosestName(const std::string& name, const std::vector<std::string>& candidates);

// " (did you mean 'x'?)" for the closest candidate, or "" when there is none.
std::string DidYouMean(const std::string& name, const std::vector<std::string>& candidates);

}  // namespace vt::vtcom
