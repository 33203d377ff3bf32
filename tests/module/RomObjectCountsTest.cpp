#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "catalogue/SimmData.h"
#include "module/names/RomObjectCounts.h"
#include "support/ScopedSettingsFile.h"

namespace tonarch {
namespace {

constexpr std::int32_t kCountedRom = 9;

// The search finds every count a ROM can hold, from empty to full, for the kinds that start
// from 1000 slots and for arps, which start from 600.
TEST(RomObjectCountsTest, TheProbeFindsEveryCountUpToTheLastSlot) {
    struct Case {
        int kind;
        std::int32_t total;
        std::int32_t expected;
    };
    for (const Case c :
         {Case{kObjectPreset, 0, 0}, Case{kObjectPreset, 1, 1}, Case{kObjectPreset, 2, 2},
          Case{kObjectPreset, 127, 127}, Case{kObjectPreset, 128, 128},
          Case{kObjectPreset, 500, 500}, Case{kObjectPreset, 999, 999},
          Case{kObjectPreset, 1000, 1000}, Case{kObjectPreset, 5000, 1001}, Case{kObjectArp, 1, 1},
          Case{kObjectArp, 300, 300}, Case{kObjectArp, 600, 600}, Case{kObjectRiff, 256, 256}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.total << " objects");
        ScopedSettingsFile settings;
        RomObjectCounts counts;
        std::set<std::int32_t> asked;
        const auto probe = [&](std::int32_t index) {
            asked.insert(index);
            return index < c.total;
        };
        EXPECT_EQ(counts.Count(c.kind, kCountedRom, probe), c.expected);
        // Never a slot past the first search point.
        EXPECT_LE(*asked.rbegin(), c.kind == kObjectArp ? 600 : 1000);
    }
}

TEST(RomObjectCountsTest, ALearntCountIsRememberedAndAnInterruptedOneIsNot) {
    ScopedSettingsFile settings;
    RomObjectCounts counts;
    int probes = 0;
    const auto eighty = [&](std::int32_t index) {
        ++probes;
        return index < 80;
    };
    EXPECT_EQ(counts.Count(kObjectInstrument, kCountedRom, eighty), 80);
    const int first = probes;
    EXPECT_GT(first, 0);
    EXPECT_EQ(counts.Count(kObjectInstrument, kCountedRom, eighty), 80);
    EXPECT_EQ(probes, first);

    // A module that stops answering mid-way: the count it ends with is not kept.
    const auto silent = [&](std::int32_t index) {
        if (index > 0) {
            counts.MarkProbeInterrupted();
            return false;
        }
        return true;
    };
    EXPECT_EQ(counts.Count(kObjectDemo, kCountedRom, silent), 1);
    probes = 0;
    const auto four = [&](std::int32_t index) {
        ++probes;
        return index < 4;
    };
    EXPECT_EQ(counts.Count(kObjectDemo, kCountedRom, four), 4);
    EXPECT_GT(probes, 0);
}

TEST(RomObjectCountsTest, TheUserBanksSetupsAreFixedAndNeverProbed) {
    ScopedSettingsFile settings;
    RomObjectCounts counts;
    const auto never = [](std::int32_t) {
        ADD_FAILURE() << "probed";
        return false;
    };
    EXPECT_EQ(counts.Count(kObjectSetup, 0, never), 64);
    EXPECT_EQ(counts.Count(kObjectSetup, kCountedRom, never), 0);
}

// The arpeggiator members hold 100 user arps, but not every module of the family does: the user
// bank's arps are counted from what the module answers, a full bank with one request, and the
// count is remembered.
TEST(RomObjectCountsTest, TheUserBanksArpsAreWhatTheModuleHolds) {
    struct Case {
        std::int32_t held;
        std::int32_t expected;
    };
    for (const Case c : {Case{100, 100}, Case{2, 2}, Case{1, 1}, Case{0, 0}, Case{37, 37},
                         Case{99, 99}, Case{600, 100}}) {
        SCOPED_TRACE(c.held);
        ScopedSettingsFile settings;
        RomObjectCounts counts;
        std::set<std::int32_t> asked;
        int probes = 0;
        const auto probe = [&](std::int32_t index) {
            asked.insert(index);
            ++probes;
            return index < c.held;
        };
        EXPECT_EQ(counts.Count(kObjectArp, 0, probe), c.expected);
        // Asked of the module, and never past the user bank's last slot.
        ASSERT_FALSE(asked.empty());
        EXPECT_LE(*asked.rbegin(), 99);
        if (c.held >= 100) {
            EXPECT_EQ(probes, 1);
        }
        probes = 0;
        EXPECT_EQ(counts.Count(kObjectArp, 0, probe), c.expected);
        EXPECT_EQ(probes, 0);
    }
}

}  // namespace
}  // namespace tonarch
