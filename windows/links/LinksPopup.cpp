#include "windows/links/LinksPopup.h"

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/WindowCommands.h"
#include "module/Proteus.h"

namespace tonarch {

namespace {

using enum ControlClass;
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

// What differs between the two links: the mnemonics of the velocity rows (Alt+E reaches link 1's
// low velocity and link 2's high velocity, so that each letter in the window is taken once), the
// link's first record and tooltip, its Off button's record, its preset popup's caption and its
// controls' items in the table's order.
struct LinkShape {
    std::string_view velocityLow;
    std::string_view velocityHigh;
    std::int32_t presetRecord;
    int firstTooltip;
    std::int32_t offRecord;
    int presetCaption;
    std::array<int, 10> items;
};

// A link's rows: its records follow its preset's in the catalogue, its tooltips its first.
constexpr std::array<EditControlRow, 10> LinkRows(const LinkShape& link) {
    const std::int32_t r = link.presetRecord;
    const int t = link.firstTooltip;
    const auto& item = link.items;
    return {{
        {item[0], "P&reset", kSelect, r, kPreset, 0, t, kLinksPresetPopup, Names::MODULE_NAME,
         kObjectPreset, link.presetCaption},
        {item[1], "&Volume", kTracker, r + 1, kPreset, 0, t + 1},
        {item[2], "&Pan", kTracker, r + 2, kPreset, 0, t + 2},
        {item[3], "&Transpose", kTracker, r + 3, kPreset, 0, t + 3},
        {item[4],
         "&Delay",
         kMenuWithOther,
         r + 4,
         kPreset,
         kLinksDelayFormat,
         t + 4,
         {},
         Names::LAYER_LFO_RATE},
        {item[5], "&Key Low", kTracker, r + 5, kPreset, kLinksKeyFormat, t + 6},
        {item[6], "Key High", kTracker, r + 6, kPreset, kLinksKeyFormat, t + 7},
        {item[7], link.velocityLow, kTracker, r + 7, kPreset, 0, t + 8},
        {item[8], link.velocityHigh, kTracker, r + 8, kPreset, 0, t + 9},
        {item[9], "Link &Off", kButton, link.offRecord, kNone, 0, t + 5},
    }};
}

constexpr std::array<LinkShape, 2> kLinkShapes{{
    {"V&el Low",
     "Vel High",
     LINK_1_PRESET,
     20351,
     CommandNumber(WindowCommand::kLink1Off),
     kLinksPresetCaption1,
     {1054, 1056, 1055, 1057, 1067, 1058, 1059, 1060, 1061, 1069}},
    {"Vel Low",
     "V&el High",
     LINK_2_PRESET,
     20361,
     CommandNumber(WindowCommand::kLink2Off),
     kLinksPresetCaption2,
     {1062, 1064, 1063, 1065, 1068, 1066, 1093, 1094, 1095, 1070}},
}};
constexpr std::array kLinkOneRows = LinkRows(kLinkShapes[0]);
constexpr std::array kLinkTwoRows = LinkRows(kLinkShapes[1]);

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
