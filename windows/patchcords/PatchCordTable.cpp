/*
 * Describes where each patch cord's three controls live: a fixed table gives their window items,
 * while records and tooltips are counted three to a cord from the first cord's. PresetPatchCord
 * and LayerPatchCord give one cord's numbers. The group functions turn every cord into an
 * EditControlGroup of source menu, destination menu and amount slider. CordGroups builds these
 * groups on the first call and keeps the storage the returned views point into.
 */
#include "windows/patchcords/PatchCordTable.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

namespace {

// The window's items of each cord (source, destination, amount), as the windows number them.
constexpr std::array<std::array<int, 3>, kLayerPatchCords> kCordItems{{
    {1023, 1024, 1027}, {1025, 1026, 1028}, {1029, 1030, 1031}, {1035, 1036, 1037},
    {1038, 1039, 1040}, {1041, 1042, 1043}, {1044, 1045, 1046}, {1047, 1048, 1049},
    {1050, 1051, 1052}, {1053, 1054, 1055}, {1056, 1057, 1058}, {1059, 1060, 1061},
    {1068, 1069, 1070}, {1071, 1072, 1073}, {1074, 1075, 1076}, {1077, 1078, 1079},
    {1080, 1081, 1082}, {1083, 1084, 1085}, {1086, 1087, 1088}, {1089, 1090, 1091},
    {1092, 1093, 1094}, {1095, 1096, 1097}, {1101, 1102, 1103}, {1104, 1105, 1106},
}};

// Tooltips run three to a cord from these values, so preset cord 1 takes 20594, 20595 and 20596.
constexpr int kPresetCordFirstTooltip = 20591;
constexpr int kLayerCordFirstTooltip = 20261;

// The cord indexes kCordItems through at(), so a value outside 0 to 23 throws std::out_of_range,
// and preset and layer cords read the same rows. For layer cord 2 the items are 1029, 1030 and
// 1031 and the records are LAYER_CORD0_SRC + 6 to + 8.
PatchCordControls MakeCord(int cord, std::int32_t firstRecord, int firstTooltip) {
    const auto& items = kCordItems.at(static_cast<std::size_t>(cord));
    const std::int32_t record = firstRecord + 3 * cord;
    const int tooltip = firstTooltip + 3 * cord;
    // The braces fill PatchCordControls in its field order: the three items, then the three
    // records, then the three tooltips.
    return {items[0],   items[1], items[2],    record,     record + 1,
            record + 2, tooltip,  tooltip + 1, tooltip + 2};
}

// The groups of count cords and the storage their views look into; kept for the process.
class CordGroups {
public:
    // cordOf supplies each cord's numbers. The two menus take the source and destination value
    // lists, the amount slider takes none, and all three rows share dependencies.
    CordGroups(int count, PatchCordControls (*cordOf)(int), EditDependencies dependencies,
               ValueNameList sources, ValueNameList destinations) {
        for (int cord = 0; cord < count; ++cord) {
            const PatchCordControls made = cordOf(cord);
            headings_.push_back("&" + std::to_string(cord + 1));
            rows_.push_back({
                EditControlRow{made.sourceItem,
                               "",
                               EditClass::kMenu,
                               made.sourceRecord,
                               dependencies,
                               0,
                               made.sourceTooltip,
                               {},
                               sources},
                EditControlRow{made.destinationItem,
                               "",
                               EditClass::kMenu,
                               made.destinationRecord,
                               dependencies,
                               0,
                               made.destinationTooltip,
                               {},
                               destinations},
                EditControlRow{made.amountItem, "Amount", EditClass::kTracker, made.amountRecord,
                               dependencies, 0, made.amountTooltip},
            });
        }
        // The storage is complete: its places no longer move.
        for (std::size_t cord = 0; cord < rows_.size(); ++cord) {
            // Each heading becomes a string_view of a deque string and each row set a span of a
            // deque array, so groups_ is valid only while this object lives.
            groups_.push_back({headings_[cord], rows_[cord]});
        }
    }
    std::span<const EditControlGroup> Groups() const { return groups_; }

private:
    std::deque<std::string> headings_;
    std::deque<std::array<EditControlRow, 3>> rows_;
    std::vector<EditControlGroup> groups_;
};

}  // namespace

PatchCordControls PresetPatchCord(int cord) {
    return MakeCord(cord, PRESET_CORD_0_SOURCE, kPresetCordFirstTooltip);
}

PatchCordControls LayerPatchCord(int cord) {
    return MakeCord(cord, LAYER_CORD0_SRC, kLayerCordFirstTooltip);
}

std::span<const EditControlGroup> PresetPatchCordGroups() {
    // This is built on the first call and kept until the process ends, so every later call returns
    // spans over the same groups.
    static const CordGroups groups(kPresetPatchCords, &PresetPatchCord, EditDependencies::kPreset,
                                   ValueNameList::PRESET_CORD_SOURCE,
                                   ValueNameList::PRESET_CORD_DESTINATION);
    return groups.Groups();
}

std::span<const EditControlGroup> LayerPatchCordGroups() {
    // The sources' traditional wording is chosen where the menus are made, not here.
    static const CordGroups groups(kLayerPatchCords, &LayerPatchCord, EditDependencies::kLayer,
                                   ValueNameList::LAYER_CORD_SOURCE,
                                   ValueNameList::LAYER_CORD_DESTINATION);
    return groups.Groups();
}

}  // namespace tonarch
