// The editor's edits: its buttons, the mutes, the description, the question before the channel
// or its preset changes, and Apply.
#include <algorithm>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlBase.h"
#include "controls/ControlTexts.h"
#include "controls/WaitCursor.h"
#include "controls/WindowCommands.h"
#include "controls/dialogs/DialogAccelerators.h"
#include "module/Proteus.h"
#include "module/transfers/DumpTransfers.h"
#include "module/transfers/ModuleCommands.h"
#include "module/transfers/PresetSaving.h"
#include "platform/UserMessages.h"
#include "resources/GlobalResources.h"
#include "resources/LineEnds.h"
#include "services/ShowMessage.h"
#include "windows/preseteditor/EditPopup.h"

namespace tonarch {

namespace {

constexpr int kTextOverwrite = 300;
constexpr int kTextSaveChanges = 301;
constexpr std::int32_t kFirstMute = CommandNumber(WindowCommand::kFirstLayerMute);
constexpr std::int32_t kLastMute = CommandNumber(WindowCommand::kLastLayerMute);

}  // namespace

bool EditPopup::ParameterEdit(Parameter& parameter) {
    const std::shared_ptr<void> transaction = records_.OpenTransaction();
    if (StepHistoryByButton(records_, parameter.number)) {
        return true;
    }
    switch (parameter.number) {
        case APPLY_PARAMETER_BUTTON:
            Apply();
            return true;
        case EDIT_TOOLTIP_BUTTON:
            EditDescription();
            return true;
        default:
            break;
    }
    if (parameter.number >= kFirstMute && parameter.number <= kLastMute) {
        return EditMute(parameter);
    }
    return records_.ApplyAndRecord(parameter);
}

bool EditPopup::ApplyParameter(Parameter& entry) {
    switch (entry.number) {
        case RANDOMISE_PRESET_BUTTON: {
            ControlWaitCursor wait;
            // Nothing changed when the module refused: nothing to tell, nothing to record.
            if (!proteus_.Commands().RandomiseEditBuffer()) {
                return false;
            }
            proteus_.DistributeParameterChanged(entry);
            return true;
        }
        case START_UNDO:
        case END_UNDO:
        case EDIT_TOOLTIP:
            return true;
        default:
            return Popup::ParameterEdit(entry);
    }
}

bool EditPopup::EditMute(Parameter& record) {
    const int layer = record.number - kFirstMute;
    // Each press toggles: a layer with no instrument remembered is muted.
    const bool mute = proteus_.Dumps().MutedInstrument(layer) == 0;
    // A mute the module did not take leaves the button as it was (the control puts the old
    // value back), so that the button never shows a state the module does not have.
    if (!proteus_.Dumps().MuteLayer(layer, mute)) {
        return false;
    }
    UpdateUndoState();
    return true;
}

bool EditPopup::EditDescription() {
    TooltipEditor* editor = CurrentTooltipEditor();
    if (editor == nullptr) {
        return false;
    }
    Parameter& description = OwnRecordOf(EDIT_TOOLTIP);
    std::string text = description.text;
    if (!editor->Edit(text)) {
        return false;
    }
    // Kept with LF line ends: an edit box that hands back CR LF does not make a change of an
    // unchanged description.
    text = WithLfLineEnds(text);
    if (text == description.text) {
        return false;
    }
    Parameter edit = description;
    edit.previousText = description.text;
    edit.text = text;
    return ParameterEdit(edit);
}

void EditPopup::TakeBackLastEdit() {
    const std::shared_ptr<void> transaction = records_.OpenTransaction();
    records_.History().Undo(false);
}

bool EditPopup::OnOwnerEditing(const Parameter& parameter) {
    if (!Popup::OnOwnerEditing(parameter)) {
        return false;
    }
    if (parameter.number != MULTIMODE_BASIC_CHANNEL && parameter.number != MULTIMODE_PRESET &&
        parameter.number != ANY_PARAMETER) {
        return true;
    }
    if (records_.History().HasChanges()) {
        const int answer = ShowMessage(nullptr, kMessageBoxYesNoCancel, false, kTextSaveChanges);
        if (answer == kButtonYes) {
            return Apply();
        }
        if (answer != kButtonNo) {
            return false;
        }
        UnmuteAll();
        ForgetHistory();
        return true;
    }
    // The layers sound again while the edit buffer still holds the preset they were muted in;
    // after the change the remembered instruments would land in another preset's layers.
    if (proteus_.Dumps().AnyLayerMuted()) {
        UnmuteAll();
    }
    return true;
}

bool EditPopup::ApplyForQuit() {
    const std::shared_ptr<void> transaction = records_.OpenTransaction();
    return Apply();
}

void EditPopup::DiscardForQuit() {
    UnmuteAll();
    ForgetHistory();
}

std::vector<UnappliedChanges*> EditPopup::OwnedWindows() {
    std::vector<UnappliedChanges*> windows;
    for (const auto& [name, popup] : owned_) {
        if (auto* window = dynamic_cast<UnappliedChanges*>(&popup->Logic())) {
            windows.push_back(window);
        }
    }
    return windows;
}

std::int32_t EditPopup::ProposedSavePreset(std::int32_t current, std::int32_t userPresets) {
    if (current >= 0 && current < userPresets) {
        return current;
    }
    return std::max(userPresets - 1, 0);
}

std::int32_t EditPopup::UserPresetCount(const SimmTable& simms) {
    std::int32_t presets = 0;
    for (std::size_t i = 0; i < simms.count && i < simms.rows.size(); ++i) {
        if (simms.rows[i].id == 0) {
            presets = simms.rows[i].presets;
        }
    }
    return presets;
}

bool EditPopup::Apply() {
    if (!chooseSavePreset_) {
        return false;
    }
    const Parameter& current = proteus_.FindParameter(MULTIMODE_PRESET);
    const std::optional<std::int32_t> destination =
        chooseSavePreset_(ProposedSavePreset(current.value, UserPresetCount(proteus_.Simms())));
    if (!destination.has_value()) {
        return false;
    }
    const std::string name = proteus_.LookupObjectName(kObjectPreset, 0, *destination);
    if (ShowMessage(nullptr, kMessageBoxYesNo, false, kTextOverwrite, name) != kButtonYes) {
        return false;
    }
    UnmuteAll();
    if (!SaveInto(*destination)) {
        return false;
    }
    if (GlobalResources* resources = ControlResources()) {
        resources->SetObjectTooltip(0, kObjectPreset, *destination,
                                    WithLfLineEnds(OwnRecordOf(EDIT_TOOLTIP).text));
    }
    std::string saved;
    if (proteus_.GetObjectName(kObjectPreset, 0, *destination, saved)) {
        proteus_.SetUserObjectName(kObjectPreset, *destination, saved);
    }
    // Emptied before the preset is selected, so that the selection asks nothing.
    ForgetHistory();
    SelectSavedPreset(*destination);
    return true;
}

bool EditPopup::SaveInto(std::int32_t destination) {
    // Audition stops while the edit buffer is read and sent, and starts again afterwards.
    std::optional<RestoreAudition> audition;
    if (const Parameter* auditionButton = Parent()->GetParameter(AUDITION_BUTTON)) {
        audition.emplace(proteus_, *auditionButton);
    }
    return proteus_.PresetSaving().SaveEditBuffer(destination) || proteus_.TestUI();
}

void EditPopup::SelectSavedPreset(std::int32_t destination) {
    Parameter preset = proteus_.FindParameter(MULTIMODE_PRESET);
    preset.previousRomId = preset.romId;
    preset.previousValue = preset.value;
    preset.romId = 0;
    preset.value = destination;
    proteus_.ParameterEdit(preset);
    // The channel's settings are read again.
    Parameter channel = proteus_.FindParameter(MULTIMODE_BASIC_CHANNEL);
    channel.previousValue = channel.value;
    proteus_.ParameterEdit(channel);
}

}  // namespace tonarch
