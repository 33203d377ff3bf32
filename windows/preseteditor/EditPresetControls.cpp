/*
 * Defines the preset-side rows of the editor's table: settings, sixteen controller amounts, the
 * two effects and the editor's own buttons, each row an item, label, control kind and record. The
 * preset name is split into two name rows of 3 and 12 characters around a ":" label. Four
 * popup-switch rows open owned popups by the names kOwnedPopups lists. Effect tracker rows get the
 * enabling rule BindControl adds for kFxTracker. EditControlTable appends these groups after the
 * layer groups, and MakeControls walks the result in that order.
 */
#include <array>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "windows/preseteditor/EditControls.h"

namespace tonarch {

namespace {

// Opened for the tables alone: files built together with this one have names alike.
using enum ControlClass;
using enum EditDependencies;
using Names = ValueNameList;

// Passed only in the Riff select row, in the two fields after its value names, together with
// kSelectRiffCaption.
constexpr int kRiffKind = 6;
constexpr int kSelectRiffCaption = 171;

// The name: characters 0 to 2, the ":" in place of character 3, then characters 4 to 15.
constexpr std::array kPresetSettingsRows{
    EditControlRow{
        1098, "", kName, PRESET_NAME_CHAR_0, kPreset, 0, 20182, {}, Names::MODULE_NAME, 0, 0, 3},
    EditControlRow{1133, ":", kLabel},
    EditControlRow{
        1097, "", kName, PRESET_NAME_CHAR_4, kPreset, 0, 20183, {}, Names::MODULE_NAME, 0, 0, 12},
    EditControlRow{1038, "Riff", kSelect, PRESET_RIFF, kPreset, 0, 20184, "RiffSelection",
                   Names::MODULE_NAME, kRiffKind, kSelectRiffCaption},
    EditControlRow{1053,
                   "Tempo",
                   kMenu,
                   PRESET_TEMPO_OFFSET,
                   kPreset,
                   0,
                   20185,
                   {},
                   Names::PRESET_TEMPO_OFFSET},
    EditControlRow{
        1048, "Tuning", kMenu, PRESET_KBD_TUNE, kPreset, 0, 20186, {}, Names::PRESET_TUNING_NAME},
    EditControlRow{1003, "Edit Tuning", kPopupSwitch, 0, kNone, 0, 20251, "Tuning"},
    EditControlRow{1054, "Links", kPopupSwitch, 0, kNone, 0, 20187, "PresetLinks"},
    EditControlRow{1021, "Preset Patch Cords", kPopupSwitch, 0, kNone, 0, 20188,
                   "PresetPatchCords"},
    EditControlRow{1047, "Preset Arp Settings", kPopupSwitch, 0, kNone, 0, 20190, "PresetArp"},
};

// Ctrl A to L take the items out of order; PRESET_KBD_TUNE (923) sits between H and I.
constexpr std::array kControllersRows{
    EditControlRow{1081, "Ctrl &A", kTracker, PRESET_CTRL_A, kPreset, 13, 20191},
    EditControlRow{1082, "Ctrl &B", kTracker, PRESET_CTRL_B, kPreset, 13, 20192},
    EditControlRow{1083, "Ctrl &C", kTracker, PRESET_CTRL_C, kPreset, 13, 20193},
    EditControlRow{1084, "Ctrl &D", kTracker, PRESET_CTRL_D, kPreset, 13, 20194},
    EditControlRow{1085, "Ctrl &E", kTracker, PRESET_CTRL_E, kPreset, 13, 20195},
    EditControlRow{1086, "Ctrl &F", kTracker, PRESET_CTRL_F, kPreset, 13, 20196},
    EditControlRow{1087, "Ctrl &G", kTracker, PRESET_CTRL_G, kPreset, 13, 20197},
    EditControlRow{1088, "Ctrl &H", kTracker, PRESET_CTRL_H, kPreset, 13, 20198},
    EditControlRow{1091, "Ctrl &I", kTracker, PRESET_CTRL_I, kPreset, 13, 20199},
    EditControlRow{1092, "Ctrl &J", kTracker, PRESET_CTRL_J, kPreset, 13, 20200},
    EditControlRow{1089, "Ctrl &K", kTracker, PRESET_CTRL_K, kPreset, 13, 20201},
    EditControlRow{1090, "Ctrl &L", kTracker, PRESET_CTRL_L, kPreset, 13, 20202},
    EditControlRow{1093, "Ctrl &M", kTracker, PRESET_CTRL_M, kPreset, 13, 20224},
    EditControlRow{1094, "Ctrl &N", kTracker, PRESET_CTRL_N, kPreset, 13, 20225},
    EditControlRow{1095, "Ctrl &O", kTracker, PRESET_CTRL_O, kPreset, 13, 20226},
    EditControlRow{1096, "Ctrl &P", kTracker, PRESET_CTRL_P, kPreset, 13, 20227},
};

// The sends pair up in order: items 1069, 1070, 1072, 1071 with main, sub 1, sub 2, sub 3.
constexpr std::array kEffectARows{
    EditControlRow{1049,
                   "Type",
                   kFxMenu,
                   PRESET_FX_A_ALGORITHM,
                   kPreset,
                   0,
                   20203,
                   {},
                   Names::PRESET_FXA_ALGORITHM},
    EditControlRow{1067, "HFDamp", kFxTracker, PRESET_FX_A_HFDAMP, kPreset, 0, 20204},
    EditControlRow{1068, "Decay", kFxTracker, PRESET_FX_A_DECAY, kPreset, 0, 20205},
    EditControlRow{1078, "FXB->FXA", kFxTracker, PRESET_FX_A_B, kPreset, 0, 20206},
    EditControlRow{1069, "Send &1", kFxTracker, PRESET_FX_A_MIX_MAIN, kPreset, 0, 20207},
    EditControlRow{1070, "Send &2", kFxTracker, PRESET_FX_A_MIX_SUB1, kPreset, 0, 20208},
    EditControlRow{1072, "Send &3", kFxTracker, PRESET_FX_A_MIX_SUB2, kPreset, 0, 20209},
    EditControlRow{1071, "Send &4", kFxTracker, PRESET_FX_A_MIX_SUB3, kPreset, 0, 20210},
};

// Likewise items 1073, 1074, 1076, 1075 with main, sub 1, sub 2, sub 4.
constexpr std::array kEffectBRows{
    EditControlRow{1052,
                   "Type",
                   kFxMenu,
                   PRESET_FX_B_ALGORITHM,
                   kPreset,
                   0,
                   20211,
                   {},
                   Names::PRESET_FXB_ALGORITHM},
    EditControlRow{1080, "LFO Rate", kFxTracker, PRESET_FX_B_LFO_RATE, kPreset, 0, 20212},
    EditControlRow{1077,
                   "Delay",
                   kFxMenuWithOther,
                   PRESET_FX_B_DELAY,
                   kPreset,
                   22,
                   20213,
                   {},
                   Names::LAYER_LFO_RATE},
    EditControlRow{1079, "Feedback", kFxTracker, PRESET_FX_B_FEEDBACK, kPreset, 0, 20214},
    EditControlRow{1073, "Send &1", kFxTracker, PRESET_FX_B_MIX_MAIN, kPreset, 0, 20215},
    EditControlRow{1074, "Send &2", kFxTracker, PRESET_FX_B_MIX_SUB1, kPreset, 0, 20216},
    EditControlRow{1076, "Send &3", kFxTracker, PRESET_FX_B_MIX_SUB2, kPreset, 0, 20217},
    EditControlRow{1075, "Send &4", kFxTracker, PRESET_FX_B_MIX_SUB4, kPreset, 0, 20218},
};

// The editor's own buttons, bound to its own records.
constexpr std::array kButtonsRows{
    EditControlRow{1056, "Undo", kButton, UNDO_PARAMETER_BUTTON, kNone, 0, 20228},
    EditControlRow{1057, "Redo", kButton, REDO_PARAMETER_BUTTON, kNone, 0, 20229},
    EditControlRow{1013, "Apply", kButton, APPLY_PARAMETER_BUTTON, kNone, 0, 20250},
    EditControlRow{1055, "Randomise Preset", kButton, RANDOMISE_PRESET_BUTTON, kNone, 0, 20189},
    EditControlRow{1014, "Edit Tooltip", kButton, EDIT_TOOLTIP_BUTTON, kNone, 0, 20252},
};

// The group order is the order MakeControls makes and lists controls in. The buttons group has an
// empty title. Its rows name the editor's own records, so BindControl binds them to records_
// rather than to the module.
const std::array kPresetGroups{
    EditControlGroup{"PRESET", kPresetSettingsRows},
    EditControlGroup{"CONTROLLERS", kControllersRows},
    EditControlGroup{"EFFECT A", kEffectARows},
    EditControlGroup{"EFFECT B", kEffectBRows},
    EditControlGroup{"", kButtonsRows},
};

}  // namespace

// Gives the preset groups alone, without the layer groups. The span refers to a namespace-scope
// array, so it stays valid for the whole program.
std::span<const EditControlGroup> PresetControlGroups() {
    return kPresetGroups;
}

// Gives the layer groups followed by the preset groups. The list is built once, on the first call,
// in a function-local static whose initialisation C++ runs once even with concurrent callers.
std::span<const EditControlGroup> EditControlTable() {
    static const std::vector<EditControlGroup> all = [] {
        std::vector<EditControlGroup> groups(LayerControlGroups().begin(),
                                             LayerControlGroups().end());
        // Appending after the layer groups puts every layer control before the preset controls in
        // made_.
        groups.insert(groups.end(), kPresetGroups.begin(), kPresetGroups.end());
        return groups;
    }();
    // The vector is never changed after it is built. The span handed out, and the row pointers
    // MakeControls keeps in made_, therefore stay valid.
    return all;
}

}  // namespace tonarch
