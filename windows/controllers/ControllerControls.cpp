#include "windows/controllers/ControllerControls.h"

#include <array>

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

namespace {

using enum ControllerClass;

constexpr std::int32_t kRowFirstController = 9050;
constexpr std::int32_t kRowFirstTrigger = 9073;

constexpr std::array<ControllerControlRow, 53> kControllerRows{{
    {1148, "Ctrl &A", kSlider, kRowFirstController + 0, 20061},
    {1149, "Ctrl &B", kSlider, kRowFirstController + 1, 20062},
    {1150, "Ctrl &C", kSlider, kRowFirstController + 2, 20063},
    {1151, "Ctrl &D", kSlider, kRowFirstController + 3, 20064},
    {1152, "Ctrl &E", kSlider, kRowFirstController + 4, 20065},
    {1153, "Ctrl &F", kSlider, kRowFirstController + 5, 20066},
    {1154, "Ctrl &G", kSlider, kRowFirstController + 6, 20067},
    {1155, "Ctrl &H", kSlider, kRowFirstController + 7, 20068},
    {1156, "Ctrl &I", kSlider, kRowFirstController + 8, 20069},
    {1157, "Ctrl &J", kSlider, kRowFirstController + 9, 20070},
    {1158, "Ctrl &K", kSlider, kRowFirstController + 10, 20071},
    {1159, "Ctrl &L", kSlider, kRowFirstController + 11, 20072},
    {1161, "Ctrl &M", kSlider, kRowFirstController + 12, 20073},
    {1162, "Ctrl &N", kSlider, kRowFirstController + 13, 20074},
    {1163, "Ctrl &O", kSlider, kRowFirstController + 14, 20075},
    {1164, "Ctrl &P", kSlider, kRowFirstController + 15, 20076},
    {1191, "FS1", kSwitch, kRowFirstController + 16, 20077},
    {1192, "FS2", kSwitch, kRowFirstController + 17, 20078},
    {1193, "FS3", kSwitch, kRowFirstController + 18, 20079},
    {1194, "Expression", kSlider, 9070, 20080},
    {1195, "Modulation", kSlider, 9069, 20081},
    {1196, "Portamento Time", kSlider, 9071, 20086},
    {1160, "Rese&t Controllers", kButton, 9072, 20082},
    {1189, "&Undo", kButton, UNDO_PARAMETER_BUTTON, 20084},
    {1190, "&Redo", kButton, REDO_PARAMETER_BUTTON, 20085},
    {1165, "Part &1", kSwitch, kRowFirstTrigger + 0, 20900},
    {1166, "Part &2", kSwitch, kRowFirstTrigger + 1, 20901},
    {1167, "Part &3", kSwitch, kRowFirstTrigger + 2, 20902},
    {1168, "Part &4", kSwitch, kRowFirstTrigger + 3, 20903},
    {1169, "Part &5", kSwitch, kRowFirstTrigger + 4, 20904},
    {1170, "Part &6", kSwitch, kRowFirstTrigger + 5, 20905},
    {1171, "Part &7", kSwitch, kRowFirstTrigger + 6, 20906},
    {1172, "Part &8", kSwitch, kRowFirstTrigger + 7, 20907},
    {1173, "Part &9", kSwitch, kRowFirstTrigger + 8, 20908},
    {1174, "Part 1&0", kSwitch, kRowFirstTrigger + 9, 20909},
    {1175, "Part 1&1", kSwitch, kRowFirstTrigger + 10, 20910},
    {1176, "Part 1&2", kSwitch, kRowFirstTrigger + 11, 20911},
    {1185, "Part 1&3", kSwitch, kRowFirstTrigger + 12, 20912},
    {1186, "Part 1&4", kSwitch, kRowFirstTrigger + 13, 20913},
    {1187, "Part 1&5", kSwitch, kRowFirstTrigger + 14, 20914},
    {1188, "Part 1&6", kSwitch, kRowFirstTrigger + 15, 20915},
    {1177, "&Group 1", kSwitch, kRowFirstTrigger + 16, 20916},
    {1178, "&Group 2", kSwitch, kRowFirstTrigger + 17, 20917},
    {1179, "&Group 3", kSwitch, kRowFirstTrigger + 18, 20918},
    {1180, "&Group 4", kSwitch, kRowFirstTrigger + 19, 20919},
    {1181, "&Start/Stop", kSwitch, kRowFirstTrigger + 20, 20920},
    {1182, "Clear", kSwitch, kRowFirstTrigger + 21, 20921},
    {1183, "Mute", kSwitch, kRowFirstTrigger + 22, 20922},
    {1184, "&Vel", kSlider, 9096, 20083},
    {1213, "", kLabel, 0, 0},
    {1214, "", kLabel, 0, 0},
    {1215, "", kLabel, 0, 0},
    {1216, "", kLabel, 0, 0},
}};

}  // namespace

std::span<const ControllerControlRow> ControllerControlTable() {
    return kControllerRows;
}

namespace controller_item {

int TriggerItem(int trigger) {
    if (trigger < 12) {
        return 1165 + trigger;
    }
    if (trigger < 16) {
        return 1185 + trigger - 12;
    }
    return 1177 + trigger - 16;
}

int SliderItem(int controller) {
    return controller < 12 ? kFirstSlider + controller : kSliderM + controller - 12;
}

}  // namespace controller_item

}  // namespace tonarch
