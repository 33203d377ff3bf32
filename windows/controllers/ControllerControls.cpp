/*
 * Holds the controller editor's control table and maps trigger and controller indexes to control
 * items. Each row pairs an item with a caption, a control class, a bound record and a tooltip. The
 * records of sliders A to P and the footswitches run on from kFirstController, and those of the 23
 * triggers from kFirstTrigger. The items are not consecutive, so TriggerItem and SliderItem
 * compute them instead.
 */
#include "windows/controllers/ControllerControls.h"

#include <array>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/WindowCommands.h"

namespace tonarch {

namespace {

using enum ControlClass;

// Record numbers of slider A and of trigger 0. Later rows add their offset to these.
constexpr std::int32_t kRowFirstController = CommandNumber(WindowCommand::kFirstController);
constexpr std::int32_t kRowFirstTrigger = CommandNumber(WindowCommand::kFirstTrigger);

// 53 rows: 16 sliders, 3 footswitches, expression, modulation and portamento, Reset, Undo and
// Redo, 23 triggers, velocity and 4 labels. Item 1160 (Reset) sits between sliders L and M. Parts
// 13 to 16 take items 1185 to 1188, after the groups and Mute. The labels have record 0, so no
// record is bound to them.
constexpr std::array<ControllerControlRow, 53> kControllerRows{{
    {1148, "Ctrl &A", kTracker, kRowFirstController + 0, 20061},
    {1149, "Ctrl &B", kTracker, kRowFirstController + 1, 20062},
    {1150, "Ctrl &C", kTracker, kRowFirstController + 2, 20063},
    {1151, "Ctrl &D", kTracker, kRowFirstController + 3, 20064},
    {1152, "Ctrl &E", kTracker, kRowFirstController + 4, 20065},
    {1153, "Ctrl &F", kTracker, kRowFirstController + 5, 20066},
    {1154, "Ctrl &G", kTracker, kRowFirstController + 6, 20067},
    {1155, "Ctrl &H", kTracker, kRowFirstController + 7, 20068},
    {1156, "Ctrl &I", kTracker, kRowFirstController + 8, 20069},
    {1157, "Ctrl &J", kTracker, kRowFirstController + 9, 20070},
    {1158, "Ctrl &K", kTracker, kRowFirstController + 10, 20071},
    {1159, "Ctrl &L", kTracker, kRowFirstController + 11, 20072},
    {1161, "Ctrl &M", kTracker, kRowFirstController + 12, 20073},
    {1162, "Ctrl &N", kTracker, kRowFirstController + 13, 20074},
    {1163, "Ctrl &O", kTracker, kRowFirstController + 14, 20075},
    {1164, "Ctrl &P", kTracker, kRowFirstController + 15, 20076},
    {1191, "FS1", kLitButton, kRowFirstController + 16, 20077},
    {1192, "FS2", kLitButton, kRowFirstController + 17, 20078},
    {1193, "FS3", kLitButton, kRowFirstController + 18, 20079},
    {1194, "Expression", kTracker, CommandNumber(WindowCommand::kExpression), 20080},
    {1195, "Modulation", kTracker, CommandNumber(WindowCommand::kModulation), 20081},
    {1196, "Portamento Time", kTracker, CommandNumber(WindowCommand::kPortamento), 20086},
    {1160, "Rese&t Controllers", kButton, CommandNumber(WindowCommand::kResetControllers), 20082},
    {1189, "&Undo", kButton, UNDO_PARAMETER_BUTTON, 20084},
    {1190, "&Redo", kButton, REDO_PARAMETER_BUTTON, 20085},
    {1165, "Part &1", kLitButton, kRowFirstTrigger + 0, 20900},
    {1166, "Part &2", kLitButton, kRowFirstTrigger + 1, 20901},
    {1167, "Part &3", kLitButton, kRowFirstTrigger + 2, 20902},
    {1168, "Part &4", kLitButton, kRowFirstTrigger + 3, 20903},
    {1169, "Part &5", kLitButton, kRowFirstTrigger + 4, 20904},
    {1170, "Part &6", kLitButton, kRowFirstTrigger + 5, 20905},
    {1171, "Part &7", kLitButton, kRowFirstTrigger + 6, 20906},
    {1172, "Part &8", kLitButton, kRowFirstTrigger + 7, 20907},
    {1173, "Part &9", kLitButton, kRowFirstTrigger + 8, 20908},
    {1174, "Part 1&0", kLitButton, kRowFirstTrigger + 9, 20909},
    {1175, "Part 1&1", kLitButton, kRowFirstTrigger + 10, 20910},
    {1176, "Part 1&2", kLitButton, kRowFirstTrigger + 11, 20911},
    {1185, "Part 1&3", kLitButton, kRowFirstTrigger + 12, 20912},
    {1186, "Part 1&4", kLitButton, kRowFirstTrigger + 13, 20913},
    {1187, "Part 1&5", kLitButton, kRowFirstTrigger + 14, 20914},
    {1188, "Part 1&6", kLitButton, kRowFirstTrigger + 15, 20915},
    {1177, "&Group 1", kLitButton, kRowFirstTrigger + 16, 20916},
    {1178, "&Group 2", kLitButton, kRowFirstTrigger + 17, 20917},
    {1179, "&Group 3", kLitButton, kRowFirstTrigger + 18, 20918},
    {1180, "&Group 4", kLitButton, kRowFirstTrigger + 19, 20919},
    {1181, "&Start/Stop", kLitButton, kRowFirstTrigger + 20, 20920},
    {1182, "Clear", kLitButton, kRowFirstTrigger + 21, 20921},
    {1183, "Mute", kLitButton, kRowFirstTrigger + 22, 20922},
    {1184, "&Vel", kTracker, CommandNumber(WindowCommand::kTriggerVelocity), 20083},
    {1213, "", kLabel, 0, 0},
    {1214, "", kLabel, 0, 0},
    {1215, "", kLabel, 0, 0},
    {1216, "", kLabel, 0, 0},
}};

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const ControllerControlRow> ControllerControlTable() {
    return kControllerRows;
}

namespace controller_item {

// Parts 1 to 12 map to 1165 and up, parts 13 to 16 to 1185 and up, and triggers from 16 on to 1177
// and up. For example, trigger 5 gives 1170, 13 gives 1186 and 20 (Start/Stop) gives 1181. The
// index is not checked, so callers keep it between 0 and 22.
int TriggerItem(int trigger) {
    if (trigger < 12) {
        return 1165 + trigger;
    }
    if (trigger < 16) {
        return 1185 + trigger - 12;
    }
    return 1177 + trigger - 16;
}

// Controller 3 (D) gives 1148 + 3 = 1151. Controller 12 (M) skips Reset's item and gives 1161.
int SliderItem(int controller) {
    return controller < 12 ? kFirstSlider + controller : kSliderM + controller - 12;
}

}  // namespace controller_item

}  // namespace tonarch
