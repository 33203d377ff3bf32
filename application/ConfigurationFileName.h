#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonarch {

// The form of a configuration name used for files on disk (the cache file, the instance lock):
// no path separators, no "..", no control characters. The name itself stays as given for the
// settings key, titles and matching. Nothing for an empty name.
std::optional<std::string> ConfigurationFileName(std::string_view name);

}  // namespace tonarch
