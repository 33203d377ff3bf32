/*
 * Tests the value-name catalogue. ValueNameTables holds one stored table of value-to-name pairs
 * per ValueNameList member, and AllValueNameDefaults gives the built-in lists in that same order.
 * ProteusData formats values through these tables, either by format number or by list. The checks
 * cover each table's key and size, the few expected differences between related tables, how a
 * TraditionalNames option switches the wording of some tables at each call, ROM and module names
 * by id, and the empty table returned for numbers that name no list.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>

#include "catalogue/ProteusData.h"
#include "catalogue/display/ValueNameDefaults.h"
#include "catalogue/display/ValueNameTables.h"
#include "support/TraditionalNames.h"

namespace tonarch {
namespace {

using enum ValueNameList;

// Pins each list's stored key and entry count, so a table that gains or loses a name fails here
// with its key in the trace.
TEST(ValueNames, EveryTableHasItsKeyAndSize) {
    struct Case {
        ValueNameList list;
        const char* key;
        std::size_t size;
    };
    // Keys need not be unique: PRESET_ARP_SYNC_SECOND is stored under the same key as
    // PRESET_ARP_SYNC.
    const Case cases[] = {
        {MODULE_NAME, "MODULE_NAME", 23},
        {SIMM_NAME, "SIMM_NAME", 36},
        {FILTER_NAME, "FILTER_NAME", 51},
        {LAYER_NAME, "LAYER_NAME", 5},
        {PRESET_FXA_ALGORITHM, "PRESET_FXA_ALGORITHM", 45},
        {PRESET_FXB_ALGORITHM, "PRESET_FXB_ALGORITHM", 33},
        {MASTER_FXA_ALGORITHM, "MASTER_FXA_ALGORITHM", 44},
        {MASTER_FXB_ALGORITHM, "MASTER_FXB_ALGORITHM", 32},
        {PRESET_CORD_SOURCE, "PRESET_CORD_SOURCE", 31},
        {PRESET_CORD_DESTINATION, "PRESET_CORD_DESTINATION", 28},
        {LAYER_CORD_SOURCE, "LAYER_CORD_SOURCE", 78},
        {LAYER_CORD_SOURCE_TRAD, "LAYER_CORD_SOURCE_TRAD", 78},
        {LAYER_CORD_DESTINATION, "LAYER_CORD_DESTINATION", 69},
        {MULTIMODE_ARP_NAME, "MULTIMODE_ARP_NAME", 4},
        {MIX_OUTPUT, "MIX_OUTPUT", 5},
        {MASTER_TRANSPOSE_NAME, "MASTER_TRANSPOSE_NAME", 25},
        {MASTER_OUTPUT_FORMAT, "MASTER_OUTPUT_FORMAT", 2},
        {MASTER_MIDI_MODE, "MASTER_MIDI_MODE", 3},
        {MASTER_VELOCITY_CURVE, "MASTER_VELOCITY_CURVE", 14},
        {MASTER_ARP_PATTERN, "MASTER_ARP_PATTERN", 8},
        {MASTER_ARP_SONG_START, "MASTER_ARP_SONG_START", 4},
        {MASTER_ARP_STEP_KEY_OFFSET, "MASTER_ARP_STEP_KEY_OFFSET", 4},
        {BEAT_MODE, "BEAT_MODE", 4},
        {BEAT_LATCH, "BEAT_LATCH", 3},
        {BEAT_GROUP, "BEAT_GROUP", 5},
        {LAYER_SUBMIX, "LAYER_SUBMIX", 4},
        {LAYER_SOLO, "LAYER_SOLO", 9},
        {LAYER_GROUP, "LAYER_GROUP", 24},
        {LAYER_LFO_SHAPE, "LAYER_LFO_SHAPE", 17},
        {LAYER_LFO_RATE, "LAYER_LFO_RATE", 25},
        {LAYER_LFO_RATE_TRAD, "LAYER_LFO_RATE_TRAD", 25},
        {LAYER_ENVELOPE_MODE, "LAYER_ENVELOPE_MODE", 2},
        {LAYER_VOLUME_ENVELOPE_MODE, "LAYER_VOLUME_ENVELOPE_MODE", 3},
        {LAYER_LFO_SYNC, "LAYER_LFO_SYNC", 2},
        {LAYER_GLIDE_CURVE, "LAYER_GLIDE_CURVE", 9},
        {PRESET_TEMPO_OFFSET, "PRESET_TEMPO_OFFSET", 5},
        {PRESET_TUNING_NAME, "PRESET_TUNING_NAME", 24},
        {PRESET_ARP_SYNC, "PRESET_ARP_SYNC", 2},
        {PRESET_ARP_MODE, "PRESET_ARP_MODE", 8},
        {PRESET_ARP_NOTE, "PRESET_ARP_NOTE", 19},
        {PRESET_ARP_NOTE_TRAD, "PRESET_ARP_NOTE_TRAD", 19},
        {PRESET_ARP_SYNC_SECOND, "PRESET_ARP_SYNC", 2},
        {PRESET_ARP_DURATION, "PRESET_ARP_DURATION", 20},
        {PRESET_ARP_DURATION_TRAD, "PRESET_ARP_DURATION_TRAD", 20},
        {ARP_SPEED, "ARP_SPEED", 5},
        {ARP_XMIT_MIDI, "ARP_XMIT_MIDI", 4},
        {PRESET_ARP_SONG_STARTS, "PRESET_ARP_SONG_STARTS", 4},
        {PRESET_ARP_RECYCLE, "PRESET_ARP_RECYCLE", 3},
    };
    // A new ValueNameList member without a row in the cases stops the test here instead of going
    // unchecked.
    ASSERT_EQ(std::size(cases), kValueNameListCount);
    const ValueNameTables tables;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(tables.StoredTable(c.list).key, c.key);
        EXPECT_EQ(tables.StoredTable(c.list).names.size(), c.size);
    }
    // The built-in lists come in the order of the tables, each in ascending value.
    const auto defaults = AllValueNameDefaults();
    ASSERT_EQ(defaults.size(), kValueNameListCount);
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        SCOPED_TRACE(defaults[i].key);
        // The i-th default must belong to list i, so the defaults run in the enum's numeric order
        // starting at 0.
        EXPECT_EQ(defaults[i].list, static_cast<ValueNameList>(i));
        // Starting at 1 compares each entry with the one before it; the strict less-than also
        // rejects a value listed twice, and lists of zero or one entry make no comparison.
        for (std::size_t entry = 1; entry < defaults[i].entries.size(); ++entry) {
            EXPECT_LT(defaults[i].entries[entry - 1].value, defaults[i].entries[entry].value);
        }
    }
}

// The differences between tables that share most of their names.
std::map<std::int32_t, std::string> Differences(const ValueNameTable& base,
                                                const ValueNameTable& derived) {
    // Keyed by value, so the result compares equal to an expected map whatever order the names
    // were visited in.
    std::map<std::int32_t, std::string> differences;
    for (const auto& [value, name] : derived.names) {
        // A value that only derived has counts as a difference whenever base's NameOf does not
        // give that same name for it.
        if (base.NameOf(value) != name) {
            differences.emplace(value, name);
        }
    }
    // The second pass catches values that derived dropped; they are recorded as "(missing)" rather
    // than with a name.
    for (const auto& [value, name] : base.names) {
        if (derived.names.count(value) == 0) {
            differences.emplace(value, "(missing)");
        }
    }
    return differences;
}

TEST(ValueNames, DerivedTablesDifferOnlyWhereTheyShould) {
    const ValueNameTables tables;
    // The master FXA table is the preset FXA table without value 0 and with every other name
    // unchanged.
    EXPECT_EQ(Differences(tables.StoredTable(PRESET_FXA_ALGORITHM),
                          tables.StoredTable(MASTER_FXA_ALGORITHM)),
              (std::map<std::int32_t, std::string>{{0, "(missing)"}}));
    // The master FXB table also drops value 0, and it renames value 30.
    EXPECT_EQ(Differences(tables.StoredTable(PRESET_FXB_ALGORITHM),
                          tables.StoredTable(MASTER_FXB_ALGORITHM)),
              (std::map<std::int32_t, std::string>{{0, "(missing)"}, {30, "Pan DistortedFlange"}}));
    // The traditional cord sources differ from the modern ones only at values 144 to 151, the
    // clock entries, which take traditional note names.
    EXPECT_EQ(Differences(tables.StoredTable(LAYER_CORD_SOURCE),
                          tables.StoredTable(LAYER_CORD_SOURCE_TRAD)),
              (std::map<std::int32_t, std::string>{{144, "Clock Breve"},
                                                   {145, "Clock SemiBreve"},
                                                   {146, "Clock Minim"},
                                                   {147, "Clock Crotchet"},
                                                   {148, "Clock Quaver"},
                                                   {149, "Clock SemiQuaver"},
                                                   {150, "Clock Quad Breve"},
                                                   {151, "Clock Double Breve"}}));
}

// The same ProteusData answers differently after each Set. The rounds run false, true, then false
// again, so a wording that sticks after switching back fails. Formatting by format number and
// looking up by list must give the same name.
TEST(ValueNames, TraditionalWordingFollowsTheOptionAtEveryCall) {
    struct Case {
        int format;
        ValueNameList list;
        std::int32_t value;
        const char* modern;
        const char* traditional;
    };
    // Each row pairs a format number with the list whose value it formats; rows with no note word,
    // such as "Off" and the key range, have one wording either way.
    const Case cases[] = {
        {45, LAYER_CORD_SOURCE, 147, "Clock Quarter", "Clock Crotchet"},
        {45, LAYER_CORD_SOURCE, 8, "Key   0..127", "Key   0..127"},
        {63, LAYER_LFO_RATE, -10, "Quarter", "Crotchet"},
        {63, LAYER_LFO_RATE, -5, "8th Tripet", "Quaver Tripet"},
        {72, PRESET_ARP_NOTE, 10, "Quarter", "Crotchet"},
        {74, PRESET_ARP_DURATION, 19, "Double Whole", "Breve"},
        {74, PRESET_ARP_DURATION, 0, "Off", "Off"},
        // The other tables have one wording.
        {37, FILTER_NAME, 0, "Classic 4 LPF", "Classic 4 LPF"},
    };
    const ProteusData data;
    // The option is made after the data and changed between rounds, so the data must read it when
    // each name is asked for, not when the data was built.
    TraditionalNames option(false);
    for (const bool traditional : {false, true, false}) {
        option.Set(traditional);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "format " << c.format << ", value " << c.value
                                            << (traditional ? ", traditional" : ""));
            const char* expected = traditional ? c.traditional : c.modern;
            EXPECT_EQ(data.FormatValue(c.format, c.value), expected);
            EXPECT_EQ(data.ValueNames(c.list).NameOf(c.value), expected);
        }
    }
}

// Both lookups give the empty string for an id with no entry: RomName at 1 and at the negative id
// -1, MemberName at 0 and 25.
TEST(ValueNames, RomAndModuleNames) {
    const ProteusData data;
    EXPECT_EQ(data.RomName(0), "User");
    EXPECT_EQ(data.RomName(3), "Audity");
    EXPECT_EQ(data.RomName(107), "Flash 2");
    EXPECT_EQ(data.RomName(1), "");
    EXPECT_EQ(data.RomName(-1), "");
    EXPECT_EQ(data.MemberName(3), "Proteus 2000");
    EXPECT_EQ(data.MemberName(24), "PX-7");
    EXPECT_EQ(data.MemberName(0), "");
    EXPECT_EQ(data.MemberName(25), "");
}

// List numbers one past the count, negative or far too large give an empty table or name from
// StoredTable, Table and Name alike, rather than failing.
TEST(ValueNames, ANumberThatIsNoListHasAnEmptyTable) {
    const ValueNameTables tables;
    EXPECT_TRUE(tables.StoredTable(static_cast<ValueNameList>(kValueNameListCount)).names.empty());
    EXPECT_TRUE(tables.Table(static_cast<ValueNameList>(-1)).names.empty());
    EXPECT_EQ(tables.Name(static_cast<ValueNameList>(1000), 0), "");
}

}  // namespace
}  // namespace tonarch
