#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tonarch {

// The program's texts by number: messages, progress texts, captions, list headers and tooltips.
// Texts that take arguments are printf-style formats for Format (platform/text/Format.h).
struct StringTableEntry {
    int id;
    std::string_view text;
};

// Every text, in ascending order of number, each number once.
std::span<const StringTableEntry> StringTableEntries();

// The text with that number, or nothing when the table has none.
std::optional<std::string> LoadString(int id);

// The text with that number, or an empty text when the table has none.
std::string StringText(int id);

}  // namespace tonarch
