#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/SettingsTree.h"

namespace tonarch {

// The text form of the settings, made to be read and edited by hand:
//
//   [Software\Quillmarsh\Tonarch\Trace]
//   Tonarch = number 9
//   TonarchLog = text "/home/me/tonarch.log"
//   Path = expand "%HOME%/x"
//   Names = multi "a" "b"
//
// Parsing and writing are pure functions over text, with no file access.

struct SettingsFileProblem {
    std::size_t line = 0;  // counted from 1
    std::string message;
    bool operator==(const SettingsFileProblem&) const = default;
};

struct ParsedSettings {
    SettingsTree tree;                          // everything from the lines that parsed
    std::vector<SettingsFileProblem> problems;  // one per line that did not
};

// Never fails as a whole: a line that does not parse is listed in problems and skipped, and the
// values of a section whose header did not parse are skipped with it.
ParsedSettings ParseSettingsFile(std::string_view text);

// The whole file, starting with a comment that explains the form. Comments of a parsed file are
// not kept. Parsing the result gives back an equal tree.
std::string WriteSettingsFile(const SettingsTree& tree);

}  // namespace tonarch
