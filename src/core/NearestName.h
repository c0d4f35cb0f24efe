#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kedai {

// The registered name nearest to a mistyped one, for "did you mean" hints: the candidate with
// the fewest single-character edits (insert, delete, replace, swap of two neighbours; case
// differences cost half), if it is close enough to be a plausible typo (at most a third of the
// longer name, and at least one edit allowed). Empty when none is.
std::string nearest_name(std::string_view typed, const std::vector<std::string>& candidates);

// " (did you mean 'X'?)" for the nearest candidate, or "" when there is none.
std::string did_you_mean(std::string_view typed, const std::vector<std::string>& candidates);

}  // namespace kedai
