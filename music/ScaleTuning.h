#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "music/KeyboardMapping.h"
#include "music/ScalaScale.h"
#include "music/Tuning.h"

namespace tonarch {

// The most pitches a scale may have to be spread over the twelve keys of an octave.
inline constexpr int kMostScalePitchesPerOctave = 12;

inline constexpr std::string_view kScaleTooLarge =
    "Tonarch cannot handle files with more than 12 notes in an Octave";
inline constexpr std::string_view kUnmappedReferenceKey =
    "The reference key of the Scala keyboard mapping plays no scale degree";
inline constexpr std::string_view kPitchesOutOfReach =
    "The Scala scale's pitches lie too far apart for the keyboard mapping to tune the keys";

// The scale degree the key (0 C to 11 B) of an octave plays in a scale of pitchCount pitches
// (1 to 12); degree 0 is the unison. Keys never fall to a lower degree from C to B, and C and C#
// share the unison unless the scale has twelve pitches.
int ScaleDegree(int pitchCount, int keyInOctave);

// The bytes of every key for a scale of 1 to 12 pitches laid over the octaves of the keyboard:
// key i plays the degree ScaleDegree(n, i mod 12) from C of its octave. Each byte is limited to
// 0..127 (the arithmetic is done in floating point and clamped before it becomes a byte).
std::array<TuningBytes, kTuningKeyCount> ScaleTuningBytes(const ScalaScale& scale);

// The bytes of the keys a keyboard mapping retunes with a scale of any size: key k, o = k -
// middle key, plays degree floor(o / size) x octave degree + the map's entry at o mod size (o
// itself for a linear map), and sounds the reference key's pitch moved by the cents between the
// two degrees; base and fraction are the nearest unit of the MIDI Tuning Standard. Keys unmapped
// or outside the first and last keys have nothing. nullopt, with the reason in problem, when the
// reference key is unmapped (kUnmappedReferenceKey) or a key's pitch cannot be reckoned (a scale
// whose period is so large that whole periods of it overflow: kPitchesOutOfReach).
using MappedTuning = std::array<std::optional<TuningBytes>, kTuningKeyCount>;
std::optional<MappedTuning> MappedScaleTuningBytes(const ScalaScale& scale,
                                                   const KeyboardMapping& mapping,
                                                   std::string_view* problem = nullptr);

}  // namespace tonarch
