// The parameters a whole preset dump carries, section by section, in the order it carries them.
#include "module/transfers/PresetDumpLayout.h"

#include <array>

namespace tonarch {
namespace {

// A run of parameter numbers.
struct DumpNumberRun {
    // Both ends are inclusive.
    std::int32_t first;
    std::int32_t last;
};

// 915 to 970 gives 56 numbers; 1921 to 1992 below gives 72.
constexpr std::array<DumpNumberRun, 1> kDumpGeneralRuns = {{{915, 970}}};
constexpr std::array<DumpNumberRun, 1> kDumpArpRuns = {{{1025, 1043}}};
constexpr std::array<DumpNumberRun, 1> kDumpEffectsRuns = {{{1153, 1168}}};
constexpr std::array<DumpNumberRun, 1> kDumpLinkRuns = {{{1281, 1300}}};
constexpr std::array<DumpNumberRun, 1> kDumpLayerGeneralRuns = {{{1409, 1439}}};
constexpr std::array<DumpNumberRun, 1> kDumpLayerFilterRuns = {{{1537, 1539}}};
constexpr std::array<DumpNumberRun, 1> kDumpLayerLfoRuns = {{{1665, 1674}}};
// The envelope section has a place for 1832, which no parameter has.
constexpr std::array<DumpNumberRun, 3> kDumpLayerEnvelopeRuns = {
    {{1793, 1831}, {kPresetDumpPlaceHolder, kPresetDumpPlaceHolder}, {1833, 1834}}};
constexpr std::array<DumpNumberRun, 1> kDumpLayerCordRuns = {{{1921, 1992}}};

// Walks the runs in order and stops once count numbers are collected. A count above the runs'
// total gives all of them; zero or a negative count gives none. Example: the envelope runs with
// count 40 give 1793 to 1831 and then the place holder 0.
template <std::size_t N>
std::vector<std::int32_t> DumpSectionNumbers(const std::array<DumpNumberRun, N>& runs, int count) {
    std::vector<std::int32_t> numbers;
    for (const DumpNumberRun& run : runs) {
        for (std::int32_t number = run.first; number <= run.last; ++number) {
            if (static_cast<int>(numbers.size()) >= count) {
                return numbers;
            }
            numbers.push_back(number);
        }
    }
    return numbers;
}

}  // namespace

// Sections come back in the order the dump carries them, each sized by its count from the header
// (indexed through PresetDumpCountAt).
std::vector<std::vector<std::int32_t>> PresetWideDumpSections(const PresetDumpCounts& counts) {
    return {DumpSectionNumbers(kDumpGeneralRuns, counts[PresetDumpCountAt::kGeneral]),
            DumpSectionNumbers(kDumpArpRuns, counts[PresetDumpCountAt::kArp]),
            DumpSectionNumbers(kDumpEffectsRuns, counts[PresetDumpCountAt::kEffects]),
            DumpSectionNumbers(kDumpLinkRuns, counts[PresetDumpCountAt::kLinks])};
}

// Called once per layer layout, not per layer: the same numbers serve each layer's sections.
std::vector<std::vector<std::int32_t>> LayerDumpSections(const PresetDumpCounts& counts) {
    return {DumpSectionNumbers(kDumpLayerGeneralRuns, counts[PresetDumpCountAt::kLayerGeneral]),
            DumpSectionNumbers(kDumpLayerFilterRuns, counts[PresetDumpCountAt::kLayerFilter]),
            DumpSectionNumbers(kDumpLayerLfoRuns, counts[PresetDumpCountAt::kLayerLfo]),
            DumpSectionNumbers(kDumpLayerEnvelopeRuns, counts[PresetDumpCountAt::kLayerEnvelope]),
            DumpSectionNumbers(kDumpLayerCordRuns, counts[PresetDumpCountAt::kLayerCords])};
}

}  // namespace tonarch
