#pragma once

#include <string>

namespace tonarch {

// Now in the computer's time, as the library dates its places: "YYYY-MM-DD HH:MM:SS".
std::string LocalTimestamp();

}  // namespace tonarch
