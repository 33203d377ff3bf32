#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "music/TuningDump.h"

namespace tonarch {
namespace {

TEST(TuningDumps, BuiltDumpCarriesNameKeysAndTrueChecksumAndReadsBack) {
    TuningSet set;
    set.name = "Werckmeister";
    set.tunings[60] = {60, 64 * 128 + 5};
    set.tunings[127] = {127, 16383};  // would be 7F 7F 7F: "no change"
    const auto dump = BuildTuningDump(0x10, 3, set);
    ASSERT_EQ(dump.size(), kTuningDumpSize);
    EXPECT_TRUE(IsTuningDump(dump));
    EXPECT_EQ((std::vector<std::uint8_t>(dump.begin(), dump.begin() + 6)),
              (std::vector<std::uint8_t>{0xF0, 0x7E, 0x10, 0x08, 0x01, 0x03}));
    EXPECT_EQ(dump[6], 'W');
    EXPECT_EQ(dump[21], ' ');
    EXPECT_EQ(dump[22 + 3 * 60], 60);
    EXPECT_EQ(dump[23 + 3 * 60], 64);
    EXPECT_EQ(dump[24 + 3 * 60], 5);
    EXPECT_EQ(dump[22 + 3 * 127], 127);
    EXPECT_EQ(dump[23 + 3 * 127], 127);
    EXPECT_EQ(dump[24 + 3 * 127], 126);
    std::uint8_t checksum = 0;
    for (std::size_t i = 1; i < 406; ++i) {
        checksum ^= dump[i];
    }
    EXPECT_EQ(dump[406], checksum & 0x7F);
    EXPECT_EQ(dump[407], 0xF7);

    EXPECT_EQ(TuningDumpProgram(dump), 3);
    const auto back = ReadTuningDump(dump);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "Werckmeister");
    EXPECT_EQ(back->tunings[60], set.tunings[60]);
    EXPECT_EQ(back->tunings[127], (Tuning{127, 16382}));
    EXPECT_EQ(back->tunings[0], (Tuning{0, 0}));
}

TEST(TuningDumps, OnlyWholeDumpsAreRead) {
    const auto good = BuildTuningDump(0, 0, TuningSet{});
    std::vector<std::vector<std::uint8_t>> bad;
    bad.emplace_back(good.begin(), good.end() - 1);  // cut short
    auto longer = good;
    longer.insert(longer.end() - 1, 0);
    bad.push_back(longer);
    for (const std::size_t at : {0u, 1u, 3u, 4u, 407u}) {
        auto changed = good;
        changed[at] ^= 0x01;
        bad.push_back(changed);
    }
    auto highByte = good;
    highByte[100] = 0x80;  // a data byte with its top bit set
    bad.push_back(highByte);
    for (const auto& message : bad) {
        EXPECT_FALSE(IsTuningDump(message));
        EXPECT_FALSE(ReadTuningDump(message));
        EXPECT_FALSE(TuningDumpProgram(message));
    }
}

TEST(TuningBytesLimits, EachByteWithinRangeAndNeverNoChange) {
    EXPECT_EQ(LimitTuningBytes({127, 127, 127}), (TuningBytes{127, 127, 126}));
    EXPECT_EQ(LimitTuningBytes({127, 126, 127}), (TuningBytes{127, 126, 127}));
    EXPECT_EQ(LimitTuningBytes({200, -3, 128}), (TuningBytes{127, 0, 127}));
    EXPECT_EQ(LimitTuningBytes({-1, 5, -7}), (TuningBytes{0, 5, 0}));
}

}  // namespace
}  // namespace tonarch
