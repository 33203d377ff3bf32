/*
 * Holds the master editor's control tables as constexpr arrays of rows grouped under captions.
 * MasterControlTable serves the master settings window and MasterArpsControlTable the arps popup.
 * Both are spans over static storage, so the row pointers kept in MasterControl stay valid. Each
 * row gives, in order, the dialog item, caption, control class, parameter record, value format and
 * tooltip. Optional fields follow: the value name list, its traditional alternative, the popup it
 * opens, an object kind, a popup caption and a picture set. MasterControlSet makes one control per
 * row, group by group.
 */
#include "windows/mastereditor/MasterControls.h"

#include <array>

#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

namespace {

using MasterNames = ValueNameList;
using MasterRow = MasterControlRow;
// Short aliases for the control classes the tables use most; the other classes are spelled out in
// full.
constexpr MasterClass kMasterSlider = MasterClass::kTracker;
constexpr MasterClass kMasterFxSlider = MasterClass::kFxTracker;
constexpr MasterClass kMasterPicker = MasterClass::kMenu;
constexpr MasterClass kMasterLit = MasterClass::kLitButton;

// Object kinds and popup captions for the two selection rows, where they follow the popup name.
constexpr int kMasterArpKind = 3;
constexpr int kMasterRiffKind = 6;
constexpr int kMasterSelectArpCaption = 167;
constexpr int kMasterSelectRiffCaption = 171;

// Rows that stop after the tooltip leave the name lists, popup and later fields to the row type's
// defaults. Device ID is the only numeric edit field in any of the tables.
constexpr std::array kMasterMidiRows{
    MasterRow{1039, "Midi Mode", kMasterPicker, MASTER_MIDI_MODE, 0, 20481,
              MasterNames::MASTER_MIDI_MODE},
    MasterRow{1013, "Mode Change", kMasterLit, MASTER_MIDI_MODE_CHANGE, 0, 20482},
    MasterRow{1351, "Device ID:", MasterClass::kNumericEdit, MASTER_MIDI_ID, 0, 20537},
    MasterRow{1082, "Sysex Delay", kMasterSlider, MASTER_MIDI_SYSEX_DELAY, 5, 20484},
    MasterRow{1014, "Knobs Out", kMasterLit, MASTER_MIDI_KNOB_OUT, 0, 20512},
};

// Ctrl I to L take the items out of order.
constexpr std::array kMasterControllerRows{
    MasterRow{1067, "Ctrl &A", kMasterSlider, MASTER_MIDI_A_CONTROL, 0, 20496},
    MasterRow{1068, "Ctrl &B", kMasterSlider, MASTER_MIDI_B_CONTROL, 0, 20497},
    MasterRow{1069, "Ctrl &C", kMasterSlider, MASTER_MIDI_C_CONTROL, 0, 20498},
    MasterRow{1070, "Ctrl &D", kMasterSlider, MASTER_MIDI_D_CONTROL, 0, 20499},
    MasterRow{1071, "Ctrl &E", kMasterSlider, MASTER_MIDI_E_CONTROL, 0, 20500},
    MasterRow{1072, "Ctrl &F", kMasterSlider, MASTER_MIDI_F_CONTROL, 0, 20501},
    MasterRow{1073, "Ctrl &G", kMasterSlider, MASTER_MIDI_G_CONTROL, 0, 20502},
    MasterRow{1074, "Ctrl &H", kMasterSlider, MASTER_MIDI_H_CONTROL, 0, 20503},
    MasterRow{1083, "Ctrl &I", kMasterSlider, MASTER_MIDI_I_CONTROL, 0, 20504},
    MasterRow{1084, "Ctrl &J", kMasterSlider, MASTER_MIDI_J_CONTROL, 0, 20505},
    MasterRow{1077, "Ctrl &K", kMasterSlider, MASTER_MIDI_K_CONTROL, 0, 20506},
    MasterRow{1078, "Ctrl &L", kMasterSlider, MASTER_MIDI_L_CONTROL, 0, 20507},
    MasterRow{1092, "Ctrl &M", kMasterSlider, MASTER_MIDI_M_CONTROL, 0, 20531},
    MasterRow{1093, "Ctrl &N", kMasterSlider, MASTER_MIDI_N_CONTROL, 0, 20532},
    MasterRow{1094, "Ctrl &O", kMasterSlider, MASTER_MIDI_O_CONTROL, 0, 20533},
    MasterRow{1095, "Ctrl &P", kMasterSlider, MASTER_MIDI_P_CONTROL, 0, 20534},
    MasterRow{1079, "FS1", kMasterSlider, MASTER_MIDI_FS1_CONTROL, 0, 20493},
    MasterRow{1080, "FS2", kMasterSlider, MASTER_MIDI_FS2_CONTROL, 0, 20494},
    MasterRow{1081, "FS3", kMasterSlider, MASTER_MIDI_FS3_CONTROL, 0, 20495},
};

// The control channel's format follows the module's channels when the window refreshes.
constexpr std::array kMasterTempoRows{
    MasterRow{1086, "Clock Tempo", kMasterSlider, MASTER_CLOCK_TEMPO, 11, 20489},
    MasterRow{1085, "Control Channel", kMasterSlider, MULTIMODE_TEMPO_CTRL_CHANNEL, 18, 20490},
    MasterRow{1075, "Tempo Up", kMasterSlider, MASTER_MIDI_TEMPO_CONTROL_UP, 17, 20491},
    MasterRow{1076, "Tempo Down", kMasterSlider, MASTER_MIDI_TEMPO_CONTROL_DOWN, 17, 20492},
};

// Velocity spells out every field in order to reach the picture set at the end: no traditional
// list, no popup, and object kind and popup caption 0.
constexpr std::array kMasterOutputRows{
    MasterRow{1087, "Bend Range", kMasterSlider, MASTER_BEND_RANGE, 23, 20485},
    MasterRow{1088,
              "Velocity",
              kMasterPicker,
              MASTER_VEL_CURVE,
              52,
              20486,
              MasterNames::MASTER_VELOCITY_CURVE,
              std::nullopt,
              {},
              0,
              0,
              MenuPictureSet::kVelocityCurves},
    MasterRow{1040, "Transpose", kMasterPicker, MASTER_TRANSPOSE, 0, 20487,
              MasterNames::MASTER_TRANSPOSE_NAME},
    MasterRow{1038, "Tuning", kMasterSlider, MASTER_TUNE, 12, 20488},
    MasterRow{1089, "Output Fmt", kMasterPicker, MASTER_OUTPUT_FORMAT, 0, 20508,
              MasterNames::MASTER_OUTPUT_FORMAT},
    MasterRow{1015, "Deep Edit", kMasterLit, DEEP_EDIT, 0, 20509},
    MasterRow{1090, "Quick Edit", kMasterLit, MASTER_QUICK_EDIT, 0, 20510},
    MasterRow{1016, "Edit All Layers", kMasterLit, EDIT_ALL_LAYERS, 0, 20511},
};

// FX Ctrl binds a multimode record, like the tempo Control Channel, while the other rows bind
// master records. The level rows use the FX slider class rather than the plain tracker.
constexpr std::array kMasterEffectARows{
    MasterRow{1012, "FX Enabled", kMasterLit, MASTER_FX_BYPASS, 0, 20514},
    MasterRow{1091, "FX Ctrl", kMasterSlider, MULTIMODE_FX_CTRL_CHANNEL, 20, 20513},
    MasterRow{1048, "Type", MasterClass::kFxMenu, MASTER_FX_A_ALGORITHM, 0, 20515,
              MasterNames::MASTER_FXA_ALGORITHM},
    MasterRow{1053, "Decay", kMasterFxSlider, MASTER_FX_A_DECAY, 0, 20517},
    MasterRow{1054, "HFDamp", kMasterFxSlider, MASTER_FX_A_HFDAMP, 0, 20519},
    MasterRow{1055, "FXB->FXA", kMasterFxSlider, MASTER_FXB_SEND_FXA, 0, 20521},
    MasterRow{1059, "Send &1", kMasterFxSlider, MASTER_FX_A_MIX_SEND1, 0, 20523},
    MasterRow{1060, "Send &2", kMasterFxSlider, MASTER_FX_A_MIX_SEND2, 0, 20525},
    MasterRow{1061, "Send &3", kMasterFxSlider, MASTER_FX_A_MIX_SEND3, 0, 20527},
    MasterRow{1062, "Send &4", kMasterFxSlider, MASTER_FX_A_MIX_SEND4, 0, 20529},
};

// Delay is the only row with the menu class that has an other choice. It also carries a
// traditional list: with UseTradNames set when the controls are made, LAYER_LFO_RATE_TRAD replaces
// LAYER_LFO_RATE.
constexpr std::array kMasterEffectBRows{
    MasterRow{1049, "Type", MasterClass::kFxMenu, MASTER_FX_B_ALGORITHM, 0, 20516,
              MasterNames::MASTER_FXB_ALGORITHM},
    MasterRow{1056, "Feedback", kMasterFxSlider, MASTER_FX_B_FEEDBACK, 0, 20518},
    MasterRow{1057, "LFO Rate", kMasterFxSlider, MASTER_FX_B_LFO_RATE, 0, 20520},
    MasterRow{1058, "Delay", MasterClass::kFxMenuWithOther, MASTER_FX_B_DELAY, 22, 20522,
              MasterNames::LAYER_LFO_RATE, MasterNames::LAYER_LFO_RATE_TRAD},
    MasterRow{1063, "Send &1", kMasterFxSlider, MASTER_FX_B_MIX_SEND1, 0, 20524},
    MasterRow{1064, "Send &2", kMasterFxSlider, MASTER_FX_B_MIX_SEND2, 0, 20526},
    MasterRow{1065, "Send &3", kMasterFxSlider, MASTER_FX_B_MIX_SEND3, 0, 20528},
    MasterRow{1066, "Send &4", kMasterFxSlider, MASTER_FX_B_MIX_SEND4, 0, 20530},
};

// The popup switch has record 0, so it binds nothing unless the window answers OwnParameter(0).
// Its popup name "MasterArp" is the same as MasterArpsPopup's kName. Undo and Redo are plain
// buttons whose records the window may supply itself.
constexpr std::array kMasterButtonRows{
    MasterRow{1017, "Master Arps && Beats", MasterClass::kPopupSwitch, 0, 0, 20483,
              MasterNames::MODULE_NAME, std::nullopt, "MasterArp"},
    MasterRow{1096, "Undo", MasterClass::kButton, UNDO_PARAMETER_BUTTON, 0, 20535},
    MasterRow{1097, "Redo", MasterClass::kButton, REDO_PARAMETER_BUTTON, 0, 20536},
};

// Seven groups, made in this order. The last group has an empty caption and holds only the three
// buttons.
constexpr std::array kMasterSettingsGroups{
    MasterControlGroup{"MIDI", kMasterMidiRows},
    MasterControlGroup{"Controller Numbers", kMasterControllerRows},
    MasterControlGroup{"Tempo", kMasterTempoRows},
    MasterControlGroup{"Output and Editing", kMasterOutputRows},
    MasterControlGroup{"FX A", kMasterEffectARows},
    MasterControlGroup{"FX B", kMasterEffectBRows},
    MasterControlGroup{"", kMasterButtonRows},
};

// Pattern is a selection control that opens "ArpSelection" with object kind 3 and caption 167.
// Note, Pre-Delay, Duration and Post Delay carry traditional lists, and the last three share one
// pair of lists. Item numbers are not ascending: Duration, 1175, sits between 1173 and 1174.
constexpr std::array kMasterArpRows{
    MasterRow{1164, "&Status", kMasterLit, MASTER_ARP_STATUS, 0, 20431},
    MasterRow{1165, "&Mode", kMasterPicker, MASTER_ARP_MODE, 0, 20432,
              MasterNames::PRESET_ARP_MODE},
    MasterRow{1166, "&Pattern", MasterClass::kSelect, MASTER_ARP_PATTERN, 0, 20433,
              MasterNames::MODULE_NAME, std::nullopt, "ArpSelection", kMasterArpKind,
              kMasterSelectArpCaption},
    MasterRow{1167, "&Note", kMasterPicker, MASTER_ARP_NOTE, 0, 20441, MasterNames::PRESET_ARP_NOTE,
              MasterNames::PRESET_ARP_NOTE_TRAD},
    MasterRow{1168, "&Velocity", kMasterSlider, MASTER_ARP_VEL, 25, 20437},
    MasterRow{1169, "&Gate Time", kMasterSlider, MASTER_ARP_GATE_TIME, 6, 20438},
    MasterRow{1170, "&Ext. Count", kMasterSlider, MASTER_ARP_EXT_COUNT, 0, 20447},
    MasterRow{1171, "Ext. Interval", kMasterSlider, MASTER_ARP_EXT_INT, 0, 20448},
    MasterRow{1172, "&Sync", kMasterPicker, MASTER_ARP_SYNC, 0, 20442,
              MasterNames::PRESET_ARP_SYNC_SECOND},
    MasterRow{1173, "Pre-Delay", kMasterPicker, MASTER_ARP_PREDELAY, 0, 20434,
              MasterNames::PRESET_ARP_DURATION, MasterNames::PRESET_ARP_DURATION_TRAD},
    MasterRow{1175, "&Duration", kMasterPicker, MASTER_ARP_DURATION, 74, 20435,
              MasterNames::PRESET_ARP_DURATION, MasterNames::PRESET_ARP_DURATION_TRAD},
    MasterRow{1174, "Post Delay", kMasterPicker, MASTER_ARP_POSTDELAY, 0, 20436,
              MasterNames::PRESET_ARP_DURATION, MasterNames::PRESET_ARP_DURATION_TRAD},
    MasterRow{1176, "&Recycle", kMasterPicker, MASTER_ARP_RECYCLE, 0, 20443,
              MasterNames::PRESET_ARP_RECYCLE},
    MasterRow{1178, "&Kbd. Thru", kMasterLit, MASTER_ARP_KBD_THRU, 0, 20444},
    MasterRow{1177, "&Latch", kMasterLit, MASTER_ARP_LATCH, 0, 20445},
    MasterRow{1182, "Speed", kMasterPicker, MASTER_ARP_PATTERN_SPEED, 0, 20446,
              MasterNames::ARP_SPEED},
    MasterRow{1183, "&Xmit MIDI", kMasterPicker, MASTER_ARP_XMIT_MIDI, 0, 20439,
              MasterNames::ARP_XMIT_MIDI},
    MasterRow{1181, "Song Start", kMasterPicker, MASTER_ARP_SONG_START, 0, 20449,
              MasterNames::MASTER_ARP_SONG_START},
    MasterRow{1180, "Key Range Low", kMasterSlider, MASTER_ARP_KR_LOW, 7, 20440},
    MasterRow{1179, "Key Range High", kMasterSlider, MASTER_ARP_KR_HIGH, 7, 20450},
};

// The channels' formats follow the module's channels when the window refreshes.
constexpr std::array kMasterBeatRows{
    MasterRow{1184, "Mode", kMasterPicker, BEATS_MODE, 0, 20451, MasterNames::BEAT_MODE},
    MasterRow{1186, "Riff", MasterClass::kSelect, MASTER_BEATS_RIFF_NDX, 0, 20452,
              MasterNames::MODULE_NAME, std::nullopt, "RiffSelection", kMasterRiffKind,
              kMasterSelectRiffCaption},
    MasterRow{1187, "&Ignore Controllers", kMasterLit, BEATS_IGNORE_CONTROLLERS, 0, 20453},
    MasterRow{1188, "Ignore Tempo", kMasterLit, BEATS_IGNORE_TEMPO, 0, 20454},
    MasterRow{1189, "Beat Channel", kMasterSlider, BEATS_CHANNEL, 29, 20455},
    MasterRow{1190, "Trigger Channel", kMasterSlider, BEATS_TRIGGER_CHANNEL, 29, 20456},
    MasterRow{1191, "Trigger Offset", kMasterSlider, BEATS_TRIGGER_OFFSET, 0, 20457},
    MasterRow{1192, "&Beat Editor", MasterClass::kPopupSwitch, 0, 0, 20458,
              MasterNames::MODULE_NAME, std::nullopt, "BeatEdit"},
};

// Two groups for the arps popup. In the Beats group, Riff opens "RiffSelection" and the switch
// opens "BeatEdit", the same name as MasterArpsPopup's kBeatEditor. The two channel rows start at
// format 29, the same value as kBeatChannelFormat16.
constexpr std::array kMasterArpsGroups{
    MasterControlGroup{"Master Arpeggiator", kMasterArpRows},
    MasterControlGroup{"Beats", kMasterBeatRows},
};

}  // namespace

// Returns a view of static data that stays valid for the program's whole run.
std::span<const MasterControlGroup> MasterControlTable() {
    return kMasterSettingsGroups;
}

// The arps popup's groups, which MasterArpsPopup hands to its MasterControlSet when it is built.
std::span<const MasterControlGroup> MasterArpsControlTable() {
    return kMasterArpsGroups;
}

}  // namespace tonarch
