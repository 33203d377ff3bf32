/*
 * Presents the beat trigger editor: a part label, five setting controls and a list with one row
 * per trigger, all read from the module's beat cache. The selected trigger lives in select_, a
 * record only this popup answers. Choosing a row or editing select_ calls Select, which loads that
 * trigger's cached values into the setting records and enables or disables the parts-only
 * controls. A setting edit goes to the parent inside an undo group, with the module's beat layer
 * switched to the selected trigger and then back. DistributeChange refreshes the rows and controls
 * when the module reports a beat setting or a full reload.
 */
#include "windows/beateditor/BeatEditPopup.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "module/Proteus.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr int kTriggerNameFormat = 27;

// One setting of a trigger: the control that edits it, its caption, record, display format
// and tooltip, and the list's column that shows it.
struct BeatSetting {
    int item;
    const char* caption;
    std::int32_t record;
    int format;
    std::size_t column;
};

// column is the list column the setting fills; column 0 holds the trigger's name.
constexpr BeatSetting kBeatSettings[] = {
    {beat_item::kKey, "&Key", BEAT_TRIGGER_KEY, 7, 1},
    {beat_item::kLatch, "&Latch", BEAT_TRIGGER_LATCH, 57, 2},
    {beat_item::kVelocity, "&Velocity", BEATS_VELOCITY, 28, 3},
    {beat_item::kTranspose, "&Transpose", BEATS_XPOSE, 0, 4},
    {beat_item::kGroup, "&Group", BEATS_GROUP, 58, 5},
};

// Linear search over the five settings; returns nullptr for a record that is not a beat setting.
const BeatSetting* FindBeatSetting(std::int32_t record) {
    for (const BeatSetting& setting : kBeatSettings) {
        if (setting.record == record) {
            return &setting;
        }
    }
    return nullptr;
}

// Velocity, transpose and group belong to the 16 parts only.
bool PartsOnly(std::int32_t record) {
    // Triggers from kFirstWithoutSettings on have none of these three values: their list cells
    // stay blank and their controls are disabled.
    return record == BEATS_VELOCITY || record == BEATS_XPOSE || record == BEATS_GROUP;
}

}  // namespace

BeatEditPopup::BeatEditPopup(ControlListener& owner, Proteus& proteus)
    : Popup(kName, false, &owner, "BeatEditor.htm"), proteus_(proteus) {
    select_ = SystemParameter(BEAT_TRIGGER_SELECT);
    // A range of 0 to kTriggers-1 lets select_ address every list row.
    select_.maximum = static_cast<std::int32_t>(kTriggers) - 1;
    RegisterParameter(select_);
    auto part = std::make_unique<LabelCtrl>(*this);
    part->BindOne(nullptr, kTriggerNameFormat, select_);
    controls_[beat_item::kPart] = std::move(part);
    for (const BeatSetting& setting : kBeatSettings) {
        // settings_ is keyed by record number. Each entry starts as the module's copy of that
        // parameter and is registered with the popup.
        Parameter& record = settings_[setting.record];
        record = proteus_.FindParameter(setting.record);
        RegisterParameter(record);
        std::unique_ptr<ControlBase> control;
        // The latch setting gets a lit button, remembered in latch_; the other four settings get
        // sliders.
        if (setting.record == BEAT_TRIGGER_LATCH) {
            auto latch = std::make_unique<LitButtonCtrl>(*this);
            latch_ = latch.get();
            control = std::move(latch);
        } else {
            control = std::make_unique<TrackerCtrl>(*this);
        }
        control->BindOne(nullptr, setting.format, record);
        control->SetCaption(setting.caption);
        // Only the sliders get this setup: no ticks, no undo grouping, no live tracking.
        if (auto* slider = dynamic_cast<TrackerCtrl*>(control.get())) {
            slider->Setup(
                0, {.ticks = false, .tickLength = 0, .undoGrouping = false, .liveTracking = false});
        }
        controls_[setting.item] = std::move(control);
    }
    // All controls are registered once every one is built, the part label included.
    for (auto& [item, control] : controls_) {
        RegisterControl(*control);
    }
    list_ = std::make_unique<ListCtrl>(*this);
    std::vector<ListColumn> columns;
    for (std::size_t column = 0; column < kColumns; ++column) {
        columns.push_back({StringText(kHeaderTexts[column]), kColumnWidths[column]});
    }
    list_->SetColumns(std::move(columns));
    // A picked row goes through ChooseRow, so it takes the same path as an edit of select_.
    list_->SetPickListener([this](int row) { ChooseRow(row); });
    RegisterControl(*list_);
    // The rows are filled from the cache before Select(0) shows and highlights the first trigger.
    FillRows();
    Select(0);
}

