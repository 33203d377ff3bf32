#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tonarch {

// The seven settings a channel's row of the setup editor shows, in the order their records are
// numbered.
enum class SetupColumn { kVolume, kPan, kPreset, kMixOutput, kChannelEnable, kProgramChange, kArp };

inline constexpr std::size_t kSetupColumns = 7;
inline constexpr std::size_t kSetupRows = 8;

// A column's records: SETUP_VOLUME_1 .. SETUP_VOLUME_8 and so on, eight numbers each, and the
// module's parameter each stands for, with the starting value and range of the record.
struct SetupColumnInfo {
    SetupColumn column;
    std::int32_t firstRecord;
    std::int32_t moduleNumber;
    std::int32_t value;
    std::int32_t minimum;
    std::int32_t maximum;
};

const std::array<SetupColumnInfo, kSetupColumns>& SetupColumns();
const SetupColumnInfo& SetupColumnOf(SetupColumn column);

// The record of row (0 to 7) in column.
std::int32_t SetupRecordNumber(SetupColumn column, std::size_t row);

// Where a record number lies: its column and row; none for any other number.
struct SetupCell {
    SetupColumn column;
    std::size_t row;
};
std::optional<SetupCell> SetupCellOf(std::int32_t recordNumber);

// The column a module parameter fills; none for a parameter no row shows.
std::optional<SetupColumn> SetupColumnForModuleNumber(std::int32_t moduleNumber);

// The window's items of one row: its channel label and, by column, each setting's control.
struct SetupRowItems {
    int label;
    std::array<int, kSetupColumns> items;
};
const std::array<SetupRowItems, kSetupRows>& SetupRowTable();

}  // namespace tonarch
