#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tonarch {

// A scale of a Scala file (".scl"): its description and its pitches in cents above the unison,
// which is implicit; the last pitch is the scale's period (usually the octave).
struct ScalaScale {
    std::string description;
    std::vector<double> pitches;
};

// What a user reads when a scale cannot be used.
inline constexpr std::string_view kScalaOpenFailed = "Failed to open Scala File";
inline constexpr std::string_view kScalaUnreadable = "Could not read Scala scale file";

// A larger file is refused unread: real scales are a few kilobytes.
inline constexpr std::size_t kLargestScalaFile = 1024 * 1024;

// Reads the text of a Scala file. Lines end in LF or CR LF (a last line may have no end); a
// line starting with "!" is a comment wherever it stands. The first other line is the
// description (it may be empty), then, blank lines skipped, the decimal count of pitches and
// that many pitch lines. A pitch is the first word of its line: cents when it holds a ".", else a
// ratio a/b or a whole number a; the rest of the line is ignored. False, scale untouched, for a
// count of 0 or one that differs from the pitches, and for a word that is no pitch: a negative
// ratio, a numerator or denominator of 0 or beyond 2^31-1, or a pitch that is not finite.
bool ParseScalaScale(std::string_view text, ScalaScale& scale);

// Reads a Scala file; on failure message holds kScalaOpenFailed or kScalaUnreadable and scale is
// untouched.
bool ReadScalaFile(const std::filesystem::path& path, ScalaScale& scale, std::string& message);

// Reads a whole small text file (at most limit bytes); false when it cannot be opened or read,
// tooLarge set when it is larger.
bool ReadSmallTextFile(const std::filesystem::path& path, std::size_t limit, std::string& text,
                       bool& tooLarge);

// The lines of a text without their line ends (LF or CR LF); a last line without an end counts.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// The text without blanks and tabs at either end.
std::string_view TrimBlanks(std::string_view text);

// The first word of a line: up to the first blank or tab.
std::string_view FirstWord(std::string_view line);

}  // namespace tonarch