BeatEditPopup::~BeatEditPopup() {
    for (auto& [item, control] : controls_) {
        UnregisterControl(*control);
    }
    UnregisterControl(*list_);
}

TrackerCtrl* BeatEditPopup::Tracker(int item) const {
    return dynamic_cast<TrackerCtrl*>(controls_.at(item).get());
}

Parameter* BeatEditPopup::Setting(std::int32_t number) {
    const auto found = settings_.find(number);
    return found == settings_.end() ? nullptr : &found->second;
}

// trigger indexes the cache arrays directly, so it must lie in 0 to kTriggers-1. A record that is
// not a beat setting yields 0.
std::int32_t BeatEditPopup::CachedValue(std::int32_t number, int trigger) const {
    const Proteus::BeatData& beats = proteus_.Beats();
    const auto at = static_cast<std::size_t>(trigger);
    switch (number) {
        case BEAT_TRIGGER_KEY:
            return beats.triggerKey[at];
        case BEAT_TRIGGER_LATCH:
            return beats.triggerLatch[at];
        case BEATS_VELOCITY:
            return beats.velocity[at];
        case BEATS_XPOSE:
            return beats.transpose[at];
        case BEATS_GROUP:
            return beats.group[at];
        default:
            return 0;
    }
}

// Example: for a trigger at or beyond kFirstWithoutSettings, only the name, key and latch cells
// are filled; the velocity, transpose and group cells stay empty strings.
ListCtrl::Row BeatEditPopup::RowOf(std::size_t row) const {
    const int trigger = static_cast<int>(row);
    ListCtrl::Row cells(kColumns);
    cells[0] = proteus_.FormatValue(kTriggerNameFormat, trigger);
    for (const BeatSetting& setting : kBeatSettings) {
        cells[setting.column] =
            PartsOnly(setting.record) && trigger >= kFirstWithoutSettings
                ? std::string()
                : proteus_.FormatValue(setting.format, CachedValue(setting.record, trigger));
    }
    return cells;
}

void BeatEditPopup::FillRows() {
    std::vector<ListCtrl::Row> rows;
    for (std::size_t row = 0; row < kTriggers; ++row) {
        rows.push_back(RowOf(row));
    }
    list_->SetRows(std::move(rows));
}

void BeatEditPopup::Fill() {
    FillRows();
    // The module's current trigger when it has one (the master editor may have chosen it);
    // nothing is sent.
    const std::int32_t layer = proteus_.CurrentLayer();
    // A current layer outside 0 to kTriggers-1 falls back to trigger 0.
    const bool trigger = layer >= 0 && layer < static_cast<std::int32_t>(kTriggers);
    // A record that no one gave a range yet learns it, so that its slider has one to show.
    for (auto& [number, record] : settings_) {
        if (record.minimum == 0 && record.maximum == 0) {
            Popup::ParameterRequestWithMinMax(record);
        }
    }
    Select(trigger ? layer : 0);
}

// Updates select_, every setting record and control, the part caption and the list highlight,
// without sending anything. A control is enabled for a part trigger, and key and latch are enabled
// for every trigger.
void BeatEditPopup::Select(int trigger) {
    selected_ = trigger;
    select_.ChangeValue(trigger);
    const bool parts = trigger < kFirstWithoutSettings;
    for (const BeatSetting& setting : kBeatSettings) {
        Parameter& record = settings_.at(setting.record);
        record.ChangeValue(CachedValue(setting.record, trigger));
        ControlBase& control = *controls_.at(setting.item);
        control.SetEnabled(parts || !PartsOnly(setting.record));
        control.Refresh();
    }
    controls_.at(beat_item::kPart)
        ->SetCaption("Part: " + proteus_.FormatValue(kTriggerNameFormat, trigger));
    controls_.at(beat_item::kPart)->Redraw();
    list_->SelectRow(trigger);
}

