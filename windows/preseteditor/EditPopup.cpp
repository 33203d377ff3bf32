#include "windows/preseteditor/EditPopup.h"

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlTexts.h"
#include "controls/SystemParameters.h"
#include "controls/WindowCommands.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "module/Proteus.h"
#include "module/transfers/DumpTransfers.h"
#include "platform/text/Format.h"
#include "resources/GlobalResources.h"
#include "resources/LineEnds.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr int kHighestLayer = 3;
constexpr std::int32_t kFirstUserTuning = 12;
constexpr std::int32_t kFirstMuteRecord = CommandNumber(WindowCommand::kFirstLayerMute);
constexpr std::size_t kMutes = 4;
constexpr const char* kNoRiff = "None";

}  // namespace

EditPopup::EditPopup(ControlListener& panel, Proteus& proteus)
    : RecordedPopup(proteus, kName, true, &panel, "PresetEditor.htm") {
    SetTooltipId(kEditorTooltip);
    for (const std::int32_t number : kOwnNumbers) {
        // A layer sounds until it is muted.
        const bool mute = number >= kFirstMuteRecord &&
                          number < kFirstMuteRecord + static_cast<std::int32_t>(kMutes);
        Parameter& record = AddOwnRecord(number, mute ? 1 : 0);
        record.defaultValue = 0;
        ownOrder_.push_back(&record);
    }
    // The envelopes' drags are grouped between markers the editor keeps itself.
    AddGroupMarkers();
    MakeControls();
}

EditPopup::~EditPopup() {
    DestroyWindow();
    for (auto& [row, control] : made_) {
        UnregisterControl(*control);
    }
}

void EditPopup::InitialiseWindow(const OwnedPopupMaker& maker) {
    for (const char* name : kOwnedPopups) {
        if (OwnedPopup(name) == nullptr) {
            owned_.emplace_back(name, maker(name));
        }
    }
    UpdateUndoState();
}

void EditPopup::DestroyWindow() {
    // Each goes out of the registry and away from this editor's controls as it is deleted.
    while (!owned_.empty()) {
        owned_.pop_back();
    }
}

PanelPopup* EditPopup::OwnedPopup(const std::string& name) const {
    for (const auto& [ownedName, popup] : owned_) {
        if (ownedName == name) {
            return popup.get();
        }
    }
    return nullptr;
}

void EditPopup::SetShown(int item, bool shown) {
    if (shown) {
        hidden_.erase(item);
    } else {
        hidden_.insert(item);
    }
}

void EditPopup::EnableItem(int item, bool enabled) {
    if (ControlBase* control = Control(item)) {
        control->SetEnabled(enabled);
        control->Redraw();
    }
}

std::optional<int> EditPopup::SelectedLayer() const {
    const std::int32_t layer = proteus_.FindParameter(LAYER_SELECT).value;
    if (layer < 0 || layer > kHighestLayer) {
        return std::nullopt;
    }
    return layer;
}

bool EditPopup::SelectedLayerMuted() const {
    const std::optional<int> layer = SelectedLayer();
    return layer.has_value() && proteus_.Dumps().MutedInstrument(*layer) != 0;
}

void EditPopup::Refresh() {
    SetShown(edit_item::kPresetArp, proteus_.HasCapability(kCapabilityArps));
    for (int item = edit_item::kFirstCtrlM; item < edit_item::kFirstCtrlM + 4; ++item) {
        EnableItem(item, proteus_.HasCapability(kCapability16Controllers));
    }
    const bool mutes = proteus_.HasCapability(kCapabilitySectionDumps);
    SetShown(edit_item::kMuteLabel, mutes);
    for (std::size_t layer = 0; layer < kMutes; ++layer) {
        SetShown(edit_item::kFirstMute + static_cast<int>(layer), mutes);
    }
    TakeDescription();
    RefreshControls();
    if (layoutHook_) {
        layoutHook_();
    }
}

void EditPopup::UpdateUndoState() {
    for (const auto& [name, popup] : owned_) {
        if (popup != nullptr && name != "Tuning") {
            popup->Logic().UpdateState();
        }
    }
    const UndoRedo& history = records_.History();
    ShowHistoryButtons(*Control(edit_item::kUndo), *Control(edit_item::kRedo), history);
    EnableItem(edit_item::kEditTuning,
               proteus_.HasCapability(kCapabilityTuningDumps) &&
                   proteus_.FindParameter(PRESET_KBD_TUNE).value >= kFirstUserTuning);
    EnableItem(edit_item::kApply, history.HasChanges());
    EnableItem(edit_item::kInstrument, !SelectedLayerMuted());
    ShowMutes();
}

