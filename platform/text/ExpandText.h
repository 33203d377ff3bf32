#pragma once

#include <string>

namespace tonarch {

// Replaces %NAME% and ${NAME} with the value of the environment variable NAME. A reference to a
// variable that is not set, or one that is not closed, stays as it stands, so a literal percent
// sign ("100%") survives.
std::string ExpandText(const std::string& text);

}  // namespace tonarch