void BeatEditPopup::ChooseRow(int row) {
    // Picking the current row or a row out of range is ignored. Any other pick is edited as a copy
    // of select_, so select_ itself changes only inside Select.
    if (row == selected_ || row < 0 || row >= static_cast<int>(kTriggers)) {
        return;
    }
    Parameter choice = select_;
    choice.ChangeValue(row);
    ParameterEdit(choice);
}

bool BeatEditPopup::ParameterRequest(Parameter& parameter) {
    // select_ and the settings are answered from the popup's own selection and the cache, so the
    // controls show the selected trigger even when the module's layer is another one.
    if (parameter.number == BEAT_TRIGGER_SELECT) {
        parameter.ChangeValue(selected_);
        return true;
    }
    if (Setting(parameter.number) != nullptr) {
        parameter.ChangeValue(CachedValue(parameter.number, selected_));
        return true;
    }
    return Popup::ParameterRequest(parameter);
}

bool BeatEditPopup::ParameterEdit(Parameter& parameter) {
    if (parameter.number == BEAT_TRIGGER_SELECT) {
        // The editor's own choice: the module hears nothing of it and no history keeps it.
        if (parameter.value != selected_) {
            Select(parameter.value);
        }
        return true;
    }
    if (Setting(parameter.number) != nullptr) {
        return EditSetting(parameter);
    }
    return Popup::ParameterEdit(parameter);
}

// Returns false when there is no parent or the parent refuses the edit. The parameter is taken by
// value, so the caller's record stays untouched.
bool BeatEditPopup::Send(Parameter parameter) {
    return Parent() != nullptr && Parent()->ParameterEdit(parameter);
}

// Sends, in order: START_UNDO labelled with the setting's name, BEAT_LAYER_SELECT to the selected
// trigger, the setting itself, BEAT_LAYER_SELECT back to the earlier layer, and END_UNDO with the
// same label. Only the setting's own send decides the result. Example: with the module on layer 2
// and trigger 5 selected, the layer goes 2 to 5, the edit is sent, then 5 to 2.
bool BeatEditPopup::EditSetting(const Parameter& setting) {
    const std::string label(setting.name);
    const std::int32_t before = proteus_.CurrentLayer();
    Parameter start = SystemParameter(START_UNDO);
    start.ChangeText(label);
    Send(start);
    Parameter layer = SystemParameter(BEAT_LAYER_SELECT);
    // The layer record starts from the module's current layer, so it moves from that layer to the
    // selected trigger and later back.
    layer.value = before;
    layer.ChangeValue(selected_);
    Send(layer);
    const bool edited = Send(setting);
    layer.ChangeValue(before);
    Send(layer);
    Parameter end = SystemParameter(END_UNDO);
    end.ChangeText(label);
    Send(end);
    return edited;
}

void BeatEditPopup::DistributeChange(const Parameter& changed) {
    // A whole-module change or a setup reload refills the list and reselects a trigger.
    if (changed.number == kEveryParameterChanged || changed.number == SETUP_RELOAD_NOTIFIER) {
        Fill();
    } else if (const BeatSetting* setting = FindBeatSetting(changed.number)) {
        // The cache took the value for the trigger the module had selected: its column is
        // written again, and the controls show the selected trigger's value.
        for (std::size_t row = 0; row < kTriggers; ++row) {
            // Every row is rewritten, because the cache may have taken the value for any trigger.
            list_->SetRow(row, RowOf(row));
        }
        Parameter& record = settings_.at(setting->record);
        record.ChangeValue(CachedValue(setting->record, selected_));
        controls_.at(setting->item)->Refresh();
        return;
    }
    // All other changes, and the two full-reload notices, also go on to Popup.
    Popup::DistributeChange(changed);
}

void BeatEditPopup::Refresh() {
    // Refills from the cache before the base refresh runs.
    Fill();
    Popup::Refresh();
}

}  // namespace tonarch
