/*
 * Checks Parameter, the record for one module parameter: value, range, default, ROM id and text,
 * each with a previous copy kept for undo. It also checks ParameterTable, which keeps records
 * keyed by number in ascending order. A table is filled from catalogue definitions, where a
 * repeated number keeps its first record and a refill leaves records already present untouched. It
 * is updated through PutParameter, which copies only the changing fields into a record already
 * present and stores the whole record when the number is new.
 */
#include <gtest/gtest.h>

#include <array>

#include "catalogue/parameters/Parameter.h"
#include "catalogue/parameters/ParameterTable.h"

namespace tonarch {
namespace {

TEST(Parameter, CatalogueRecordStartsEmptyAndReadOnly) {
    // A record made from a definition carries only name and number, with zeroed value and range,
    // and is read-only; a default-constructed record is not.
    const Parameter record(ParameterDefinition{"LAYER_FILT_FREQ", 1538});
    EXPECT_EQ(record.name, "LAYER_FILT_FREQ");
    EXPECT_EQ(record.number, 1538);
    EXPECT_EQ(record.value, 0);
    EXPECT_EQ(record.maximum, 0);
    EXPECT_TRUE(record.readOnly);
    EXPECT_FALSE(Parameter().readOnly);
}

TEST(Parameter, ChangeKeepsThePreviousValueAndUndoSwapsThePairs) {
    Parameter record("LAYER_INSTRUMENT", 1409, 10, 0, 999, 0, false, 2);
    record.ChangeValue(20, 3);
    EXPECT_EQ(record.value, 20);
    EXPECT_EQ(record.romId, 3);
    EXPECT_EQ(record.previousValue, 10);
    EXPECT_EQ(record.previousRomId, 2);
    // Without a ROM argument the ROM id is kept, but previousRomId is still overwritten with it,
    // so both read 3 afterwards.
    record.ChangeValue(30);  // the ROM stays, but its previous follows
    EXPECT_EQ(record.romId, 3);
    EXPECT_EQ(record.previousRomId, 3);
    EXPECT_EQ(record.previousValue, 20);

    Parameter named("PRESET_NAME", 9999, 0, 0, 0, 0, false, 0);
    named.ChangeText("Warm Pad");
    named.ChangeText("Cold Pad");
    // Swapping exchanges current and previous, so the text returns to "Warm Pad" and "Cold Pad"
    // becomes the previous one.
    named.SwapWithPrevious();
    EXPECT_EQ(named.text, "Warm Pad");
    EXPECT_EQ(named.previousText, "Cold Pad");
}

TEST(ParameterTable, RepeatedNumberKeepsTheFirstRecord) {
    constexpr std::array<ParameterDefinition, 3> definitions = {{
        {"FIRST", 5},
        {"SECOND", 3},
        {"REPEATED", 5},
    }};
    ParameterTable table;
    // Definitions are added in list order; the second 5 is dropped because number 5 is already
    // present.
    table.AddDefinitions(definitions);
    ASSERT_EQ(table.Size(), 2u);
    EXPECT_EQ(table.Find(5)->name, "FIRST");
    EXPECT_EQ(table.begin()->first, 3);  // ascending number, not list order
    EXPECT_EQ(table.Find(4), nullptr);

    // Filling again leaves a learnt record as it was.
    Parameter& stored = *table.Find(5);
    stored.value = 7;
    stored.maximum = 127;
    stored.readOnly = false;
    // Refilling with the same definitions finds 5 present and leaves value, maximum and readOnly
    // as the learnt record had them.
    table.AddDefinitions(definitions);
    EXPECT_EQ(table.Find(5)->value, 7);
    EXPECT_EQ(table.Find(5)->maximum, 127);
    EXPECT_FALSE(table.Find(5)->readOnly);
}

TEST(ParameterTable, PutOfAPresentNumberCopiesOnlyTheValues) {
    ParameterTable table;
    table.PutParameter(Parameter("LAYER_VOLUME", 1410, 5, -96, 10, 0, false, 0));

    // The update differs from the stored record in every field, so the checks below show exactly
    // what is copied. Value, ROM id, texts and their previous copies are copied; name, range,
    // default and readOnly stay as stored.
    Parameter update("OTHER_NAME", 1410, 8, 0, 1, 1, true, 4);
    update.previousValue = 5;
    update.previousRomId = 1;
    update.text = "now";
    update.previousText = "before";
    Parameter& stored = table.PutParameter(update);
    // PutParameter returns the record held in the table, not the argument passed in.
    EXPECT_EQ(&stored, table.Find(1410));
    EXPECT_EQ(stored.value, 8);
    EXPECT_EQ(stored.previousValue, 5);
    EXPECT_EQ(stored.romId, 4);
    EXPECT_EQ(stored.previousRomId, 1);
    EXPECT_EQ(stored.text, "now");
    EXPECT_EQ(stored.previousText, "before");
    EXPECT_EQ(stored.name, "LAYER_VOLUME");
    EXPECT_EQ(stored.minimum, -96);
    EXPECT_EQ(stored.maximum, 10);
    EXPECT_EQ(stored.defaultValue, 0);
    EXPECT_FALSE(stored.readOnly);

    // An absent number takes the whole record.
    const Parameter& added =
        table.PutParameter(Parameter("PRESET_SELECT", 897, 0, -1, 511, -1, false, 0));
    EXPECT_EQ(added.minimum, -1);
    EXPECT_EQ(added.defaultValue, -1);
    EXPECT_EQ(table.Size(), 2u);
}

}  // namespace
}  // namespace tonarch
