/*
 * Converts between MIDI key numbers and note names. NoteName picks one of the twelve names by the
 * key modulo 12 and adds the octave as key / 12 - 2. ParseNoteName reverses this: it matches the
 * text before the first sign or digit against the same twelve names, reads the rest as the octave
 * and rebuilds the key.
 */
#include "music/KeyNames.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/text/Format.h"

namespace tonarch {

namespace {

// Key 0 lies in octave -2, so that key 60 is C3.
constexpr int kOctaveOfKeyZero = -2;

// Folds only ASCII A to Z, so "c#" matches "C#" but any other byte must match exactly.
bool EqualIgnoringCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(left[i]) != lower(right[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string NoteName(int key, bool withOctave) {
    if (key < kLowestKey || key > kHighestKey) {
        return {};
    }
    // The range check keeps key non-negative, so the modulo is a valid index: for 61, 61 % 12 = 1
    // gives "C#" and 61 / 12 - 2 = 3 gives "C#3".
    const std::string_view name = kKeyNamesInOctave[static_cast<std::size_t>(key % kKeysPerOctave)];
    if (!withOctave) {
        return std::string(name);
    }
    return Format("%s%d", name, key / kKeysPerOctave + kOctaveOfKeyZero);
}

int ParseNoteName(std::string_view text) {
    // The first '-' or digit starts the octave: "C-1" splits into "C" and "-1", while "C" alone
    // has no octave and is refused.
    const std::size_t octaveStart = text.find_first_of("-0123456789");
    if (octaveStart == std::string_view::npos) {
        return -1;
    }
    const std::string_view name = text.substr(0, octaveStart);
    int nameIndex = -1;
    for (std::size_t i = 0; i < kKeyNamesInOctave.size(); ++i) {
        if (EqualIgnoringCase(name, kKeyNamesInOctave[i])) {
            nameIndex = static_cast<int>(i);
        }
    }
    if (nameIndex < 0) {
        return -1;
    }
    const char* const first = text.data() + octaveStart;
    const char* const last = text.data() + text.size();
    std::int64_t octave = 0;
    // from_chars takes a leading '-' but no '+' or spaces, and end != last refuses trailing text
    // such as "C3x".
    const auto [end, error] = std::from_chars(first, last, octave);
    if (error != std::errc() || end != last) {
        return -1;
    }
    // An octave far outside int makes the product overflow even in 64 bits.
    if (octave < std::numeric_limits<int>::min() || octave > std::numeric_limits<int>::max()) {
        return -1;
    }
    // For "c#3": 1 + (3 + 2) * 12 = 61; for "C-1": 0 + (-1 + 2) * 12 = 12.
    const std::int64_t key = nameIndex + (octave - kOctaveOfKeyZero) * kKeysPerOctave;
    if (key < std::numeric_limits<int>::min() || key > std::numeric_limits<int>::max()) {
        return -1;
    }
    return static_cast<int>(key);
}

}  // namespace tonarch
