#pragma once

#include <string_view>

namespace tonarch {

// The debugger output stream: every log line goes here as well as to the log file. Here it is
// standard error, and only when the environment variable TONARCH_DEBUG_OUTPUT is set (to
// anything but "0"), so that a normal run keeps the terminal quiet.
void DebugOutput(std::string_view text);

}  // namespace tonarch
