#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "catalogue/display/ValueNameTables.h"
#include "controls/ControlTable.h"
#include "controls/kinds/MenuPictures.h"

namespace tonarch {

// What kind of control a row of the preset editor makes.
using EditClass = ControlClass;

// The dependency set a control follows.
enum class EditDependencies { kNone, kLayer, kPreset, kFilter };

// One control of the preset editor: its item, caption, class, bound record (0: none; the first
// of several for envelopes and names), dependency set, display format and tooltip text. Popup
// switches and selectors name their popup; menus their value names; selectors the kind of object
// they pick and the caption of its popup; names how many characters they hold.
struct EditControlRow {
    int item = 0;
    std::string_view caption;
    EditClass kind = EditClass::kButton;
    std::int32_t record = 0;
    EditDependencies dependencies = EditDependencies::kNone;
    int format = 0;
    int tooltip = 0;
    std::string_view popup = {};
    ValueNameList names = ValueNameList::MODULE_NAME;
    int objectKind = 0;
    int popupCaption = 0;
    int characters = 0;
    // The pictures beside a menu's names.
    MenuPictureSet pictures = MenuPictureSet::kNone;
};

// The controls a musician reads together, under a heading.
struct EditControlGroup {
    std::string_view heading;
    std::span<const EditControlRow> rows;
};

// The editor's groups in the order the window shows them: the layer strip; amplifier, filter,
// auxiliary envelope, pitch, sample, LFO 1 and LFO 2 of the selected layer; the preset, its
// initial controller amounts, its two effects; the row of the editor's own buttons.
std::span<const EditControlGroup> EditControlTable();
std::span<const EditControlGroup> LayerControlGroups();
std::span<const EditControlGroup> PresetControlGroups();

// The caption, tooltip and kind's settings of row's control; names are its menu's value names.
ControlSetup SetupOf(const EditControlRow& row, const ValueNameTable* names);

// The twelve records of the envelope whose attack 1 rate is firstRate: the rates of attack 1,
// attack 2, decay 1, decay 2, release 1 and release 2, then the levels in the same order.
std::array<std::int32_t, 12> EnvelopeRecordNumbers(std::int32_t firstRate);

// The items the editor refers to by number.
namespace edit_item {
inline constexpr int kLayer = 1022;
inline constexpr int kInstrument = 1023;
inline constexpr int kSplits = 1020;
inline constexpr int kLayerCords = 1018;
inline constexpr int kFirstMute = 1203;
inline constexpr int kMuteLabel = 1207;
inline constexpr int kFrequency = 1019;
inline constexpr int kFollowKeyboard = 1112;
inline constexpr int kRiff = 1038;
inline constexpr int kEditTuning = 1003;
inline constexpr int kLinks = 1054;
inline constexpr int kPresetCords = 1021;
inline constexpr int kPresetArp = 1047;
inline constexpr int kFirstCtrlM = 1093;
inline constexpr int kUndo = 1056;
inline constexpr int kRedo = 1057;
inline constexpr int kApply = 1013;
inline constexpr int kRandomise = 1055;
inline constexpr int kEditTooltip = 1014;
inline constexpr int kFxAType = 1049;
inline constexpr int kFxBType = 1052;
// The six switches of the popups the editor owns.
inline constexpr std::array<int, 6> kPopupSwitches{kEditTuning, kLinks,  kPresetArp,
                                                   kLayerCords, kSplits, kPresetCords};
}  // namespace edit_item

}  // namespace tonarch
