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
#include "controls/kinds/ListCtrl.h"
#include "editors/ArpEditor.h"
#include "editors/ProteusArpHost.h"

namespace tonarch {

class ButtonCtrl;
class FileChooser;
class GlobalResources;
class MenuCtrl;
class NameCtrl;
class Proteus;
class SelectCtrl;
class TrackerCtrl;

// The arp editor's window without pixels ("Edit Arp", the main panel's popup "ArpEdit"): the
// controls over one user arp pattern (the pattern selector, its name, the loop point, the step
// and the selected step's four values), the step list, the buttons, and the staff view's
// pattern and step for the view that draws them. Every rule is the editor's (ArpEditor); this
// presenter only makes the controls, routes their edits to it and shows what it reports. A
// top-level popup: its edits go to the module object and its own undo history.
class ArpEditPopup : public Popup, private ArpEditorView {
public:
    static constexpr const char* kName = "ArpEdit";
    static constexpr const char* kCaption = "Edit Arp";
    static constexpr const char* kHelpTopic = "ArpEditor.htm";
    static constexpr int kTemplate = 164;
    static constexpr const char* kSelectionPopup = "ArpSelection";
    static constexpr const char* kSelectionTitle = "Select Arp Pattern";
    // The step list's column widths, in pixels.
    static constexpr std::array<int, ArpEditor::kColumns> kStepColumnWidths{61, 101, 101, 106, 90};
    // The buttons' records, in the order the window shows them, and their captions.
    struct ButtonRow {
        std::int32_t number;
        const char* caption;
    };
    static const std::vector<ButtonRow>& Buttons();

    // The dialogs the editor opens, which the window gives it (tests script them): the copy's
    // source, the MIDI import's steps; none when the user cancels.
    using CopySourceChooser = std::function<std::optional<ArpSource>(const ArpSource& current)>;
    using ImportRunner = std::function<std::optional<std::vector<ImportedStep>>()>;
    // The staff view's copy of the pattern and its selected step (-1: none, or beyond the loop
    // point).
    using StaffHook = std::function<void(const ArpPattern& pattern, int selectedStep)>;

    ArpEditPopup(ControlListener& panel, Proteus& proteus, GlobalResources* resources = nullptr);
    ~ArpEditPopup() override;

    void SetChooseCopySource(CopySourceChooser choose) { chooseCopySource_ = std::move(choose); }
    void SetRunImport(ImportRunner run) { runImport_ = std::move(run); }
    // The file dialog the export asks through; none: the export asks nothing and writes nothing.
    void SetFileChooser(FileChooser* files) { files_ = files; }
    void SetStaffHook(StaffHook hook) { staffHook_ = std::move(hook); }
    // A structural operation starts and ends (the window stops and starts redrawing).
    void SetBulkEditHooks(std::function<void()> started, std::function<void()> ended) {
        bulkStarted_ = std::move(started);
        bulkEnded_ = std::move(ended);
    }
    // The editor's tooltip of the pattern changed.
    void SetTooltipHook(std::function<void()> hook) { tooltipHook_ = std::move(hook); }

    ArpEditor& Editor() { return *editor_; }
    SelectCtrl& PatternSelector() const { return *selector_; }
    NameCtrl& Name() const { return *name_; }
    TrackerCtrl& LoopPoint() const { return *loopPoint_; }
    TrackerCtrl& StepTracker() const { return *step_; }
    MenuCtrl& KeyOffset() const { return *keyOffset_; }
    TrackerCtrl& Velocity() const { return *velocity_; }
    MenuCtrl& Duration() const { return *duration_; }
    TrackerCtrl& Repeat() const { return *repeat_; }
    ListCtrl& StepList() const { return *stepList_; }
    ButtonCtrl& Button(std::int32_t number) const { return *buttons_.at(number); }

    // What the staff view shows.
    const ArpPattern& StaffPattern() const { return editor_->Pattern(); }
    int StaffSelectedStep() const { return editor_->StaffSelectedStep(); }
    // The stored tooltip of the pattern being edited.
    const std::string& PatternTooltip() const { return editor_->Tooltip(); }

    // The first show reads the pattern.
    void Open(PopupListener* requester, const std::string& title) override;
    void Refresh() override;
    // ControlListener: every edit of the window's controls goes to the editor.
    bool ParameterEdit(Parameter& parameter) override;
    // Ctrl+Z and Ctrl+Y while the editor has the focus; false for another command.
    bool OnCommand(int command);

private:
    // ArpEditorView
    void OnPatternRead() override;
    void OnRowChanged(int row) override;
    void OnRowSelected(int row) override;
    void OnLoopPointChanged() override;
    void OnNameChanged() override;
    void OnTooltipChanged(const std::string& text) override;
    void OnStaffChanged(const ArpPattern& pattern, int selectedStep) override;
    void OnUndoStateChanged() override;
    void OnBulkEditStarted() override;
    void OnBulkEditEnded() override;
    std::optional<ArpSource> ChooseCopySource(const ArpSource& current) override;
    std::optional<std::vector<ImportedStep>> RunImportDialog() override;
    std::optional<std::filesystem::path> ChooseExportFile() override;
    std::optional<std::string> EditTooltip(const std::string& text) override;

    void MakeControls();
    template <typename Control>
    Control& Own(std::unique_ptr<Control> control);
    // The window's copy of a module record (its name and range; the value the copy of the
    // pattern holds), which the step controls edit and show.
    Parameter& LocalRecord(std::int32_t number);
    // The step controls and the loop point show the copy of the pattern.
    void ShowSelectedStep();
    void ShowName();
    ListCtrl::Row RowOf(int row) const;

    Proteus& proteus_;
    ProteusArpHost host_;
    std::map<std::int32_t, Parameter> local_;
    // Made before the controls, which bind its records; it reports to them only later.
    std::unique_ptr<ArpEditor> editor_;
    std::vector<std::unique_ptr<ControlBase>> controls_;
    SelectCtrl* selector_ = nullptr;
    NameCtrl* name_ = nullptr;
    TrackerCtrl* loopPoint_ = nullptr;
    TrackerCtrl* step_ = nullptr;
    MenuCtrl* keyOffset_ = nullptr;
    TrackerCtrl* velocity_ = nullptr;
    MenuCtrl* duration_ = nullptr;
    TrackerCtrl* repeat_ = nullptr;
    ListCtrl* stepList_ = nullptr;
    std::map<std::int32_t, ButtonCtrl*> buttons_;
    bool everShown_ = false;
    int bulkDepth_ = 0;
    CopySourceChooser chooseCopySource_;
    ImportRunner runImport_;
    FileChooser* files_ = nullptr;
    StaffHook staffHook_;
    std::function<void()> bulkStarted_;
    std::function<void()> bulkEnded_;
    std::function<void()> tooltipHook_;
};

}  // namespace tonarch
