#include "music/ScaleTuning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "music/KeyNames.h"

namespace tonarch {
namespace {

constexpr double kCentsPerSemitone = 100.0;
constexpr double kReferencePitchHz = 440.0;
constexpr double kReferencePitchKey = 69.0;
constexpr double kHighestByteValue = 127.0;

// The degree of each key of an octave, C to B, for scales of 1 to 12 pitches.
constexpr int kDegrees[kMostScalePitchesPerOctave][kKeysPerOctave] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},    // 1
    {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1},    // 2
    {0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2},    // 3
    {0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 3, 3},    // 4
    {0, 0, 1, 1, 1, 2, 2, 3, 3, 4, 4, 4},    // 5
    {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 5},    // 6
    {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6},    // 7
    {0, 0, 1, 1, 2, 3, 4, 5, 5, 6, 6, 7},    // 8
    {0, 0, 1, 1, 2, 3, 4, 5, 5, 6, 7, 8},    // 9
    {0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9},    // 10: D and Eb share the first pitch
    {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},   // 11
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},  // 12
};

// The cents of a degree of the scale, counting whole periods (the last pitch) below and above.
double DegreeCents(const ScalaScale& scale, std::int64_t degree) {
    const auto count = static_cast<std::int64_t>(scale.pitches.size());
    const std::int64_t periods = degree >= 0 ? degree / count : -((-degree + count - 1) / count);
    const std::int64_t step = degree - periods * count;
    const double period = scale.pitches.back();
    return static_cast<double>(periods) * period +
           (step == 0 ? 0.0 : scale.pitches[static_cast<std::size_t>(step - 1)]);
}

std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The degree a key plays, or nothing.
std::optional<std::int64_t> MappedDegree(const ScalaScale& scale, const KeyboardMapping& mapping,
                                         int key) {
    const std::int64_t offset = key - mapping.middleKey;
    if (mapping.size == 0) {
        return offset;
    }
    const std::int64_t size = mapping.size;
    const std::int64_t periods = FloorDivide(offset, size);
    const auto place = static_cast<std::size_t>(offset - periods * size);
    if (place >= mapping.entries.size()) {
        return std::nullopt;
    }
    const auto& entry = mapping.entries[place];
    if (!entry) {
        return std::nullopt;
    }
    const std::int64_t octaveDegree = mapping.octaveDegree == 0
                                          ? static_cast<std::int64_t>(scale.pitches.size())
                                          : mapping.octaveDegree;
    return periods * octaveDegree + *entry;
}

// A pitch in semitones (60.5 is a quarter tone above key 60) as the nearest bytes.
TuningBytes NearestBytes(double semitones) {
    const double clamped = std::clamp(semitones, 0.0, kHighestByteValue + 1.0);
    double base = std::floor(clamped);
    double units = std::round((clamped - base) * kFractionUnits);
    if (units >= kFractionUnits) {
        base += 1.0;
        units = 0.0;
    }
    if (base > kHighestByteValue) {
        return LimitTuningBytes({127, 127, 127});
    }
    const auto fraction = static_cast<int>(units);
    return LimitTuningBytes({static_cast<int>(base), fraction / 128, fraction % 128});
}

}  // namespace

int ScaleDegree(int pitchCount, int keyInOctave) {
    const int row = std::clamp(pitchCount, 1, kMostScalePitchesPerOctave) - 1;
    return kDegrees[row][std::clamp(keyInOctave, 0, kKeysPerOctave - 1)];
}

std::array<TuningBytes, kTuningKeyCount> ScaleTuningBytes(const ScalaScale& scale) {
    std::array<TuningBytes, kTuningKeyCount> keys{};
    const int count = static_cast<int>(scale.pitches.size());
    for (int key = 0; key < kTuningKeyCount; ++key) {
        const int degree = ScaleDegree(count, key % kKeysPerOctave);
        const double cents =
            degree == 0 ? 0.0 : scale.pitches[static_cast<std::size_t>(degree - 1)];
        // Whole semitones below the pitch (below, also for a pitch under the unison), then the
        // rest in units, each truncated as the module's own arithmetic does.
        const double semitones = std::floor(cents / kCentsPerSemitone);
        const double base = kKeysPerOctave * (key / kKeysPerOctave) + semitones;
        const double units =
            std::trunc(std::trunc((cents - kCentsPerSemitone * semitones) * kFractionUnits) /
                       kCentsPerSemitone);
        const double fraction = std::clamp(units, 0.0, kFractionUnits - 1.0);
        const auto whole = static_cast<int>(fraction);
        keys[static_cast<std::size_t>(key)] = LimitTuningBytes(
            {static_cast<int>(std::clamp(base, 0.0, kHighestByteValue)), whole / 128, whole % 128});
    }
    return keys;
}

std::optional<MappedTuning> MappedScaleTuningBytes(const ScalaScale& scale,
                                                   const KeyboardMapping& mapping,
                                                   std::string_view* problem) {
    const auto refuse = [problem](std::string_view why) -> std::optional<MappedTuning> {
        if (problem != nullptr) {
            *problem = why;
        }
        return std::nullopt;
    };
    const auto referenceDegree = MappedDegree(scale, mapping, mapping.referenceKey);
    if (!referenceDegree || scale.pitches.empty()) {
        return refuse(kUnmappedReferenceKey);
    }
    const double referenceSemitones =
        kReferencePitchKey +
        kKeysPerOctave * std::log2(mapping.referenceFrequency / kReferencePitchHz);
    const double referenceCents = DegreeCents(scale, *referenceDegree);
    MappedTuning keys{};
    for (int key = mapping.firstKey; key <= mapping.lastKey && key < kTuningKeyCount; ++key) {
        const auto degree = MappedDegree(scale, mapping, key);
        if (!degree) {
            continue;
        }
        const double semitones =
            referenceSemitones + (DegreeCents(scale, *degree) - referenceCents) / kCentsPerSemitone;
        // Whole periods of an enormous period overflow to infinity, and infinity less infinity
        // is no number: such a scale tunes nothing rather than something undefined.
        if (!std::isfinite(semitones)) {
            return refuse(kPitchesOutOfReach);
        }
        keys[static_cast<std::size_t>(key)] = NearestBytes(semitones);
    }
    return keys;
}

}  // namespace tonarch
