/*
 * Checks the parameter tables against the editor's catalogue. The arp profile must define every
 * number in the catalogue runs, plus the companions and selectors, each with minimum ≤ default ≤
 * maximum. The shared spec table must give catalogue names and leave the gaps between runs
 * undefined. The rack profile must lack the arp and extra-controller numbers and give parameter
 * 139 a smaller maximum.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "emulator/model/ModuleProfile.h"
#include "emulator/model/ParameterTable.h"

namespace tonarch::emulator {
namespace {

// The editor's catalogue: every number it may send, as runs of first and last.
const std::vector<std::pair<int, int>> kCatalogue = {
    {1, 1},       {257, 260},   {264, 269},   {385, 386},   {388, 388},   {391, 409},
    {411, 414},   {513, 528},   {641, 661},   {131, 135},   {137, 137},   {140, 157},
    {160, 161},   {164, 166},   {271, 276},   {278, 278},   {769, 787},   {899, 928},
    {930, 970},   {1281, 1298}, {1153, 1168}, {1025, 1041}, {1043, 1043}, {1409, 1438},
    {1537, 1539}, {1665, 1674}, {1793, 1831}, {1833, 1834}, {1921, 1992}};
// The ROM id companions and selectors the editor sends besides the catalogue.
const std::vector<int> kCompanionsAndSelectors = {277, 929, 1042, 1299, 1300, 1439,
                                                  129, 139, 897,  898,  138};

TEST(ParameterTableTest, TheFullModuleHasEveryCatalogueParameterWithASaneRange) {
    const ModuleProfile profile = ArpModuleProfile();
    int count = 0;
    for (const auto& [first, last] : kCatalogue) {
        // count rises with each number, so it sums the inclusive run lengths: {257, 260} adds 4,
        // {1921, 1992} adds 72, and all runs together give 408.
        for (int number = first; number <= last; ++number, ++count) {
            const auto spec = profile.Parameter(number);
            // ASSERT ends the test at the first missing number, so spec is never dereferenced
            // empty below.
            ASSERT_TRUE(spec.has_value()) << number;
            EXPECT_LE(spec->minimum, spec->defaultValue) << spec->name;
            EXPECT_LE(spec->defaultValue, spec->maximum) << spec->name;
        }
    }
    // Guards the catalogue itself: a run typed wrong changes this total.
    EXPECT_EQ(count, 408);
    for (const int number : kCompanionsAndSelectors) {
        EXPECT_TRUE(profile.Parameter(number).has_value()) << number;
    }
}

TEST(ParameterTableTest, NamesFollowTheCatalogue) {
    const struct {
        int number;
        const char* name;
    } cases[] = {{1, "LCD_VIEW_ANGLE"},
                 {411, "MASTER_MIDI_M_CONTROL"},
                 {660, "MASTER_ARP_PATTERN_ROM_ID"},
                 {783, "ARP_PATTERN_LOOP_POINT"},
                 {933, "PRESET_CORD_0_AMOUNT"},
                 {1043, "PRESET_ARP_POSTDELAY"},
                 {1290, "LINK_2_PRESET"},
                 {1538, "LAYER_FILT_FREQ"},
                 {1820, "LAYER_AENV_ATK1_RATE"},
                 {1992, "LAYER_CORD23_AMT"}};
    for (const auto& c : cases) {
        // Looks the number up in the shared table directly, without a profile; nullptr means no
        // such parameter.
        const ParameterSpec* spec = FindParameterSpec(c.number);
        ASSERT_NE(spec, nullptr) << c.number;
        EXPECT_EQ(spec->name, c.name);
    }
    // 410 and 1832 fall in the gaps between the runs {391, 409} and {411, 414}, and between {1793,
    // 1831} and {1833, 1834}.
    EXPECT_EQ(FindParameterSpec(410), nullptr);
    EXPECT_EQ(FindParameterSpec(1832), nullptr);
}

TEST(ParameterTableTest, TheRackModuleLacksArpsAndTheExtraControllers) {
    const ModuleProfile rack = RackModuleProfile();
    // Each number comes from a catalogue run that the arp profile has, so its absence here is
    // specific to the rack profile.
    for (const int number : {641, 661, 769, 160, 164, 271, 278, 1025, 411, 414, 967, 970}) {
        EXPECT_FALSE(rack.Parameter(number).has_value()) << number;
    }
    // Same parameter, different range per profile; the dereference requires both profiles to
    // define 139.
    EXPECT_EQ(rack.Parameter(139)->maximum, 15);
    EXPECT_EQ(ArpModuleProfile().Parameter(139)->maximum, 31);
}

}  // namespace
}  // namespace tonarch::emulator
