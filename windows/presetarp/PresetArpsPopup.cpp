/*
 * Describes the preset arpeggiator popup as four constant tables of rows, one for each heading.
 * Each row binds a window item to a PRESET_ARP record with its control class, format and tooltip,
 * plus the value names for menus and the pattern selector. Every row follows the kPreset
 * dependency set. Table returns the groups, and the constructor hands the same groups to
 * MakeControls, so a reader of Table sees exactly the rows the popup builds.
 */
#include "windows/presetarp/PresetArpsPopup.h"

#include <array>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"

namespace tonarch {

namespace {

using enum ControlClass;
using enum EditDependencies;
using Names = ValueNameList;

// These are display formats, given as the format of the rows that use them; the other rows pass 0.
constexpr int kArpVelocityFormat = 25;
constexpr int kArpGateFormat = 6;
// Key Range Low and Key Range High both use this format, so both ends of the range are shown the
// same way.
constexpr int kArpKeyFormat = 7;
// Only the Duration row uses this, though Pre-Delay and Post Delay offer the same
// PRESET_ARP_DURATION names with format 0.
constexpr int kArpDurationFormat = 74;
// This is the popupCaption of the Pattern selector, which names the ArpSelection popup over
// objects of kind kObjectArp.
constexpr int kArpPatternCaption = 168;

// What plays: whether the arp runs, how it walks the held notes, the pattern and its speed, the
// note value of its steps.
constexpr std::array kArpPatternRows{
    EditControlRow{1164, "&Status", kLitButton, PRESET_ARP_STATUS, kPreset, 0, 20561},
    EditControlRow{
        1165, "&Mode", kMenu, PRESET_ARP_MODE, kPreset, 0, 20562, {}, Names::PRESET_ARP_MODE},
    EditControlRow{1166, "&Pattern", kSelect, PRESET_ARP_PATTERN, kPreset, 0, 20563, "ArpSelection",
                   Names::MODULE_NAME, kObjectArp, kArpPatternCaption},
    EditControlRow{
        1182, "Speed", kMenu, PRESET_ARP_PATTERN_SPEED, kPreset, 0, 20575, {}, Names::ARP_SPEED},
    EditControlRow{
        1167, "&Note", kMenu, PRESET_ARP_NOTE, kPreset, 0, 20570, {}, Names::PRESET_ARP_NOTE},
};

// How each note sounds, and the octaves the pattern extends over.
constexpr std::array kArpNoteRows{
    EditControlRow{1168, "&Velocity", kTracker, PRESET_ARP_VEL, kPreset, kArpVelocityFormat, 20567},
    EditControlRow{1169, "&Gate Time", kTracker, PRESET_ARP_GATE_TIME, kPreset, kArpGateFormat,
                   20568},
    EditControlRow{1170, "&Ext. Count", kTracker, PRESET_ARP_EXT_COUNT, kPreset, 0, 20576},
    EditControlRow{1171, "Ext. Interval", kTracker, PRESET_ARP_EXT_INT, kPreset, 0, 20577},
};

// When it starts, how long it runs and rests, and whether it starts again.
constexpr std::array kArpTimingRows{
    EditControlRow{1172,
                   "&Sync",
                   kMenu,
                   PRESET_ARP_SYNC,
                   kPreset,
                   0,
                   20571,
                   {},
                   Names::PRESET_ARP_SYNC_SECOND},
    EditControlRow{1173,
                   "Pre-Delay",
                   kMenu,
                   PRESET_ARP_PREDELAY,
                   kPreset,
                   0,
                   20564,
                   {},
                   Names::PRESET_ARP_DURATION},
    EditControlRow{1175,
                   "&Duration",
                   kMenu,
                   PRESET_ARP_DURATION,
                   kPreset,
                   kArpDurationFormat,
                   20565,
                   {},
                   Names::PRESET_ARP_DURATION},
    EditControlRow{1174,
                   "Po&st Delay",
                   kMenu,
                   PRESET_ARP_POSTDELAY,
                   kPreset,
                   0,
                   20566,
                   {},
                   Names::PRESET_ARP_DURATION},
    EditControlRow{1176,
                   "&Recycle",
                   kMenu,
                   PRESET_ARP_RECYCLE,
                   kPreset,
                   0,
                   20572,
                   {},
                   Names::PRESET_ARP_RECYCLE},
};

// Which keys it takes and what happens to the others.
constexpr std::array kArpKeyboardRows{
    EditControlRow{1178, "&Kbd. Thru", kLitButton, PRESET_ARP_KBD_THRU, kPreset, 0, 20573},
    EditControlRow{1177, "&Latch", kLitButton, PRESET_ARP_LATCH, kPreset, 0, 20574},
    EditControlRow{1180, "Key Range Low", kTracker, PRESET_ARP_KR_LOW, kPreset, kArpKeyFormat,
                   20569},
    EditControlRow{1179, "Key Range High", kTracker, PRESET_ARP_KR_HIGH, kPreset, kArpKeyFormat,
                   20578},
};

// The four headings are in the order handed to MakeControls. Each group keeps its array's row
// order, which is not item order: Duration 1175 comes before Post Delay 1174.
constexpr std::array kArpGroups{
    EditControlGroup{"PATTERN", kArpPatternRows},
    EditControlGroup{"NOTES", kArpNoteRows},
    EditControlGroup{"TIMING", kArpTimingRows},
    EditControlGroup{"KEYBOARD", kArpKeyboardRows},
};

}  // namespace

PresetArpsPopup::PresetArpsPopup(ControlListener& editor, Proteus& proteus)
    : SubEditorPopup(kName, kCaption, kHelpTopic, kTooltip, editor, proteus) {
    MakeControls(Table());
}

// Table is static, so the table can be read without a popup; it returns a span over
// namespace-level constexpr arrays that live for the whole program.
std::span<const EditControlGroup> PresetArpsPopup::Table() {
    return kArpGroups;
}

}  // namespace tonarch
