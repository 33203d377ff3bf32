#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonarch {

// The settings key of the log: its level (a number named after the logger), the log file path
// ("TonarchLog") and the MIDI dump file paths ("TonarchDumpIn", "TonarchDumpOut").
inline constexpr std::string_view kTraceKey = "Software\\Quillmarsh\\Tonarch\\Trace";

// A value of the trace key as text: a text as it stands, an expandable text expanded, a number in
// decimal; empty when missing.
std::string ReadTraceText(std::string_view name);

}  // namespace tonarch
