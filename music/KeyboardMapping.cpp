/*
 * Reads a Scala keyboard mapping. ParseKeyboardMapping keeps the first word of each line that is
 * neither blank nor a '!' comment. It reads the seven header fields from the first seven such
 * words and the map's entries from the words after them. It builds the result in a local and moves
 * it into the caller's mapping only when every field has parsed. ReadKeyboardMappingFile loads the
 * file within kLargestScalaFile and reports the same message for a failed read and a failed parse.
 */
#include "music/KeyboardMapping.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "music/KeyNames.h"
#include "music/ScalaScale.h"

namespace tonarch {
namespace {

// Size, first, last, middle and reference key, reference frequency and octave degree.
constexpr int kHeaderFields = 7;
// Caps the size, the octave degree and every entry degree, so the entries vector never holds more
// than 1 << 20 places.
constexpr int kLargestCount = 1 << 20;

std::optional<int> ReadCount(std::string_view word, int highest) {
    int value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, error] = std::from_chars(word.data(), end, value);
    // Checking ptr against end refuses words such as "12a", and from_chars refuses a leading '+'.
    if (word.empty() || error != std::errc() || ptr != end || value < 0 || value > highest) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ReadFrequency(std::string_view word) {
    double value = 0.0;
    const char* end = word.data() + word.size();
    const auto [ptr, error] = std::from_chars(word.data(), end, value);
    // from_chars also parses "inf" and "nan"; isfinite refuses both, and a frequency of zero or
    // below is refused as well.
    if (word.empty() || error != std::errc() || ptr != end || !std::isfinite(value) ||
        value <= 0.0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

bool ParseKeyboardMapping(std::string_view text, KeyboardMapping& mapping) {
    std::vector<std::string_view> words;
    for (const std::string_view line : SplitTextLines(text)) {
        const std::string_view word = FirstWord(line);
        if (!word.empty() && word.front() != '!') {
            words.push_back(word);
        }
    }
    if (words.size() < static_cast<std::size_t>(kHeaderFields)) {
        return false;
    }
    const auto size = ReadCount(words[0], kLargestCount);
    const auto first = ReadCount(words[1], kHighestKey);
    const auto last = ReadCount(words[2], kHighestKey);
    const auto middle = ReadCount(words[3], kHighestKey);
    const auto reference = ReadCount(words[4], kHighestKey);
    const auto frequency = ReadFrequency(words[5]);
    const auto octave = ReadCount(words[6], kLargestCount);
    if (!size || !first || !last || !middle || !reference || !frequency || !octave) {
        return false;
    }
    KeyboardMapping read;
    read.size = *size;
    read.firstKey = *first;
    read.lastKey = *last;
    read.middleKey = *middle;
    read.referenceKey = *reference;
    read.referenceFrequency = *frequency;
    read.octaveDegree = *octave;
    // Places with no word in the file stay unmapped: a size of 12 followed by 5 entry words leaves
    // places 5 to 11 empty.
    read.entries.assign(static_cast<std::size_t>(read.size), std::nullopt);
    // Lines after the map's last place are not part of it.
    for (std::size_t place = 0; place < read.entries.size() && kHeaderFields + place < words.size();
         ++place) {
        const std::string_view word = words[kHeaderFields + place];
        if (word == "x" || word == "X") {
            continue;
        }
        const auto degree = ReadCount(word, kLargestCount);
        if (!degree) {
            return false;
        }
        read.entries[place] = *degree;
    }
    // Reached only when every word read, so a failed parse leaves the caller's mapping as it was.
    mapping = std::move(read);
    return true;
}

bool ReadKeyboardMappingFile(const std::filesystem::path& path, KeyboardMapping& mapping,
                             std::string& message) {
    std::string text;
    bool tooLarge = false;
    if (!ReadSmallTextFile(path, kLargestScalaFile, text, tooLarge) ||
        !ParseKeyboardMapping(text, mapping)) {
        message = kKeyboardMappingUnreadable;
        return false;
    }
    return true;
}

}  // namespace tonarch
