/*
 * Makes arpeggiator patterns that are the same on every run, derived from a ROM id and a pattern
 * number, and converts patterns to and from arp dump contents. A dump lays the 32 steps flat, four
 * values per step, behind a header with the name, loop point and step layout.
 */
#include "emulator/model/ArpPattern.h"

#include <algorithm>
#include <cstddef>

#include "emulator/model/NameGenerator.h"

namespace tonarch::emulator {

ArpPattern GeneratedArpPattern(int romId, int number) {
    ArpPattern pattern;
    pattern.name = GeneratedName(ObjectKind::kArp, romId, number);
    const std::uint32_t seed =
        MixSeed(3, static_cast<std::uint32_t>(romId), static_cast<std::uint32_t>(number));
    // seed % 13 ranges from 0 to 12, so a pattern has 4 to 16 real steps.
    const int length = 4 + static_cast<int>(seed % 13);  // 4 to 16 steps before the loop
    pattern.loopPoint = 0;
    for (int i = 0; i < kArpSteps; ++i) {
        ArpStep& step = pattern.steps[static_cast<std::size_t>(i)];
        const std::uint32_t s = MixSeed(seed, static_cast<std::uint32_t>(i));
        // The steps after the pattern are End steps (-52), as the module keeps them.
        step.keyOffset = i < length ? static_cast<int>(s % 25) - 12 : -52;
        step.velocity = i < length ? 64 + static_cast<int>((s >> 8) % 64) : 0;
        step.duration = i < length ? 6 : 0;
        step.repeat = 0;
    }
    return pattern;
}

ArpDumpContents ArpPatternDump(int number, const ArpPattern& pattern) {
    ArpDumpContents dump;
    dump.header.number = number;
    dump.header.stepWidth = kArpStepValues;
    dump.header.stepCount = kArpSteps;
    dump.header.loopPoint = pattern.loopPoint;
    dump.header.name = pattern.name;
    // All 32 steps are sent, End steps included, so the dump always holds 128 step values.
    for (const ArpStep& step : pattern.steps) {
        dump.steps.insert(dump.steps.end(),
                          {step.keyOffset, step.velocity, step.duration, step.repeat});
    }
    dump.trailer = 0;
    return dump;
}

std::optional<ArpPattern> ArpPatternFromDump(const ArpDumpContents& dump) {
    if (dump.header.stepWidth != kArpStepValues || dump.header.stepCount < 0) {
        return std::nullopt;
    }
    ArpPattern pattern;
    pattern.name = dump.header.name;
    // A received loop point outside 0 to 31 is moved to the nearest end.
    pattern.loopPoint = std::clamp(dump.header.loopPoint, 0, kArpSteps - 1);
    // For example, a stepCount of 40 fills all 32 steps. A stepCount of 8 leaves steps 8 to 31 at
    // {0, 100, 6, 0}.
    const std::size_t steps =
        std::min<std::size_t>(static_cast<std::size_t>(dump.header.stepCount), kArpSteps);
    for (std::size_t i = 0; i < steps; ++i) {
        const std::size_t at = i * kArpStepValues;
        pattern.steps[i] = {dump.steps[at], dump.steps[at + 1], dump.steps[at + 2],
                            dump.steps[at + 3]};
    }
    return pattern;
}

}  // namespace tonarch::emulator
