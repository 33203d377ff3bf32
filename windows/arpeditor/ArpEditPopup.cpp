/*
 * Runs an arpeggio pattern editor in a popup: a pattern selector, a name field, step sliders and
 * menus, a step list and a row of command buttons, all driven by an ArpEditor for which this popup
 * is the view. The step and name controls are bound to local copies of module parameters kept in
 * local_. ShowSelectedStep and ShowName fill those copies from the editor's pattern, so the
 * controls follow the editor and not the module's changing records. The editor calls back through
 * the On methods when the pattern, a row, the selection, the name, the tooltip or the undo history
 * changes. Bulk edits are counted, so the step controls and the staff hook are updated once, at
 * the outermost end.
 */
#include "windows/arpeditor/ArpEditPopup.h"

#include <algorithm>

#include "catalogue/display/DisplayFormats.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlBase.h"
#include "controls/dialogs/DialogAccelerators.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "module/Proteus.h"
#include "windows/filedialogs/FileChooser.h"

namespace tonarch {

namespace {

constexpr int kArpObjectKind = 3;

// The pattern selector shows the stored tooltip of the pattern it names.
class PatternSelectCtrl : public SelectCtrl {
public:
    // Keeps a reference to the tooltip string, so later changes to it show without rebuilding the
    // selector; an empty tooltip falls back to the base control's text.
    PatternSelectCtrl(ControlListener& listener, const std::string& tooltip)
        : SelectCtrl(listener), tooltip_(tooltip) {}
    std::string GetTooltipText() const override {
        return tooltip_.empty() ? SelectCtrl::GetTooltipText() : tooltip_;
    }

private:
    const std::string& tooltip_;
};

}  // namespace

const std::vector<ArpEditPopup::ButtonRow>& ArpEditPopup::Buttons() {
    // The table fixes both the captions and the order in which the buttons are made; an ampersand
    // marks a caption's shortcut letter.
    static const std::vector<ButtonRow> buttons = {{COPY_ARP_BUTTON, "&Copy Arp"},
                                                   {IMPORT_MIDI_FILE_BUTTON, "Import Midi..."},
                                                   {EXPORT_MIDI_FILE_BUTTON, "Export Midi..."},
                                                   {EDIT_TOOLTIP_BUTTON, "Edit Tooltip"},
                                                   {UNDO_PARAMETER_BUTTON, "&Undo"},
                                                   {REDO_PARAMETER_BUTTON, "Red&o"},
                                                   {INSERT_BUTTON, "+"},
                                                   {DELETE_BUTTON, "-"},
                                                   {CLEAR_ARP_BUTTON, "Clear"}};
    return buttons;
}

ArpEditPopup::ArpEditPopup(ControlListener& panel, Proteus& proteus, GlobalResources* resources)
    : Popup(kName, true, &panel, kHelpTopic), proteus_(proteus), host_(proteus, resources) {
    // The editor gets this popup as its view, so its callbacks land in the On methods below.
    ArpEditorView* view = this;
    editor_ = std::make_unique<ArpEditor>(host_, view);
    // The sliders' drags are one step each of the editor's history.
    RegisterParameter(*editor_->Record(START_UNDO));
    RegisterParameter(*editor_->Record(END_UNDO));
    // Controls are made after the editor because they bind the editor's records and show its
    // pattern.
    MakeControls();
    // Sets the undo and redo buttons from the starting history; this needs the buttons
    // MakeControls made.
    OnUndoStateChanged();
}

ArpEditPopup::~ArpEditPopup() = default;

template <typename Control>
Control& ArpEditPopup::Own(std::unique_ptr<Control> control) {
    Control& made = *control;
    RegisterControl(made);
    controls_.push_back(std::move(control));
    return made;
}

Parameter& ArpEditPopup::LocalRecord(std::int32_t number) {
    // The first call copies the module's whole parameter, value included; later calls refresh only
    // the minimum and maximum, so the value shown stays the editor's.
    auto [found, added] = local_.try_emplace(number, proteus_.FindParameter(number));
    if (!added) {
        const Parameter& module = proteus_.FindParameter(number);
        found->second.minimum = module.minimum;
        found->second.maximum = module.maximum;
    }
    // A step's codes (Tie, Rest, Skip and End) lie below the semitones; a range read from a
    // module that reports only the semitones must still offer them.
    if (number == ARP_STEP_KEY_OFFSET) {
        // std::min keeps a module minimum that is already lower.
        found->second.minimum = std::min(found->second.minimum, kArpEnd);
    }
    return found->second;
}

void ArpEditPopup::MakeControls() {
    auto selector = std::make_unique<PatternSelectCtrl>(*this, editor_->Tooltip());
    // Unlike the other controls, the selector binds the module's own pattern parameter with its
    // preset dependencies.
    selector->BindOne(&proteus_.PresetDependencies(), 0,
                      proteus_.FindParameter(ARP_PATTERN_SELECT));
    selector->Setup(kArpObjectKind, true, false, kSelectionPopup, kSelectionTitle, 0, "Pattern");
    selector_ = &Own(std::move(selector));

    // The name shows the editor's copy too, which a read fills without touching the module
    // object's records.
    auto name = std::make_unique<NameCtrl>(*this);
    std::vector<Parameter*> characters;
    // One local record per parameter number from ARP_NAME_CHAR_0 to ARP_NAME_CHAR_11, in that
    // order.
    for (std::int32_t number = ARP_NAME_CHAR_0; number <= ARP_NAME_CHAR_11; ++number) {
        characters.push_back(&LocalRecord(number));
    }
    name->Bind(nullptr, 0, std::move(characters));
    name->SetCaption("Name");
    name->Register(0);
    name_ = &Own(std::move(name));

    // The step controls show the editor's copy of the pattern: the module's step parameters
    // change with every step an operation visits, which the controls need not follow.
    const auto slider = [this](std::int32_t number, const char* caption) {
        auto tracker = std::make_unique<TrackerCtrl>(*this);
        tracker->BindOne(nullptr, 0, LocalRecord(number));
        tracker->SetCaption(caption);
        tracker->Setup(0, {.ticks = false, .undoGrouping = true});
        return &Own(std::move(tracker));
    };
    loopPoint_ = slider(ARP_PATTERN_LOOP_POINT, "&Loop Point");
    step_ = slider(ARP_PATTERN_STEP_SELECT, "&Step");
    const auto menu = [this](std::int32_t number, const char* caption, int mode,
                             ValueNameList names, int format) {
        auto made = std::make_unique<MenuCtrl>(*this);
        made->BindOne(nullptr, format, LocalRecord(number));
        made->SetCaption(caption);
        made->Setup(mode, &proteus_.ValueNames(names), 0);
        return &Own(std::move(made));
    };
    // The key offset menu has its own display format; the duration menu uses format 0.
    keyOffset_ = menu(ARP_STEP_KEY_OFFSET, "&Key Offset", MenuCtrl::kWithOther,
                      ValueNameList::MASTER_ARP_STEP_KEY_OFFSET, kFormatArpStepKeyOffset);
    velocity_ = slider(ARP_STEP_VELOCITY, "&Velocity");
    duration_ = menu(ARP_STEP_DURATION, "&Duration", MenuCtrl::kPlain,
                     ValueNameList::PRESET_ARP_DURATION, 0);
    repeat_ = slider(ARP_STEP_REPEAT, "&Repeat");

    auto list = std::make_unique<ListCtrl>(*this, ListCtrl::Selection::kSingle);
    std::vector<ListColumn> columns;
    const auto headers = ArpEditor::ColumnHeaders();
    // Headers and widths are paired by index, so kStepColumnWidths needs at least as many entries
    // as there are headers.
    for (std::size_t c = 0; c < headers.size(); ++c) {
        columns.push_back({headers[c], kStepColumnWidths[c]});
    }
    list->SetColumns(std::move(columns));
    list->SetCaption("Steps");
    list->Register(0);
    list->SetPickListener([this](int row) {
        // A pick the module refuses leaves the row it addresses selected.
        if (row >= 0 && !editor_->SelectRow(row)) {
            stepList_->SelectRow(editor_->SelectedRow());
        }
    });
    stepList_ = &Own(std::move(list));
    // Fills the rows once here so the list is not empty before the first read.
    OnPatternRead();

    // Each button is bound to the editor's record for its number and kept by number, so undo and
    // redo can be enabled later.
    for (const ButtonRow& row : Buttons()) {
        auto button = std::make_unique<ButtonCtrl>(*this);
        button->BindOne(nullptr, 0, *editor_->Record(row.number));
        button->SetCaption(row.caption);
        button->Register(0);
        buttons_[row.number] = &Own(std::move(button));
    }
}

void ArpEditPopup::Open(PopupListener* requester, const std::string& title) {
    Popup::Open(requester, title);
    // The pattern is read only when a requester opens the popup and no read has yet succeeded; a
    // failed read leaves everShown_ false, so the next open tries again.
    if (requester != nullptr && !everShown_) {
        everShown_ = editor_->ReadPattern();
    }
}

void ArpEditPopup::Refresh() {
    // A connection may bring other ranges.
    for (auto& [number, record] : local_) {
        // Calling LocalRecord again refreshes only each copy's range; the values stay.
        LocalRecord(number);
    }
    ShowSelectedStep();
    Popup::Refresh();
}

bool ArpEditPopup::ParameterEdit(Parameter& parameter) {
    return editor_->ParameterEdit(parameter);
}

bool ArpEditPopup::OnCommand(int command) {
    if (command == kUndoCommand) {
        return editor_->Undo();
    }
    if (command == kRedoCommand) {
        return editor_->Redo();
    }
    // Other commands return false and are left to the caller.
    return false;
}

ListCtrl::Row ArpEditPopup::RowOf(int row) const {
    const auto texts = editor_->RowTexts(row);
    return {texts.begin(), texts.end()};
}

void ArpEditPopup::ShowSelectedStep() {
    const ArpStep step = editor_->Step(editor_->SelectedRow());
    const std::pair<std::int32_t, std::int32_t> values[] = {
        {ARP_PATTERN_LOOP_POINT, editor_->Pattern().loopPoint},
        {ARP_PATTERN_STEP_SELECT, editor_->SelectedRow()},
        {ARP_STEP_KEY_OFFSET, step.keyOffset},
        {ARP_STEP_VELOCITY, step.velocity},
        {ARP_STEP_DURATION, step.duration},
        {ARP_STEP_REPEAT, step.repeat}};
    for (const auto& [number, value] : values) {
        Parameter& record = LocalRecord(number);
        // Only changed values are written, so previousValue keeps the value from before the last
        // real change.
        if (record.value != value) {
            record.previousValue = record.value;
            record.value = value;
        }
    }
    // During a bulk edit the records stay current but the controls are not redrawn;
    // OnBulkEditEnded calls this again at the outermost end.
    if (bulkDepth_ > 0) {
        return;
    }
    for (ControlBase* control :
         {static_cast<ControlBase*>(loopPoint_), static_cast<ControlBase*>(step_),
          static_cast<ControlBase*>(keyOffset_), static_cast<ControlBase*>(velocity_),
          static_cast<ControlBase*>(duration_), static_cast<ControlBase*>(repeat_)}) {
        control->Redraw();
    }
}

void ArpEditPopup::ShowName() {
    const std::string& name = editor_->Pattern().name;
    for (std::size_t at = 0; at < ArpPattern::kNameLength; ++at) {
        Parameter& record = LocalRecord(ARP_NAME_CHAR_0 + static_cast<std::int32_t>(at));
        // Missing characters become spaces, so a 5-character name fills the records from index 5
        // on with spaces; the unsigned char cast keeps bytes above 127 from turning negative.
        record.value = at < name.size() ? static_cast<unsigned char>(name[at]) : ' ';
    }
    name_->Redraw();
}

void ArpEditPopup::OnPatternRead() {
    std::vector<ListCtrl::Row> rows;
    // Every one of the kSteps rows is rebuilt, then the editor's selected row is selected again.
    for (int row = 0; row < ArpEditor::kSteps; ++row) {
        rows.push_back(RowOf(row));
    }
    stepList_->SetRows(std::move(rows));
    stepList_->SelectRow(editor_->SelectedRow());
    ShowName();
    ShowSelectedStep();
}

void ArpEditPopup::OnRowChanged(int row) {
    // Only the changed row is replaced, and the step controls follow only when it is the selected
    // one.
    stepList_->SetRow(static_cast<std::size_t>(row), RowOf(row));
    if (row == editor_->SelectedRow()) {
        ShowSelectedStep();
    }
}

void ArpEditPopup::OnRowSelected(int row) {
    // The module's step: shown selected, never sent back as an edit.
    stepList_->SelectRow(row);
    ShowSelectedStep();
    // The staff marks the selected step; an operation that visits every step tells it once, at
    // its end.
    if (staffHook_ && bulkDepth_ == 0) {
        staffHook_(editor_->Pattern(), editor_->StaffSelectedStep());
    }
}

void ArpEditPopup::OnLoopPointChanged() {
    ShowSelectedStep();
}

void ArpEditPopup::OnNameChanged() {
    ShowName();
    // The selector is refreshed as well as the name field.
    selector_->Refresh();
}

void ArpEditPopup::OnTooltipChanged(const std::string&) {
    // The redraw lets the selector's tooltip read the editor's new text through its reference.
    selector_->Redraw();
    if (tooltipHook_) {
        tooltipHook_();
    }
}

void ArpEditPopup::OnStaffChanged(const ArpPattern& pattern, int selectedStep) {
    if (staffHook_) {
        staffHook_(pattern, selectedStep);
    }
}

void ArpEditPopup::OnUndoStateChanged() {
    const UndoRedo& history = editor_->History();
    // Returns early while MakeControls has not yet made the buttons.
    if (buttons_.empty()) {
        return;
    }
    buttons_.at(UNDO_PARAMETER_BUTTON)->SetEnabled(history.CanUndo());
    buttons_.at(REDO_PARAMETER_BUTTON)->SetEnabled(history.CanRedo());
    buttons_.at(UNDO_PARAMETER_BUTTON)->Redraw();
    buttons_.at(REDO_PARAMETER_BUTTON)->Redraw();
}

void ArpEditPopup::OnBulkEditStarted() {
    // Only the outermost start calls bulkStarted_; nested starts only raise the depth.
    if (bulkDepth_++ == 0 && bulkStarted_) {
        bulkStarted_();
    }
}

void ArpEditPopup::OnBulkEditEnded() {
    // An end with no start open is ignored; the outermost end redraws the step controls and calls
    // bulkEnded_.
    if (bulkDepth_ > 0 && --bulkDepth_ == 0) {
        ShowSelectedStep();
        if (bulkEnded_) {
            bulkEnded_();
        }
    }
}

std::optional<ArpSource> ArpEditPopup::ChooseCopySource(const ArpSource& current) {
    // Without a hook set, no source is chosen.
    return chooseCopySource_ ? chooseCopySource_(current) : std::nullopt;
}

std::optional<std::vector<ImportedStep>> ArpEditPopup::RunImportDialog() {
    // Without a hook set, nothing is imported.
    return runImport_ ? runImport_() : std::nullopt;
}

std::optional<std::filesystem::path> ArpEditPopup::ChooseExportFile() {
    // Gives none without a file chooser or when the user cancels, and otherwise the chosen path.
    if (files_ == nullptr) {
        return std::nullopt;
    }
    FileRequest request;
    request.save = true;
    request.title = "Export Midi File";
    request.filters = {"Midi Files (*.mid)", "All Files (*)"};
    request.defaultExtension = "mid";
    const auto chosen = files_->Choose(request);
    if (!chosen) {
        return std::nullopt;
    }
    return chosen->path;
}

std::optional<std::string> ArpEditPopup::EditTooltip(const std::string& text) {
    TooltipEditor* editor = CurrentTooltipEditor();
    // The text is edited in a copy, so a cancelled edit returns none and leaves the caller's text
    // as it was.
    std::string edited = text;
    if (editor == nullptr || !editor->Edit(edited)) {
        return std::nullopt;
    }
    return edited;
}

}  // namespace tonarch
