#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tonarch {

// The names of the twelve keys of an octave, from C.
inline constexpr std::array<std::string_view, 12> kKeyNamesInOctave = {
    "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

inline constexpr int kKeysPerOctave = 12;
inline constexpr int kLowestKey = 0;
inline constexpr int kHighestKey = 127;

// The name of a MIDI key, with its octave ("C3" for 60, "C-2" for 0, "G8" for 127) or without it
// ("C"). The octave of key 0 is -2. Empty for a key outside 0 to 127.
std::string NoteName(int key, bool withOctave);

// The key a typed note name stands for: one of the twelve names in any case, then the signed
// octave, which must end the text ("c#3" is 61, "C-1" is 12). The key is not checked against
// 0 to 127. -1 for a text that is no note name ("Db3", "H3", "C", "C3x"), or whose key does not
// fit an int.
int ParseNoteName(std::string_view text);

}  // namespace tonarch
