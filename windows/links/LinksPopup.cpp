#include "windows/links/LinksPopup.h"

#include "catalogue/ParameterNumbers.h"
#include "catalogue/SimmData.h"
#include "controls/SystemParameters.h"
#include "module/Proteus.h"

namespace tonarch {

namespace {

using enum EditClass;
using enum EditDependencies;
using Names = ValueNameList;

constexpr int kLinksPresetCaption1 = 175;
constexpr int kLinksPresetCaption2 = 176;
constexpr int kLinksKeyFormat = 7;
constexpr int kLinksDelayFormat = 22;
constexpr const char* kLinksPresetPopup = "PresetSelection";
// A link without a preset: the module plays nothing for it.
constexpr std::int32_t kNoLinkedPreset = -1;
constexpr const char* kLinkOffName = "Off";

// The mnemonics differ between the links: Alt+E reaches link 1's low velocity and link 2's high
// velocity, so that each letter in the window is taken once.
constexpr std::array kLinkOneRows{
    EditControlRow{1054, "P&reset", kSelect, LINK_1_PRESET, kPreset, 0, 20351, kLinksPresetPopup,
                   Names::MODULE_NAME, kObjectPreset, kLinksPresetCaption1},
    EditControlRow{1056, "&Volume", kTracker, LINK_1_VOLUME, kPreset, 0, 20352},
    EditControlRow{1055, "&Pan", kTracker, LINK_1_PAN, kPreset, 0, 20353},
    EditControlRow{1057, "&Transpose", kTracker, LINK_1_TRANSPOSE, kPreset, 0, 20354},
    EditControlRow{1067,
                   "&Delay",
                   kMenuWithOther,
                   LINK_1_DELAY,
                   kPreset,
                   kLinksDelayFormat,
                   20355,
                   {},
                   Names::LAYER_LFO_RATE},
    EditControlRow{1058, "&Key Low", kTracker, LINK_1_KEY_LOW, kPreset, kLinksKeyFormat, 20357},
    EditControlRow{1059, "Key High", kTracker, LINK_1_KEY_HIGH, kPreset, kLinksKeyFormat, 20358},
    EditControlRow{1060, "V&el Low", kTracker, LINK_1_VEL_LOW, kPreset, 0, 20359},
    EditControlRow{1061, "Vel High", kTracker, LINK_1_VEL_HIGH, kPreset, 0, 20360},
    EditControlRow{1069, "Link &Off", kButton, 9135, kNone, 0, 20356},
};

constexpr std::array kLinkTwoRows{
    EditControlRow{1062, "P&reset", kSelect, LINK_2_PRESET, kPreset, 0, 20361, kLinksPresetPopup,
                   Names::MODULE_NAME, kObjectPreset, kLinksPresetCaption2},
    EditControlRow{1064, "&Volume", kTracker, LINK_2_VOLUME, kPreset, 0, 20362},
    EditControlRow{1063, "&Pan", kTracker, LINK_2_PAN, kPreset, 0, 20363},
    EditControlRow{1065, "&Transpose", kTracker, LINK_2_TRANSPOSE, kPreset, 0, 20364},
    EditControlRow{1068,
                   "&Delay",
                   kMenuWithOther,
                   LINK_2_DELAY,
                   kPreset,
                   kLinksDelayFormat,
                   20365,
                   {},
                   Names::LAYER_LFO_RATE},
    EditControlRow{1066, "&Key Low", kTracker, LINK_2_KEY_LOW, kPreset, kLinksKeyFormat, 20367},
    EditControlRow{1093, "Key High", kTracker, LINK_2_KEY_HIGH, kPreset, kLinksKeyFormat, 20368},
    EditControlRow{1094, "Vel Low", kTracker, LINK_2_VEL_LOW, kPreset, 0, 20369},
    EditControlRow{1095, "V&el High", kTracker, LINK_2_VEL_HIGH, kPreset, 0, 20370},
    EditControlRow{1070, "Link &Off", kButton, 9136, kNone, 0, 20366},
};

constexpr std::array kLinkGroups{
    EditControlGroup{"LINK 1", kLinkOneRows},
    EditControlGroup{"LINK 2", kLinkTwoRows},
};

constexpr std::array<std::int32_t, 2> kLinkPresetRecords{LINK_1_PRESET, LINK_2_PRESET};

}  // namespace

LinksPopup::LinksPopup(ControlListener& editor, Proteus& proteus)
    : SubEditorPopup(kName, kCaption, kHelpTopic, kTooltip, editor, proteus) {
    for (std::size_t link = 0; link < offRecords_.size(); ++link) {
        offRecords_[link] = SystemParameter(kOffRecords[link]);
        RegisterParameter(offRecords_[link]);
    }
    MakeControls(Table());
}

std::span<const EditControlGroup> LinksPopup::Table() {
    return kLinkGroups;
}

Parameter* LinksPopup::OwnRecord(std::int32_t number) {
    for (Parameter& record : offRecords_) {
        if (record.number == number) {
            return &record;
        }
    }
    return nullptr;
}

bool LinksPopup::ParameterEdit(Parameter& parameter) {
    const ProteusTransaction transaction(Module());
    for (std::size_t link = 0; link < kOffRecords.size(); ++link) {
        if (parameter.number == kOffRecords[link]) {
            return TurnLinkOff(kLinkPresetRecords[link]);
        }
    }
    const bool edited = SubEditorPopup::ParameterEdit(parameter);
    UpdateState();
    return edited;
}

bool LinksPopup::TurnLinkOff(std::int32_t presetRecord) {
    // The edit goes as a copy of the catalogue's record: the module's report of the change then
    // reaches the link's selector as a change, and its caption follows.
    Parameter& stored = Module().FindParameter(presetRecord);
    const Parameter before = stored;
    Parameter off = stored;
    off.ChangeValue(kNoLinkedPreset, 0);
    if (ParameterEdit(off)) {
        return true;
    }
    // Refused: the link keeps the preset the module still plays, and the selector shows it.
    stored.value = before.value;
    stored.romId = before.romId;
    UpdateState();
    return false;
}

void LinksPopup::UpdateState() {
    // A link that is Off plays nothing: only its preset selector may be used, to pick one.
    for (std::size_t link = 0; link < kLinkGroups.size(); ++link) {
        const bool linked =
            Module().FindParameter(kLinkPresetRecords[link]).value != kNoLinkedPreset;
        for (const EditControlRow& row : kLinkGroups[link].rows) {
            ControlBase* control = Control(row.item);
            if (control == nullptr || row.record == kLinkPresetRecords[link]) {
                continue;
            }
            if (control->IsEnabledSelf() != linked) {
                control->SetEnabled(linked);
            }
            control->Redraw();
        }
    }
}

std::string LinksPopup::GetObjectName(int kind, std::int32_t romId, std::int32_t number) {
    if (kind == kObjectPreset && number == kNoLinkedPreset) {
        return kLinkOffName;
    }
    return SubEditorPopup::GetObjectName(kind, romId, number);
}

void LinksPopup::Refresh() {
    SubEditorPopup::Refresh();
    UpdateState();
}

void LinksPopup::DistributeChange(const Parameter& changed) {
    SubEditorPopup::DistributeChange(changed);
    UpdateState();
}

}  // namespace tonarch
