#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "catalogue/display/ValueNameTables.h"
#include "controls/ControlTable.h"
#include "controls/kinds/MenuPictures.h"

namespace tonarch {

// What kind of control a row of the master editors makes; their effects' sliders and pickers
// are the master effects', which have no rule of their own.
using MasterClass = ControlClass;

// One control of the master editor or its arps and beats window: its item, caption, class,
// bound record (0: none), display format and tooltip. Menus name their value names (and the
// traditional wording's list, taken when the window is built with the option UseTradNames on);
// selectors the kind of object they pick, their popup and its caption; popup switches their
// popup.
struct MasterControlRow {
    int item = 0;
    std::string_view caption;
    MasterClass kind = MasterClass::kButton;
    std::int32_t record = 0;
    int format = 0;
    int tooltip = 0;
    ValueNameList names = ValueNameList::MODULE_NAME;
    std::optional<ValueNameList> tradNames = std::nullopt;
    std::string_view popup = {};
    int objectKind = 0;
    int popupCaption = 0;
    MenuPictureSet pictures = MenuPictureSet::kNone;
};

// The controls a musician reads together, under a heading.
struct MasterControlGroup {
    std::string_view heading;
    std::span<const MasterControlRow> rows;
};

// "Master Settings": MIDI, controller numbers, tempo, output and editing, FX A, FX B, and the
// row of the editor's own buttons.
std::span<const MasterControlGroup> MasterControlTable();
// "Master Arps and Beats Settings": the master arpeggiator, the beats.
std::span<const MasterControlGroup> MasterArpsControlTable();

// The items the editors refer to by number.
namespace master_item {
inline constexpr int kDeviceId = 1351;
inline constexpr int kTempoChannel = 1085;
inline constexpr int kTempoUp = 1075;
inline constexpr int kTempoDown = 1076;
inline constexpr int kQuickEdit = 1090;
inline constexpr int kFxControlChannel = 1091;
inline constexpr int kFirstCtrlM = 1092;
inline constexpr int kUndo = 1096;
inline constexpr int kRedo = 1097;
inline constexpr int kArpsSwitch = 1017;
// The arps and beats window.
inline constexpr int kPattern = 1166;
inline constexpr int kRiff = 1186;
inline constexpr int kBeatChannel = 1189;
inline constexpr int kTriggerChannel = 1190;
inline constexpr int kBeatEditorSwitch = 1192;
}  // namespace master_item

}  // namespace tonarch
