#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/WindowCommands.h"
#include "controls/dialogs/RecordedPopup.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mainpanel/UnappliedChanges.h"
#include "windows/preseteditor/EditControls.h"

namespace tonarch {

class ButtonCtrl;
class EnvGraphCtrl;
class MenuCtrl;
class NameCtrl;
class PopupSwitchCtrl;
class Proteus;
class SelectCtrl;
class SwitchCtrl;
class TrackerCtrl;

// A control the editor made, with what kind it is.
using EditControl = ControlKinds;

// The preset editor without pixels: it edits the module's edit buffer (the selected layer or
// all layers, the preset's settings, its controller amounts and effects), keeps its own undo
// history of what changed since the last save, offers to save before the channel or its preset
// changes, mutes layers, and writes the edit buffer into a user preset with Apply. It is a
// top-level popup of the main panel: its edits go straight to the module object. It owns its
// controls (made from the editor's table) and six smaller popups, whose edits come through it.
class EditPopup : public RecordedPopup<>, public UnappliedChanges {
public:
    static constexpr const char* kName = "Edit";
    static constexpr const char* kCaption = "Preset Editor";
    static constexpr int kEditorTooltip = 20140;
    // The own records' numbers in the order they are registered: the four mutes, Undo, Redo,
    // Apply, Randomise, Edit Tooltip and the description.
    static constexpr std::array<std::int32_t, 10> kOwnNumbers{
        CommandNumber(WindowCommand::kFirstLayerMute),
        CommandNumber(WindowCommand::kFirstLayerMute) + 1,
        CommandNumber(WindowCommand::kFirstLayerMute) + 2,
        CommandNumber(WindowCommand::kFirstLayerMute) + 3,
        UNDO_PARAMETER_BUTTON,
        REDO_PARAMETER_BUTTON,
        APPLY_PARAMETER_BUTTON,
        RANDOMISE_PRESET_BUTTON,
        EDIT_TOOLTIP_BUTTON,
        EDIT_TOOLTIP};
    // The popups the editor owns, in the order they are made.
    static constexpr std::array<const char*, 6> kOwnedPopups{
        "PresetPatchCords", "PresetLinks", "LayerPatchCords", "Splits", "PresetArp", "Tuning"};

    // Asks for the user preset to save into, starting at proposedPreset; none: cancelled.
    using ChooseSavePreset =
        std::function<std::optional<std::int32_t>(std::int32_t proposedPreset)>;
    // Makes an owned popup's window (hidden), its logic with this editor as parent.
    using OwnedPopupMaker = std::function<std::unique_ptr<PanelPopup>(const std::string& name)>;

    EditPopup(ControlListener& panel, Proteus& proteus);
    ~EditPopup() override;

    void SetChooseSavePreset(ChooseSavePreset choose) { chooseSavePreset_ = std::move(choose); }
    // Which controls are shown changed.
    void SetLayoutHook(std::function<void()> hook) { layoutHook_ = std::move(hook); }

    // The window exists: the owned popups are made, then the buttons follow the history.
    void InitialiseWindow(const OwnedPopupMaker& maker);
    // The window goes: the owned popups go first.
    void DestroyWindow();

    // Controls by item; none for an item the editor does not have.
    ControlBase* Control(int item) const;
    const EditControl& Made(int item) const { return byItem_.at(item); }
    const std::vector<std::pair<const EditControlRow*, ControlBase*>>& ControlsInOrder() const {
        return made_;
    }
    // Hidden controls take no place in the window.
    bool IsShown(int item) const { return hidden_.count(item) == 0; }
    const std::vector<Parameter*>& OwnRecords() const { return ownOrder_; }
    PanelPopup* OwnedPopup(const std::string& name) const;

    // ControlListener
    bool ParameterRequest(Parameter& parameter) override;
    bool ParameterEdit(Parameter& parameter) override;
    std::string GetObjectName(int kind, std::int32_t romId, std::int32_t number) override;
    void TakeBackLastEdit() override;

    // As a control of the main panel.
    void Refresh() override;
    void DistributeChange(const Parameter& changed) override;
    bool OnOwnerEditing(const Parameter& parameter) override;
    void OnHide() override;

    // Saves the edit buffer into a user preset the user chooses and selects it on the channel.
    bool Apply();
    // The user preset the save offers first: the current preset's number when it is one of the
    // user presets, else the last of them.
    static std::int32_t ProposedSavePreset(std::int32_t current, std::int32_t userPresets);
    // How many user presets the module has (the user bank's row of its ROM table).
    static std::int32_t UserPresetCount(const SimmTable& simms);

    // RecordedEditorOwner
    bool ApplyParameter(Parameter& entry) override;
    void UpdateUndoState() override;

    // UnappliedChanges: edits since the last save into a user preset; Yes is Apply, No forgets
    // them (the layers sound again) as the question before the channel changes does. The owned
    // tuning editor keeps its own.
    bool HasUnapplied() override { return records_.History().HasChanges(); }
    std::string WindowTitle() const override { return kCaption; }
    bool ApplyForQuit() override;
    void DiscardForQuit() override;
    std::vector<UnappliedChanges*> OwnedWindows() override;

private:
    void MakeControls();
    void BindControl(const EditControlRow& row, ControlBase& control, EditControl& kinds);
    const DependencySet* DependenciesOf(EditDependencies dependencies) const;
    void SetShown(int item, bool shown);
    // The layer LAYER_SELECT names (0 to 3), none for all layers.
    std::optional<int> SelectedLayer() const;
    bool SelectedLayerMuted() const;
    void EnableItem(int item, bool enabled);

    // The mutes.
    bool EditMute(Parameter& record);
    // Every muted layer sounds again on the module; the buttons follow.
    void UnmuteAll();
    // The edit buffer holds another preset: the remembered instruments are dropped unsent.
    void ForgetMutes();
    void ShowMutes();

    // The description of the preset on the channel into EDIT_TOOLTIP.
    void TakeDescription();
    bool EditDescription();
    // The channel's preset or the channel changed: the history and the mutes start afresh.
    void OnPresetReplaced();
    // Empties both stacks, Apply disabled.
    void ForgetHistory();
    bool SaveInto(std::int32_t destination);
    void SelectSavedPreset(std::int32_t destination);

    std::vector<Parameter*> ownOrder_;
    std::vector<std::unique_ptr<ControlBase>> controls_;
    std::vector<std::pair<const EditControlRow*, ControlBase*>> made_;
    std::map<int, EditControl> byItem_;
    std::set<int> hidden_;
    std::vector<std::pair<std::string, std::unique_ptr<PanelPopup>>> owned_;
    ChooseSavePreset chooseSavePreset_;
    std::function<void()> layoutHook_;
};

}  // namespace tonarch
