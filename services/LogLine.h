#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/text/Format.h"

namespace tonarch {

// A log line holds at most this many characters, the terminator's place included.
inline constexpr std::size_t kLogLineCapacity = 4096;

// "FATAL  : ", "WARNING: ", "INFO   : " or "LEVEL %d: ".
std::string LogLevelWord(int level);

// What goes into a line besides the message, given so that tests can fix the clock and ids.
struct LogLineContext {
    std::string name;
    std::string date;  // the short date, as the locale writes it
    std::string time;  // 24-hour time
    long processId = 0;
    long threadId = 0;
};

// Builds one line: the prefixes chosen by flags in their fixed order, the formatted message and
// the line feed, cut to fit kLogLineCapacity - 1 characters. A prefix that does not fit is left
// out and the rest goes on.
std::string FormatLogLine(std::uint32_t flags, int level, const char* sourceFile, int line,
                          const LogLineContext& context, std::string_view format,
                          std::span<const FormatArg> args);

// The context of a line logged now, on this thread.
LogLineContext CurrentLogLineContext(const std::string& name);

}  // namespace tonarch
