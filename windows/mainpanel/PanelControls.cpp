/*
 * Holds the main panel's 21 control rows as one constant table, built once at compile time. Each
 * row gives the control's item, caption, class, bound record, dependency set, display format,
 * tooltip and popup name. PanelControlTable hands the table out in creation order. PanelMakes
 * splits the rows between the panel and the keyboard strip by class alone.
 */
#include "windows/mainpanel/PanelControls.h"

#include <array>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/WindowCommands.h"

namespace tonarch {

namespace {

// The channel's format here is the 16-channel one; the panel picks the B side's once it knows
// the module.
constexpr std::array<PanelControlRow, 21> kRows = [] {
    // Opened for the table alone: files built together with this one have names alike.
    using enum PanelClass;
    using enum PanelDependencies;
    using enum WindowCommand;
    // Each row's columns follow PanelControlRow's field order. Buttons and switches that run a
    // window command hold that command in the record column, not a parameter. Rows with record 0
    // and kNone, such as the keyboard, the range and Master, follow no record.
    return std::array<PanelControlRow, 21>{{
        {1050, "&Pan", kTracker, MULTIMODE_PAN, kMultimode, 4, 20401, {}},
        {1015, "&Channel", kTracker, MULTIMODE_BASIC_CHANNEL, kMaster, 18, 20402, {}},
        {1020, "&Volume", kTracker, MULTIMODE_VOLUME, kAudition, 0, 20403, {}},
        {1105, "Sounds Of&f!", kButton, +kSoundsOff, kNone, 0, 20404, {}},
        {1055, "Mi&x", kMixMenu, MULTIMODE_MIX_OUTPUT, kMultimode, 0, 20405, {}},
        {1052, "Ar&p", kArpMenu, MULTIMODE_ARP, kMultimode, 0, 20408, {}},
        {1053, "Ed&it Arp", kPopupSwitch, +kEditArp, kNone, 0, 20411, "ArpEdit"},
        {1054, "Prog Change", kLitButton, MULTIMODE_RECV_PROG_CHANGE, kMultimode, 0, 20425, {}},
        {1011, "", kKeyboard, 0, kNone, 0, 20420, {}},
        {1106, "L", kKeyboardSwitch, +kKeyboardLatch, kNone, 0, 20421, {}},
        {1107, "R", kKeyboardSwitch, +kKeyboardRepeat, kNone, 0, 20422, {}},
        {1109, "C", kKeyboardSwitch, +kKeyboardChord, kNone, 0, 20423, {}},
        {1108, "X", kKeyboardButton, +kKeyboardClear, kNone, 0, 20424, {}},
        {1010, "E&nabled", kLitButton, MULTIMODE_CHANNEL_ENABLE, kMultimode, 0, 20413, {}},
        {1014, "P&reset", kSelect, MULTIMODE_PRESET, kMultimode, 0, 20414, "PresetSelection"},
        {1016, "Au&dition", kSwitch, AUDITION_BUTTON, kNone, 0, 20415, {}},
        {1017, "Con&trollers", kPopupSwitch, +kEditControllers, kNone, 0, 20416, "Controllers"},
        {1012, "&Edit Preset", kPopupSwitch, +kEditPreset, kNone, 0, 20417, "Edit"},
        {1048, "&Master", kPopupSwitch, 0, kNone, 0, 20419, "Master"},
        {1284, "&Setup", kPopupSwitch, +kEditSetup, kNone, 0, 20426, "SetupInfo"},
        {1185, "", kKeyboardRange, 0, kNone, 0, 20412, {}},
    }};
}();

}  // namespace

// The span views the namespace-scope table, so it stays valid for the whole run and never copies
// the rows.
std::span<const PanelControlRow> PanelControlTable() {
    return kRows;
}

bool PanelMakes(PanelClass kind) {
    using enum PanelClass;
    // False only for the four keyboard classes; every other class, including kSwitch and kSelect,
    // is made by the panel.
    return kind != kKeyboard && kind != kKeyboardSwitch && kind != kKeyboardButton &&
           kind != kKeyboardRange;
}

}  // namespace tonarch
