#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tonarch {

// A time signature at the division of a MIDI file: turns tick counts into bar:beat:tick texts and
// back, and lengths into note values. Positions, lengths and quanta are in ticks; a quantum of 0
// means none.
//
// The beat of the texts is always a quarter note, whatever the beat unit: in 6/8 a bar shows the
// beats 1 to 3. A numerator of 5 counts as 4 (5/4 as 4/4).
class TimeSignature {
public:
    // The largest division a MIDI file can state (15 bits).
    static constexpr std::int32_t kMaxTicksPerQuarter = 32767;

    // 4/4 at 96 ticks per quarter note.
    TimeSignature();

    // Sets numerator/denominator at ticksPerQuarter. Refused (false, logged, the signature left as
    // it was) when no whole tick falls on a beat or a bar: a numerator below 1, a denominator
    // below 1 or of 3, a denominator above four times the ticks per quarter note, and ticks per
    // quarter note outside 1 to 32767.
    bool Set(std::int32_t numerator, std::int32_t denominator, std::int32_t ticksPerQuarter);

    std::int32_t BeatsPerBar() const { return beatsPerBar_; }
    std::int32_t BeatUnit() const { return beatUnit_; }
    std::int32_t TicksPerQuarter() const { return ticksPerQuarter_; }
    std::int32_t TicksPerBar() const { return ticksPerBar_; }

    // ticks rounded to the nearest multiple of quantum, halves up; a result below 1 is 0. Without
    // a quantum (0 or less) the ticks stay as they are.
    static std::int32_t RoundToQuantum(std::int32_t ticks, std::int32_t quantum);

    // "bar:beat:tick" of a position, bar and beat counted from 1 ("2:01:016"), after rounding.
    std::string FormatPosition(std::int32_t ticks, std::int32_t quantum) const;
    // The same for a length, bar and beat counted from 0 ("0:01:000").
    std::string FormatDuration(std::int32_t ticks, std::int32_t quantum) const;
    // The length a "bar:beat:tick" text stands for; fields that are missing count 0, so "1" is a
    // bar and a text without a number is 0. nullopt when a field or the length does not fit in
    // 32 bits.
    std::optional<std::int32_t> ParseDuration(std::string_view text) const;

    // The length of a note value at this signature's division; 0 for an index outside 0 to 18.
    std::int32_t NoteValueLength(int index) const;
    // The shortest note value at least as long as the rounded ticks; 19 (unknown) beyond a
    // double whole note.
    int NoteValueOf(std::int32_t ticks, std::int32_t quantum) const;

private:
    std::string FormatTicks(std::int32_t ticks, std::int32_t quantum, int firstNumber) const;

    std::int32_t beatsPerBar_ = 4;
    std::int32_t beatUnit_ = 4;
    std::int32_t ticksPerQuarter_ = 96;
    std::int32_t ticksPerBar_ = 384;
};

}  // namespace tonarch
