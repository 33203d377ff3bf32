#pragma once

#include <array>
#include <optional>
#include <string>

#include "protocol/ProteusMessages.h"

namespace tonarch::emulator {

struct ArpStep {
    int keyOffset = 0;
    int velocity = 100;
    int duration = 6;
    int repeat = 0;
    bool operator==(const ArpStep&) const = default;
};

inline constexpr int kArpSteps = 32;
// Values per step in an arp dump: key offset, velocity, duration, repeat.
inline constexpr int kArpStepValues = 4;

// One arpeggiator pattern: a name of 12 characters, a loop point and 32 steps.
struct ArpPattern {
    std::string name;
    int loopPoint = 0;
    std::array<ArpStep, kArpSteps> steps{};
    bool operator==(const ArpPattern&) const = default;
};

// A pattern made up from its place, the same every run.
ArpPattern GeneratedArpPattern(int romId, int number);

// The dump of a pattern as the module sends it under number.
ArpDumpContents ArpPatternDump(int number, const ArpPattern& pattern);
// The pattern a received dump carries; nothing when its steps are not laid out as four values
// per step. Steps beyond 32 are ignored, missing ones keep their defaults.
std::optional<ArpPattern> ArpPatternFromDump(const ArpDumpContents& dump);

}  // namespace tonarch::emulator
