#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonarch {

inline constexpr std::string_view kCliProgramName = "tonarch-cli";

// The program's overview: the commands and the global options.
std::string CliOverview();

// The help of one command; nothing for a word that names no command.
std::optional<std::string> CliCommandHelp(std::string_view command);

}  // namespace tonarch
