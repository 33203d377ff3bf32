#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tonarch {

// Keys of a tuning table: every MIDI key.
inline constexpr int kTuningKeyCount = 128;
// A fraction of a semitone counts units of 100/16384 cent.
inline constexpr std::int32_t kFractionUnits = 16384;
inline constexpr int kTuningNameLength = 16;

// One key of a tuning: the equal-tempered semitone its pitch starts from and the part of a
// semitone above it.
struct Tuning {
    std::int32_t base = 0;      // MIDI note number 0 to 127
    std::int32_t fraction = 0;  // 0 to 16383
    bool operator==(const Tuning&) const = default;
};

// A whole tuning table with its name; equal temperament until something else is read.
struct TuningSet {
    TuningSet();
    std::string name = "User Tuning";  // at most 16 characters on the wire
    std::array<Tuning, kTuningKeyCount> tunings{};
    bool operator==(const TuningSet&) const = default;
};

// A key's tuning as the three bytes the module takes: base, fraction / 128, fraction mod 128.
struct TuningBytes {
    int base = 0;
    int coarse = 0;
    int fine = 0;
    bool operator==(const TuningBytes&) const = default;
};

// The bytes as they may go out: each limited to 0..127, and 7F 7F 7F, which the MIDI Tuning
// Standard reserves for "leave this key as it is", becomes 7F 7F 7E.
TuningBytes LimitTuningBytes(TuningBytes bytes);

// A key's tuning as bytes, limited as above, and back.
TuningBytes ToTuningBytes(const Tuning& tuning);
Tuning FromTuningBytes(const TuningBytes& bytes);

// One real-time change: a key and its new bytes.
struct KeyTuningChange {
    int key = 0;
    TuningBytes bytes;
    bool operator==(const KeyTuningChange&) const = default;
};

}  // namespace tonarch