bool EditPopup::ParameterRequest(Parameter& parameter) {
    if (parameter.number == LAYER_INSTRUMENT && SelectedLayerMuted()) {
        // The module's layer plays nothing now: the instrument shown is the one it had.
        parameter.previousValue = parameter.value;
        parameter.value = proteus_.Dumps().MutedInstrument(*SelectedLayer());
        return true;
    }
    if (parameter.number == LAYER_SELECT) {
        UpdateUndoState();
    }
    // A record whose range no one has read yet (no configuration cache) learns it with its
    // value, so that its slider or menu has a range to show.
    if (parameter.number > 0 && parameter.number < kFirstSystemNumber && parameter.minimum == 0 &&
        parameter.maximum == 0) {
        return Popup::ParameterRequestWithMinMax(parameter);
    }
    return Popup::ParameterRequest(parameter);
}

std::string EditPopup::GetObjectName(int kind, std::int32_t romId, std::int32_t number) {
    // A preset without a riff holds -1, which names no object of the module.
    if (kind == kObjectRiff && number < 0) {
        return kNoRiff;
    }
    return Popup::GetObjectName(kind, romId, number);
}

void EditPopup::TakeDescription() {
    Parameter& description = OwnRecordOf(EDIT_TOOLTIP);
    const Parameter& preset = proteus_.FindParameter(MULTIMODE_PRESET);
    GlobalResources* resources = ControlResources();
    description.previousText = description.text;
    description.text =
        resources != nullptr
            ? WithLfLineEnds(resources->GetObjectTooltip(preset.romId, kObjectPreset, preset.value))
            : std::string();
}

void EditPopup::DistributeChange(const Parameter& changed) {
    if (changed.number == MULTIMODE_PRESET || changed.number == MULTIMODE_BASIC_CHANNEL) {
        OnPresetReplaced();
    } else if (changed.number == UPLOAD_SYSEX) {
        // An upload may have replaced the edit buffer: the instruments remembered belong to
        // what was there before.
        ForgetMutes();
    } else if (changed.number == kEveryParameterChanged) {
        ShowMutes();
    }
    Popup::DistributeChange(changed);
    if (changed.number == PRESET_FX_A_ALGORITHM || changed.number == PRESET_FX_B_ALGORITHM) {
        // The effects' sliders may be used or not from now on.
        for (const auto& [row, control] : made_) {
            if (row->kind == EditClass::kFxTracker) {
                control->Redraw();
            }
        }
    }
}

void EditPopup::OnPresetReplaced() {
    ForgetHistory();
    ForgetMutes();
    EnableItem(edit_item::kInstrument, true);
    UpdateUndoState();
    TakeDescription();
}

void EditPopup::ForgetHistory() {
    records_.History().EmptyHistory();
    UpdateUndoState();
    EnableItem(edit_item::kApply, false);
}

void EditPopup::ShowMutes() {
    // The buttons say what the mute memory holds, whoever changed it (an unmute the module did
    // not take, a preset uploaded into the edit buffer): a layer sounds unless its instrument is
    // remembered.
    for (std::size_t layer = 0; layer < kMutes; ++layer) {
        const int number = kFirstMuteRecord + static_cast<int>(layer);
        Parameter& record = OwnRecordOf(number);
        const std::int32_t sounds =
            proteus_.Dumps().MutedInstrument(static_cast<int>(layer)) == 0 ? 1 : 0;
        if (record.value != sounds) {
            record.previousValue = record.value;
            record.value = sounds;
        }
        if (ControlBase* button = Control(edit_item::kFirstMute + static_cast<int>(layer))) {
            button->Refresh();
        }
    }
}

void EditPopup::UnmuteAll() {
    proteus_.Dumps().UnmuteAllLayers();
    ShowMutes();
}

void EditPopup::ForgetMutes() {
    proteus_.Dumps().ForgetMutes();
    ShowMutes();
}

void EditPopup::OnHide() {
    for (const int item : edit_item::kPopupSwitches) {
        PopupSwitchCtrl& popupSwitch = *Made(item).popupSwitch;
        if (PopupBase* popup = popupSwitch.Holding();
            popup != nullptr && popup->Requester() == &popupSwitch) {
            popup->Open(nullptr, {});
        }
        popupSwitch.Refresh();
    }
    for (const int item : {edit_item::kInstrument, edit_item::kRiff}) {
        Made(item).selector->Stop();
    }
    Popup::OnHide();
}

}  // namespace tonarch
