#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/dialogs/Popup.h"
#include "editors/ProteusTuningHost.h"
#include "editors/TuningEditor.h"
#include "windows/mainpanel/UnappliedChanges.h"

namespace tonarch {

class ButtonCtrl;
class FileChooser;
class LabelCtrl;
class Proteus;
class SwitchCtrl;
class TrackerCtrl;

// The tuning editor's window without pixels (the preset editor's popup "Tuning"): twelve
// columns of a key's base, coarse and fine values under the key's head with the fraction in
// cents, the page buttons, the replicate switch and the buttons. Every rule is the editor's
// (TuningEditor). Not top-level: its own columns and page are recorded in the editor's own
// history, any other edit goes on to the preset editor, which records it, so nothing is recorded
// twice.
class TuningEditPopup : public Popup, public UnappliedChanges, private TuningEditorView {
public:
    static constexpr const char* kName = "Tuning";
    static constexpr const char* kCaption = "Tuning Editor";
    static constexpr const char* kHelpTopic = "TuningEditor.htm";
    static constexpr int kTemplate = 178;
    static constexpr const char* kScalaWithMappingCaption = "Import Scala + .kbm...";
    // The buttons with their records, in the order the window shows them.
    struct ButtonRow {
        std::int32_t number;
        const char* caption;
    };
    static const std::vector<ButtonRow>& Buttons();

    // presetEditor: the owner, through which every edit that is not the tuning editor's goes.
    TuningEditPopup(ControlListener& presetEditor, Proteus& proteus);
    ~TuningEditPopup() override;

    // The file dialogs the buttons open; none: they ask nothing and do nothing.
    void SetFileChooser(FileChooser* files) { files_ = files; }
    // Whether the window is on the screen, and showing or hiding it while a question is asked.
    void SetShownHooks(std::function<bool()> isShown, std::function<void(bool)> setShown) {
        isShown_ = std::move(isShown);
        setShown_ = std::move(setShown);
    }
    // The columns' heads, cents and enabling changed.
    void SetChangedHook(std::function<void()> hook) { changed_ = std::move(hook); }

    TuningEditor& Editor() { return *editor_; }
    TrackerCtrl& Base(int column) const { return *bases_.at(Index(column)); }
    TrackerCtrl& Coarse(int column) const { return *coarses_.at(Index(column)); }
    TrackerCtrl& Fine(int column) const { return *fines_.at(Index(column)); }
    LabelCtrl& Head(int column) const { return *heads_.at(Index(column)); }
    LabelCtrl& Cents(int column) const { return *cents_.at(Index(column)); }
    ButtonCtrl& Button(std::int32_t number) const { return *buttons_.at(number); }
    SwitchCtrl& Replicate() const { return *replicate_; }
    // "Import Scala + .kbm...": a scale laid over the keys by a keyboard mapping.
    ButtonCtrl& ScalaWithMapping() const { return *scalaWithMapping_; }
    // The page's number as the window shows it ("Page 3 of 11").
    std::string PageText() const;

    // The tuning to edit is the preset's, read when the window opens.
    void Open(PopupListener* requester, const std::string& title) override;
    // PRESET_KBD_TUNE changed elsewhere: unsaved changes first, then the new tuning.
    void DistributeChange(const Parameter& changed) override;
    bool OnOwnerEditing(const Parameter& parameter) override;
    bool ParameterEdit(Parameter& parameter) override;
    // A column's cents follow a slider while it is dragged.
    void OnTrackingValue(Parameter& parameter, std::int32_t value) override;
    // Ctrl+Z and Ctrl+Y while the editor has the focus; false for another command.
    bool OnCommand(int command);

    // UnappliedChanges: single-note changes not written back into the user tuning; Yes is
    // Apply, No takes them back on the module as the editor's own question does.
    bool HasUnapplied() override { return editor_->IsApplyEnabled(); }
    std::string WindowTitle() const override { return kCaption; }
    bool ApplyForQuit() override;
    void DiscardForQuit() override;

private:
    // TuningEditorView
    void OnValuesReloaded() override;
    void OnColumnChanged(int column) override;
    void OnUndoStateChanged() override;
    bool IsShown() const override;
    void SetShown(bool shown) override;
    std::optional<std::filesystem::path> ChooseFile(TuningFileChoice choice,
                                                    const std::filesystem::path& start) override;

    static std::size_t Index(int column) { return static_cast<std::size_t>(column - 1); }
    void MakeControls();
    void ImportScalaWithMapping();
    // The heads, the cents and which controls may be used, from the editor.
    void ShowColumns();
    void Changed() const;

    Proteus& proteus_;
    ProteusTuningHost host_;
    std::unique_ptr<TuningEditor> editor_;
    std::vector<std::unique_ptr<ControlBase>> controls_;
    std::array<TrackerCtrl*, TuningEditor::kColumns> bases_{};
    std::array<TrackerCtrl*, TuningEditor::kColumns> coarses_{};
    std::array<TrackerCtrl*, TuningEditor::kColumns> fines_{};
    std::array<LabelCtrl*, TuningEditor::kColumns> heads_{};
    std::array<LabelCtrl*, TuningEditor::kColumns> cents_{};
    std::map<std::int32_t, ButtonCtrl*> buttons_;
    SwitchCtrl* replicate_ = nullptr;
    ButtonCtrl* scalaWithMapping_ = nullptr;
    FileChooser* files_ = nullptr;
    std::function<bool()> isShown_;
    std::function<void(bool)> setShown_;
    std::function<void()> changed_;
};

}  // namespace tonarch
