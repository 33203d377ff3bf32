/*
 * Checks ProteusData, which holds one ParameterTable per catalogue group, an all-parameters table
 * and a set of selector records. FindParameter answers from the selectors and group tables, and on
 * a miss returns a dummy record and logs a warning. AllParameters stays empty until
 * FillAllParameters is called; its arp flag decides how many records it takes. The file also
 * checks RomIdCompanion, which gives the number of an object parameter's ROM id partner, and the
 * dependency sets that DependsOn tests to decide which controls follow a changed number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/ProteusData.h"
#include "catalogue/parameters/ParameterCatalogue.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "catalogue/parameters/RomIdCompanion.h"
#include "services/LogHub.h"

namespace tonarch {
namespace {

// Counts pending log lines that contain the text. The tests compare counts before and after a
// call, so lines left by earlier tests do not matter.
std::size_t CountLogLinesWith(const std::string& part) {
    std::size_t count = 0;
    for (const std::string& line : GetLogHub().PendingLines()) {
        // The comparison adds as 0 or 1.
        count += line.find(part) != std::string::npos;
    }
    return count;
}

TEST(ProteusData, GroupTablesHoldTheirCatalogueRecords) {
    ProteusData data;
    EXPECT_EQ(data.MasterParameters().Size(), 53u);
    EXPECT_EQ(data.MasterArpParameters().Size(), 21u);
    EXPECT_EQ(data.MultimodeParameters().Size(), 24u);
    EXPECT_EQ(data.BeatsParameters().Size(), 12u);
    EXPECT_EQ(data.ArpPatternParameters().Size(), 19u);
    EXPECT_EQ(data.PresetParameters().Size(), 105u);
    EXPECT_EQ(data.PresetArpParameters().Size(), 18u);
    EXPECT_EQ(data.LayerParameters().Size(), 156u);
    // The all-parameters table stays empty until FillAllParameters is called.
    EXPECT_TRUE(data.AllParameters().Empty());
    const Parameter* record = data.LayerParameters().Find(LAYER_FILT_FREQ);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "LAYER_FILT_FREQ");
    EXPECT_TRUE(record->readOnly);
}

TEST(ProteusData, FindParameterAnswersSelectorsThenGroupTables) {
    ProteusData data;
    // Addresses are compared: FindParameter returns a reference to the record in the group table
    // itself.
    EXPECT_EQ(&data.FindParameter(1538), data.LayerParameters().Find(1538));
    EXPECT_EQ(&data.FindParameter(660), data.MasterArpParameters().Find(660));
    EXPECT_EQ(&data.FindParameter(278), data.BeatsParameters().Find(278));
    EXPECT_EQ(&data.FindParameter(1), data.MasterParameters().Find(1));

    struct SelectorCase {
        std::int32_t number;
        const char* name;
        std::int32_t maximum;
    };
    // Selector records sit in no group table; each has its own name and maximum, while value,
    // minimum, default and ROM id are zero and the record is writable.
    const SelectorCase selectors[] = {
        {10002, "ANY_PARAMETER", 1},         {139, "MULTIMODE_BASIC_CHANNEL", 31},
        {897, "PRESET_SELECT", 511},         {898, "LAYER_SELECT", 3},
        {9015, "MULTIMODE_PRESET", 4095},    {9005, "BEAT_LAYER_SELECT", 23},
        {10000, "SETUP_RELOAD_NOTIFIER", 1},
    };
    for (const SelectorCase& selector : selectors) {
        SCOPED_TRACE(selector.name);
        Parameter& record = data.FindParameter(selector.number);
        EXPECT_EQ(record.name, selector.name);
        EXPECT_EQ(record.number, selector.number);
        EXPECT_EQ(record.maximum, selector.maximum);
        EXPECT_EQ(record.minimum, 0);
        EXPECT_EQ(record.value, 0);
        EXPECT_EQ(record.defaultValue, 0);
        EXPECT_EQ(record.romId, 0);
        EXPECT_FALSE(record.readOnly);
        // A repeated lookup returns the same selector object, so writes to it persist.
        EXPECT_EQ(&data.FindParameter(selector.number), &record);  // the one kept record
    }
}

TEST(ProteusData, UnknownNumberGivesTheDummyRecordAndAWarning) {
    ProteusData data;
    // The warning prints the number in hex: 12345 is 0x3039.
    const auto warning = [](const char* number) {
        return std::string("WARNING: Failed to find parameter ") + number +
               " in any parameter cache - please report this problem";
    };
    const std::size_t before = CountLogLinesWith(warning("0x3039"));
    Parameter& dummy = data.FindParameter(12345);
    EXPECT_EQ(CountLogLinesWith(warning("0x3039")), before + 1);
    // The channel select is named by a dependency set and kept in no table: looked up on every
    // connection by design, so it gets the dummy record without asking the user to report it.
    const std::size_t expectedBefore = CountLogLinesWith(warning("0x81"));
    // MULTIMODE_CHANNEL_SELECT (0x81, i.e. 129) also misses and gets the dummy record, but the
    // unchanged count shows no warning is logged for it.
    EXPECT_EQ(data.FindParameter(MULTIMODE_CHANNEL_SELECT).name, "DUMMY_PARAMETER");
    EXPECT_EQ(CountLogLinesWith(warning("0x81")), expectedBefore);
    EXPECT_EQ(dummy.name, "DUMMY_PARAMETER");
    EXPECT_EQ(dummy.number, 0);
    EXPECT_EQ(dummy.value, 0);
    EXPECT_FALSE(dummy.readOnly);

    // A caller that writes into the dummy does not change what the next miss returns.
    dummy.ChangeValue(42);
    dummy.text = "stale";
    const Parameter& next = data.FindParameter(12345);
    EXPECT_EQ(next.value, 0);
    EXPECT_EQ(next.previousValue, 0);
    EXPECT_EQ(next.text, "");
    EXPECT_EQ(next.number, 0);
}

TEST(ProteusData, AllParametersFollowTheArpCapability) {
    ProteusData withoutArp;
    withoutArp.FillAllParameters(false);
    // 338 is 408 less 70, the exact sum of the master arp, arp pattern, preset arp and beats group
    // sizes (21+19+18+12).
    EXPECT_EQ(withoutArp.AllParameters().Size(), 341u);  // 338 definitions and 3 selectors
    for (const std::int32_t number : {139, 897, 898, 1, 131, 1409, 1153}) {
        EXPECT_TRUE(withoutArp.AllParameters().Contains(number)) << number;
    }
    for (const std::int32_t number : {641, 769, 160, 1025, 9015, 9005, 10000, 10002}) {
        EXPECT_FALSE(withoutArp.AllParameters().Contains(number)) << number;
    }
    // The selector in the table is a copy with the selector's range, not the selector itself.
    EXPECT_NE(withoutArp.AllParameters().Find(PRESET_SELECT),
              &withoutArp.FindParameter(PRESET_SELECT));
    EXPECT_EQ(withoutArp.AllParameters().Find(PRESET_SELECT)->maximum, 511);

    ProteusData withArp;
    withArp.FillAllParameters(true);
    // 411 is all 408 definitions plus three selectors.
    EXPECT_EQ(withArp.AllParameters().Size(), 411u);
    for (const std::int32_t number : {641, 769, 160, 278, 1025, 1043}) {
        EXPECT_TRUE(withArp.AllParameters().Contains(number)) << number;
    }
}

TEST(ProteusData, FillingAgainLeavesLearntRecordsAsTheyWere) {
    ProteusData data;
    data.FillAllParameters(true);
    Parameter& volume = *data.AllParameters().Find(LAYER_VOLUME);
    volume.value = 90;
    volume.minimum = -96;
    volume.maximum = 10;
    volume.readOnly = false;
    // Refilling adds nothing and leaves the existing record in place, so the reference taken
    // before still points at it with its learnt values.
    data.FillAllParameters(true);
    EXPECT_EQ(data.AllParameters().Size(), 411u);
    EXPECT_EQ(volume.value, 90);
    EXPECT_EQ(volume.minimum, -96);
    EXPECT_EQ(volume.maximum, 10);
    EXPECT_FALSE(volume.readOnly);
}

// Numbers without a companion give -1 and "UNKNOWN_COMMAND"; this includes 660, which is itself a
// companion.
TEST(RomIdCompanion, NamesTheCompanionOfEachObjectParameter) {
    struct CompanionCase {
        std::int32_t parameter;
        std::int32_t companion;
        const char* name;
    };
    const CompanionCase cases[] = {
        {278, 277, "MASTER_BEATS_RIFF_ROM_ID"}, {643, 660, "MASTER_ARP_PATTERN_ROM_ID"},
        {928, 929, "PRESET_RIFF_ROM_ID"},       {1027, 1042, "PRESET_ARP_PATTERN_ROM_ID"},
        {1281, 1299, "LINK_1_PRESET_ROM_ID"},   {1290, 1300, "LINK_2_PRESET_ROM_ID"},
        {1409, 1439, "LAYER_INST_ROM_ID"},      {1410, -1, "UNKNOWN_COMMAND"},
        {660, -1, "UNKNOWN_COMMAND"},           {0, -1, "UNKNOWN_COMMAND"},
    };
    ProteusData data;
    for (const CompanionCase& test : cases) {
        SCOPED_TRACE(test.parameter);
        Parameter record;
        record.number = test.parameter;
        std::string_view name;
        // The name out-argument is optional; the call without it must return the same number.
        EXPECT_EQ(RomIdCompanion(record, &name), test.companion);
        EXPECT_EQ(name, test.name);
        EXPECT_EQ(RomIdCompanion(record), test.companion);
    }
    // Only one companion is also a catalogue parameter.
    EXPECT_EQ(data.FindParameter(660).name, "MASTER_ARP_PATTERN_ROM_ID");
    EXPECT_FALSE(data.AllParameters().Contains(1439));
}

TEST(ProteusData, DependencySetsBuildOnEachOther) {
    ProteusData data;
    using Set = DependencySet;
    // Each set extends an earlier one. Multimode adds 139 and 129 to master's {10000}, and preset
    // adds 897, 9015, 9004 and 9003. Audition, layer and arp each add one number to the preset
    // set; filter adds 1537 to layer, and arp step adds 770 to arp. The beat and tuning sets stand
    // apart.
    EXPECT_EQ(data.MasterDependencies(), (Set{10000}));
    EXPECT_EQ(data.MultimodeDependencies(), (Set{10000, 139, 129}));
    EXPECT_EQ(data.PresetDependencies(), (Set{10000, 139, 129, 897, 9015, 9004, 9003}));
    EXPECT_EQ(data.AuditionDependencies(), (Set{10000, 139, 129, 897, 9015, 9004, 9003, 9017}));
    EXPECT_EQ(data.LayerDependencies(), (Set{10000, 139, 129, 897, 9015, 9004, 9003, 898}));
    EXPECT_EQ(data.FilterDependencies(), (Set{10000, 139, 129, 897, 9015, 9004, 9003, 898, 1537}));
    EXPECT_EQ(data.ArpDependencies(), (Set{10000, 139, 129, 897, 9015, 9004, 9003, 769}));
    EXPECT_EQ(data.ArpStepDependencies(), (Set{10000, 139, 129, 897, 9015, 9004, 9003, 769, 770}));
    EXPECT_EQ(data.BeatDependencies(), (Set{10000, 9005, 9029}));
    EXPECT_EQ(data.TuningDependencies(), (Set{923}));
}

TEST(ProteusData, ChangeRedrawsTheControlsWhoseSetHoldsIt) {
    ProteusData data;
    // The filter frequency control follows the filter type; the layer volume control does not.
    EXPECT_TRUE(DependsOn(data.FilterDependencies(), LAYER_FILT_TYPE));
    EXPECT_FALSE(DependsOn(data.LayerDependencies(), LAYER_FILT_TYPE));
    // 10001 concerns every control that has a set.
    EXPECT_TRUE(DependsOn(data.TuningDependencies(), 10001));
    EXPECT_TRUE(DependsOn(data.MasterDependencies(), 10001));
    EXPECT_FALSE(DependsOn(data.TuningDependencies(), 10000));
}

}  // namespace
}  // namespace tonarch
