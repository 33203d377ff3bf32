/*
 * Maps the setup editor's grid of seven columns by eight rows onto record numbers, module
 * parameter numbers and the window's item numbers. Each column's records run consecutively from
 * its firstRecord, so a cell's record is that number plus the row, and SetupCellOf reverses this
 * by scanning the columns. The two tables are function-local statics, built on their first call
 * and handed out by reference.
 */
#include "windows/setupeditor/SetupRows.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/WindowCommands.h"

namespace tonarch {

// The entries are listed in SetupColumn's order, which SetupColumnOf relies on when it indexes by
// the enum's value; the last three numbers of each entry are the record's starting value, minimum
// and maximum.
const std::array<SetupColumnInfo, kSetupColumns>& SetupColumns() {
    // A preset is an object: its record's range says nothing, the selector picks it.
    static const std::array<SetupColumnInfo, kSetupColumns> columns{{
        {SetupColumn::kVolume, CommandNumber(WindowCommand::kFirstSetupVolume), MULTIMODE_VOLUME,
         127, 0, 127},
        {SetupColumn::kPan, CommandNumber(WindowCommand::kFirstSetupPan), MULTIMODE_PAN, 64, 0,
         127},
        {SetupColumn::kPreset, CommandNumber(WindowCommand::kFirstSetupPreset), MULTIMODE_PRESET, 0,
         -1, 0},
        {SetupColumn::kMixOutput, CommandNumber(WindowCommand::kFirstSetupMixOutput),
         MULTIMODE_MIX_OUTPUT, -1, -1, 3},
        {SetupColumn::kChannelEnable, CommandNumber(WindowCommand::kFirstSetupChannelEnable),
         MULTIMODE_CHANNEL_ENABLE, 1, 0, 1},
        {SetupColumn::kProgramChange, CommandNumber(WindowCommand::kFirstSetupProgramChange),
         MULTIMODE_RECV_PROG_CHANGE, 1, 0, 1},
        {SetupColumn::kArp, CommandNumber(WindowCommand::kFirstSetupArp), MULTIMODE_ARP, 0, -2, 1},
    }};
    return columns;
}

const SetupColumnInfo& SetupColumnOf(SetupColumn column) {
    // An enum value casts straight to its entry's index, so kPan (1) picks the pan entry.
    return SetupColumns()[static_cast<std::size_t>(column)];
}

std::int32_t SetupRecordNumber(SetupColumn column, std::size_t row) {
    // Row 3 of the pan column gives the pan command's number plus 3.
    return SetupColumnOf(column).firstRecord + static_cast<std::int32_t>(row);
}

std::optional<SetupCell> SetupCellOf(std::int32_t recordNumber) {
    // The first column in table order whose eight records contain the number wins; a number
    // outside every column's eight gives none.
    for (const SetupColumnInfo& info : SetupColumns()) {
        const std::int32_t row = recordNumber - info.firstRecord;
        if (row >= 0 && row < static_cast<std::int32_t>(kSetupRows)) {
            return SetupCell{info.column, static_cast<std::size_t>(row)};
        }
    }
    return std::nullopt;
}

std::optional<SetupColumn> SetupColumnForModuleNumber(std::int32_t moduleNumber) {
    // The first entry with a matching module number is returned; no match gives none.
    for (const SetupColumnInfo& info : SetupColumns()) {
        if (info.moduleNumber == moduleNumber) {
            return info.column;
        }
    }
    return std::nullopt;
}

const std::array<SetupRowItems, kSetupRows>& SetupRowTable() {
    // By column: volume, pan, preset, mix, enabled, program change, arp. The items of a row do
    // not run in the columns' order: the window's template numbered them as they were drawn.
    static const std::array<SetupRowItems, kSetupRows> rows{{
        {1275, {1224, 1228, 1226, 1227, 1225, 1229, 1284}},
        {1276, {1230, 1231, 1234, 1232, 1233, 1235, 1285}},
        {1277, {1236, 1237, 1240, 1238, 1239, 1241, 1286}},
        {1278, {1242, 1243, 1246, 1244, 1245, 1247, 1287}},
        {1279, {1248, 1249, 1252, 1250, 1251, 1253, 1288}},
        {1280, {1254, 1255, 1258, 1256, 1257, 1259, 1289}},
        {1281, {1260, 1261, 1264, 1262, 1263, 1265, 1290}},
        {1282, {1266, 1267, 1270, 1268, 1269, 1271, 1291}},
    }};
    return rows;
}

}  // namespace tonarch
