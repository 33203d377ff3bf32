#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonarch {

// A Scala keyboard mapping (".kbm"): which scale degree each MIDI key plays and which key sounds
// at which frequency.
struct KeyboardMapping {
    int size = 0;  // entries of the map; 0: every key plays its distance from the middle key
    int firstKey = 0;
    int lastKey = 127;
    int middleKey = 60;  // plays degree 0
    int referenceKey = 69;
    double referenceFrequency = 440.0;  // Hz
    int octaveDegree = 0;               // the degree of the formal octave; 0: the scale's last
    // One per place of the map: a degree, or nothing for a key left unmapped. Entries missing at
    // the end of the file are unmapped.
    std::vector<std::optional<int>> entries;
};

inline constexpr std::string_view kKeyboardMappingUnreadable =
    "Could not read Scala keyboard mapping file";

// Reads the text of a keyboard mapping: after "!" comments and blank lines, the first word of
// each line, in order: size, first key, last key, middle key, reference key, reference
// frequency, octave degree, then one entry per place of the map ("x" unmapped). Keys lie in 0 to
// 127, the frequency is a positive finite number, counts and degrees are decimal and not
// negative. False, mapping untouched, otherwise.
bool ParseKeyboardMapping(std::string_view text, KeyboardMapping& mapping);

// Reads a keyboard mapping file (at most kLargestScalaFile bytes); on failure message holds
// kKeyboardMappingUnreadable and mapping is untouched.
bool ReadKeyboardMappingFile(const std::filesystem::path& path, KeyboardMapping& mapping,
                             std::string& message);

}  // namespace tonarch
