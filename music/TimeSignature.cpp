#include "music/TimeSignature.h"

#include <limits>

#include "music/NoteValues.h"
#include "platform/text/Format.h"
#include "services/Logger.h"

namespace tonarch {

namespace {

constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMinInt32 = std::numeric_limits<std::int32_t>::min();

bool FitsInt32(std::int64_t value) {
    return value >= kMinInt32 && value <= kMaxInt32;
}

// The ticks of one beat of the signature's own unit; 0 when the denominator has no rule.
std::int64_t TicksPerBeat(std::int64_t denominator, std::int64_t ticksPerQuarter) {
    if (denominator == 1) {
        return ticksPerQuarter * 4;
    }
    if (denominator == 2) {
        return ticksPerQuarter * 2;
    }
    if (denominator >= 4) {
        return ticksPerQuarter / (denominator / 4);
    }
    return 0;
}

// Reads one field of a duration text the way "%d" reads it: blanks, an optional sign, digits.
// Moves position past what it read. nullopt when there is no number there, and then overflowed
// tells whether there was one too large for 32 bits.
std::optional<std::int64_t> ReadField(std::string_view text, std::size_t& position,
                                      bool& overflowed) {
    std::size_t at = position;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' ||
                                text[at] == '\r' || text[at] == '\f' || text[at] == '\v')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t digitsStart = at;
    std::int64_t magnitude = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > kMaxInt32 + 1) {
            overflowed = true;
            return std::nullopt;
        }
        ++at;
    }
    if (at == digitsStart) {
        return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (!FitsInt32(value)) {
        overflowed = true;
        return std::nullopt;
    }
    position = at;
    return value;
}

}  // namespace

TimeSignature::TimeSignature() = default;

bool TimeSignature::Set(std::int32_t numerator, std::int32_t denominator,
                        std::int32_t ticksPerQuarter) {
    const std::int64_t ticksPerBeat =
        ticksPerQuarter >= 1 && ticksPerQuarter <= kMaxTicksPerQuarter && numerator >= 1
            ? TicksPerBeat(denominator, ticksPerQuarter)
            : 0;
    // A five-beat bar is kept as a four-beat one (5/4 counts as 4/4, 5/8 as 4/8).
    const std::int32_t beats = numerator == 5 ? 4 : numerator;
    const std::int64_t ticksPerBar = beats * ticksPerBeat;
    if (ticksPerBeat < 1 || ticksPerBar > kMaxInt32) {
        TONARCH_LOG(kLogWarning, "Time signature %d/%d at %d ticks per quarter note refused",
                    numerator, denominator, ticksPerQuarter);
        return false;
    }
    beatsPerBar_ = beats;
    beatUnit_ = denominator;
    ticksPerQuarter_ = ticksPerQuarter;
    ticksPerBar_ = static_cast<std::int32_t>(ticksPerBar);
    return true;
}

std::int32_t TimeSignature::RoundToQuantum(std::int32_t ticks, std::int32_t quantum) {
    if (quantum <= 0) {
        return ticks;
    }
    const std::int64_t halfUp = std::int64_t{ticks} + quantum / 2;
    std::int64_t rounded = halfUp - halfUp % quantum;
    if (rounded < 1) {
        return 0;
    }
    // Near the top of the range the nearest multiple may lie beyond it; take the one below.
    if (rounded > kMaxInt32) {
        rounded -= quantum;
    }
    return static_cast<std::int32_t>(rounded);
}

std::string TimeSignature::FormatTicks(std::int32_t ticks, std::int32_t quantum,
                                       int firstNumber) const {
    const std::int64_t rounded = RoundToQuantum(ticks, quantum);
    const std::int64_t bar = rounded / ticksPerBar_;
    const std::int64_t inBar = rounded % ticksPerBar_;
    const std::int64_t beat = inBar / ticksPerQuarter_;
    const std::int64_t tick = inBar % ticksPerQuarter_;
    return Format("%lld:%02lld:%03lld", bar + firstNumber, beat + firstNumber, tick);
}

std::string TimeSignature::FormatPosition(std::int32_t ticks, std::int32_t quantum) const {
    return FormatTicks(ticks, quantum, 1);
}

std::string TimeSignature::FormatDuration(std::int32_t ticks, std::int32_t quantum) const {
    return FormatTicks(ticks, quantum, 0);
}

std::optional<std::int32_t> TimeSignature::ParseDuration(std::string_view text) const {
    const std::int64_t scales[] = {ticksPerBar_, ticksPerQuarter_, 1};
    std::int64_t total = 0;
    std::size_t position = 0;
    for (std::size_t field = 0; field < std::size(scales); ++field) {
        if (field > 0) {
            if (position >= text.size() || text[position] != ':') {
                break;
            }
            ++position;
        }
        bool overflowed = false;
        const std::optional<std::int64_t> value = ReadField(text, position, overflowed);
        if (overflowed) {
            return std::nullopt;
        }
        if (!value) {
            break;
        }
        // Neither a field nor a scale exceeds 2^31, so the sum of three terms stays in 64 bits.
        total += *value * scales[field];
    }
    if (!FitsInt32(total)) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(total);
}

std::int32_t TimeSignature::NoteValueLength(int index) const {
    // At most 32767 ticks per quarter note, the longest value (eight quarters) fits easily.
    return static_cast<std::int32_t>(tonarch::NoteValueLength(index, ticksPerQuarter_));
}

int TimeSignature::NoteValueOf(std::int32_t ticks, std::int32_t quantum) const {
    const std::int32_t rounded = RoundToQuantum(ticks, quantum);
    for (int index = kShortestNoteValue; index <= kLongestNoteValue; ++index) {
        if (NoteValueLength(index) >= rounded) {
            return index;
        }
    }
    return kUnknownNoteValue;
}

}  // namespace tonarch
