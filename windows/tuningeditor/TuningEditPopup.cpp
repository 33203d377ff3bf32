/*
 * Builds the tuning editor's window from controls and wires it to a TuningEditor that sees this
 * popup through the privately inherited TuningEditorView. The constructor makes the editor, then
 * the controls bound to its records, then fills them from the editor. Edits of numbers the editor
 * has a record for go to the editor and its history; every other edit goes on to the Popup base
 * and so to the preset editor. The editor calls back through OnValuesReloaded, OnColumnChanged and
 * OnUndoStateChanged to refresh controls, and through ChooseFile and the shown hooks for dialogs.
 * After each refresh the changed hook is told.
 */
#include "windows/tuningeditor/TuningEditPopup.h"

#include "catalogue/display/DisplayFormats.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/dialogs/DialogAccelerators.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "module/Proteus.h"
#include "platform/text/Format.h"
#include "services/GlobalConfigurations.h"
#include "windows/filedialogs/FileChooser.h"
#include "windows/filedialogs/FileDlg.h"

namespace tonarch {

namespace {

// Weight of the coarse value when OnTrackingValue joins coarse and fine into one number for the
// cents format: coarse 2 and fine 5 give 2 * 128 + 5 = 261.
constexpr std::int32_t kTuningFraction = 128;

FileRequest ScalaRequest(const std::string& start) {
    FileRequest request;
    request.title = "Import Scala Scale";
    request.filters = {"Scala Files (*.scl)", "All Files (*)"};
    request.defaultExtension = "scl";
    request.initialPath = start;
    return request;
}

}  // namespace

const std::vector<TuningEditPopup::ButtonRow>& TuningEditPopup::Buttons() {
    // Built once on first use; MakeControls creates and keys the buttons in this order.
    static const std::vector<ButtonRow> buttons = {{PREV_PARAMETER_BUTTON, "<< Previous"},
                                                   {NEXT_PARAMETER_BUTTON, "Next >>"},
                                                   {UNDO_PARAMETER_BUTTON, "Undo"},
                                                   {REDO_PARAMETER_BUTTON, "Redo"},
                                                   {APPLY_PARAMETER_BUTTON, "Apply"},
                                                   {IMPORT_SCALA_SCALE, "Import Scala..."},
                                                   {LOAD_TUNING, "Load..."},
                                                   {SAVE_TUNING, "Save..."}};
    return buttons;
}

TuningEditPopup::TuningEditPopup(ControlListener& presetEditor, Proteus& proteus)
    : Popup(kName, false, &presetEditor, kHelpTopic), proteus_(proteus), host_(proteus) {
    // The conversion is written inside the class because TuningEditorView is a private base; the
    // editor reports back only through this view.
    TuningEditorView* view = this;
    editor_ = std::make_unique<TuningEditor>(host_, view);
    // A drag of a slider is one step of the editor's history.
    RegisterParameter(*editor_->Record(START_UNDO));
    RegisterParameter(*editor_->Record(END_UNDO));
    // MakeControls must come before ShowColumns and OnUndoStateChanged, which reach controls
    // through the pointer arrays and buttons_ and would otherwise meet null pointers or missing
    // keys.
    MakeControls();
    ShowColumns();
    OnUndoStateChanged();
}

TuningEditPopup::~TuningEditPopup() = default;

void TuningEditPopup::MakeControls() {
    // Registers a control, moves ownership into controls_ and returns a raw pointer for the
    // arrays; the pointer stays valid because moving the unique_ptr does not move the control.
    const auto own = [this](auto control) {
        auto& made = *control;
        RegisterControl(made);
        controls_.push_back(std::move(control));
        return &made;
    };
    // The rows of the window name the sliders; a slider shows only its value.
    const auto slider = [&](std::int32_t number, int format) {
        // Each slider binds one editor record with no label, with undo grouping and live tracking
        // on, so OnTrackingValue is called while it is dragged.
        auto tracker = std::make_unique<TrackerCtrl>(*this);
        tracker->BindOne(nullptr, format, *editor_->Record(number));
        tracker->Setup(0, {.ticks = false, .undoGrouping = true, .liveTracking = true});
        return own(std::move(tracker));
    };
    // Columns count from 1; Index maps column 1 to slot 0 of every array, and column kColumns to
    // the last slot.
    for (int column = 1; column <= TuningEditor::kColumns; ++column) {
        const std::size_t at = Index(column);
        auto head = std::make_unique<LabelCtrl>(*this);
        head->group = true;
        heads_[at] = own(std::move(head));
        bases_[at] = slider(TuningEditor::BaseParameter(column), editor_->BaseDisplayFormat());
        coarses_[at] = slider(TuningEditor::CoarseParameter(column), 0);
        fines_[at] = slider(TuningEditor::FineParameter(column), 0);
        cents_[at] = own(std::make_unique<LabelCtrl>(*this));
    }
    // Each button is bound to the editor record of its number, so a click reaches ParameterEdit as
    // an edit of that record; buttons_ is keyed by the same number for Button().
    for (const ButtonRow& row : Buttons()) {
        auto button = std::make_unique<ButtonCtrl>(*this);
        button->BindOne(nullptr, 0, *editor_->Record(row.number));
        button->SetCaption(row.caption);
        button->Register(0);
        buttons_[row.number] = own(std::move(button));
    }
    auto replicate = std::make_unique<LitButtonCtrl>(*this);
    replicate->BindOne(nullptr, 0, *editor_->Record(TUNING_REPLICATE));
    replicate->SetCaption("&Replicate");
    replicate->Register(0);
    replicate_ = own(std::move(replicate));
    // The scale with a keyboard mapping has no record: the click is the window's own command.
    auto mapping = std::make_unique<ButtonCtrl>(*this);
    mapping->SetCaption(kScalaWithMappingCaption);
    mapping->Register(0);
    // The hook runs in place of a record edit; ImportScalaWithMapping itself does nothing without
    // a chooser or while replicate is on.
    mapping->SetCommandHook([this](ControlBase&) { ImportScalaWithMapping(); });
    scalaWithMapping_ = own(std::move(mapping));
}

// Pages count from 0 in the editor and from 1 on screen: page 2 shows "Page 3 of" followed by
// kLastPage + 1. While replicate is on, no page is named.
std::string TuningEditPopup::PageText() const {
    if (editor_->Replicate()) {
        return "Every octave";
    }
    return Format("Page %d of %d", editor_->Page() + 1, TuningEditor::kLastPage + 1);
}

void TuningEditPopup::Open(PopupListener* requester, const std::string& title) {
    // Tested before Popup::Open sets the requester: only a first opening reads the preset's
    // tuning, so opening again while shown keeps the editor's current state.
    const bool opening = requester != nullptr && Requester() == nullptr;
    Popup::Open(requester, title);
    if (opening) {
        editor_->SelectTuning(proteus_.FindParameter(PRESET_KBD_TUNE).value);
    }
}

// The base hands the change to the controls first. The editor then switches tuning only while
// shown or holding changes, and only to a value other than the one already selected.
void TuningEditPopup::DistributeChange(const Parameter& changed) {
    Popup::DistributeChange(changed);
    // A hidden editor without changes reads the tuning when it opens again.
    if (changed.number == PRESET_KBD_TUNE &&
        (Requester() != nullptr || editor_->History().HasChanges()) &&
        changed.value != editor_->SelectedTuning()) {
        editor_->SelectTuning(changed.value);
    }
}

bool TuningEditPopup::OnOwnerEditing(const Parameter& parameter) {
    // The editor is asked first; if it refuses, the base is never asked and the edit is refused.
    return editor_->OnParameterEditing(parameter) && Popup::OnOwnerEditing(parameter);
}

bool TuningEditPopup::ParameterEdit(Parameter& parameter) {
    // A number the editor has a record for is the tuning editor's own, applied and kept in its own
    // history.
    if (editor_->Record(parameter.number) != nullptr) {
        return editor_->ParameterEdit(parameter);
    }
    // Not the tuning editor's: the preset editor applies and records it.
    return Popup::ParameterEdit(parameter);
}

// Only coarse and fine sliders touch a label. The dragged part uses value and the other part is
// read from its record. Dragging coarse to 3 with fine stored as 10 shows the format of 3 * 128 +
// 10 = 394. Any other parameter leaves the loop with nothing changed.
void TuningEditPopup::OnTrackingValue(Parameter& parameter, std::int32_t value) {
    for (int column = 1; column <= TuningEditor::kColumns; ++column) {
        const bool coarse = parameter.number == TuningEditor::CoarseParameter(column);
        const bool fine = parameter.number == TuningEditor::FineParameter(column);
        if (!coarse && !fine) {
            continue;
        }
        const std::int32_t coarseValue =
            coarse ? value : editor_->Record(TuningEditor::CoarseParameter(column))->value;
        const std::int32_t fineValue =
            fine ? value : editor_->Record(TuningEditor::FineParameter(column))->value;
        LabelCtrl& cents = Cents(column);
        cents.SetCaption(
            host_.FormatValue(kFormatTuningCents, coarseValue * kTuningFraction + fineValue));
        cents.Redraw();
        return;
    }
}

// Undo and redo take the same path as a click: a pressed copy of the undo or redo button record is
// edited through the editor.
bool TuningEditPopup::OnCommand(int command) {
    if (command != kUndoCommand && command != kRedoCommand) {
        return false;
    }
    // A local copy is changed to 1, so the record itself is not altered here.
    Parameter press =
        *editor_->Record(command == kUndoCommand ? UNDO_PARAMETER_BUTTON : REDO_PARAMETER_BUTTON);
    press.ChangeValue(1);
    editor_->ParameterEdit(press);
    return true;
}

// Through the editor's entry point, as the Apply button is pressed.
bool TuningEditPopup::ApplyForQuit() {
    Parameter press = *editor_->Record(APPLY_PARAMETER_BUTTON);
    press.ChangeValue(1);
    return editor_->ParameterEdit(press);
}

void TuningEditPopup::DiscardForQuit() {
    // Takes back through the editor the changes not yet applied.
    editor_->TakeBackChanges();
}

// Refreshes each column's heading, cents, base format and enabling from the editor, then the page
// buttons. The file buttons and replicate are enabled only for a user tuning, and the mapping
// import only while replicate is also off, as ImportScalaWithMapping requires. Ends by calling the
// changed hook.
void TuningEditPopup::ShowColumns() {
    const bool user = editor_->IsUserTuning();
    for (int column = 1; column <= TuningEditor::kColumns; ++column) {
        const bool enabled = editor_->IsColumnEnabled(column);
        Head(column).SetCaption(editor_->ColumnHead(column));
        Cents(column).SetCaption(editor_->CentsText(column));
        Base(column).SetFormat(editor_->BaseDisplayFormat());
        for (ControlBase* control :
             {static_cast<ControlBase*>(&Base(column)), static_cast<ControlBase*>(&Coarse(column)),
              static_cast<ControlBase*>(&Fine(column)), static_cast<ControlBase*>(&Head(column)),
              static_cast<ControlBase*>(&Cents(column))}) {
            control->SetEnabled(enabled);
            control->Redraw();
        }
    }
    Button(PREV_PARAMETER_BUTTON).SetEnabled(editor_->IsPreviousPageEnabled());
    Button(NEXT_PARAMETER_BUTTON).SetEnabled(editor_->IsNextPageEnabled());
    for (const std::int32_t number : {IMPORT_SCALA_SCALE, LOAD_TUNING, SAVE_TUNING}) {
        Button(number).SetEnabled(user);
    }
    replicate_->SetEnabled(user);
    scalaWithMapping_->SetEnabled(user && !editor_->Replicate());
    replicate_->Refresh();
    for (const auto& [number, button] : buttons_) {
        button->Redraw();
    }
    scalaWithMapping_->Redraw();
    Changed();
}

void TuningEditPopup::OnValuesReloaded() {
    // A reload can change every column and the history together, so both refreshes run.
    ShowColumns();
    OnUndoStateChanged();
}

void TuningEditPopup::OnColumnChanged(int column) {
    // Columns out of range are ignored here, so Cents and the arrays' at() never see them. Only
    // the cents text is read again; enabling stays as ShowColumns left it.
    if (column < 1 || column > TuningEditor::kColumns) {
        return;
    }
    Cents(column).SetCaption(editor_->CentsText(column));
    for (ControlBase* control :
         {static_cast<ControlBase*>(&Base(column)), static_cast<ControlBase*>(&Coarse(column)),
          static_cast<ControlBase*>(&Fine(column)), static_cast<ControlBase*>(&Cents(column))}) {
        control->Redraw();
    }
}

void TuningEditPopup::OnUndoStateChanged() {
    // The captions and enabling of undo, redo and apply come from the editor and its history.
    const UndoRedo& history = editor_->History();
    Button(UNDO_PARAMETER_BUTTON).SetCaption(editor_->UndoCaption());
    Button(UNDO_PARAMETER_BUTTON).SetEnabled(history.CanUndo());
    Button(REDO_PARAMETER_BUTTON).SetCaption(editor_->RedoCaption());
    Button(REDO_PARAMETER_BUTTON).SetEnabled(history.CanRedo());
    Button(APPLY_PARAMETER_BUTTON).SetEnabled(editor_->IsApplyEnabled());
    for (const std::int32_t number :
         {UNDO_PARAMETER_BUTTON, REDO_PARAMETER_BUTTON, APPLY_PARAMETER_BUTTON}) {
        Button(number).Redraw();
    }
    Changed();
}

bool TuningEditPopup::IsShown() const {
    // Without a hook, the popup counts as shown while it has a requester, the same test Open and
    // DistributeChange use.
    return isShown_ ? isShown_() : Requester() != nullptr;
}

void TuningEditPopup::SetShown(bool shown) {
    // Without a hook, showing or hiding does nothing.
    if (setShown_) {
        setShown_(shown);
    }
}

std::optional<std::filesystem::path> TuningEditPopup::ChooseFile(
    TuningFileChoice choice, const std::filesystem::path& start) {
    // No chooser means no dialog, and the result is nullopt, as for a cancelled choice.
    if (files_ == nullptr) {
        return std::nullopt;
    }
    FileRequest request;
    switch (choice) {
        case TuningFileChoice::kOpenScala:
            request = ScalaRequest(start.string());
            break;
        case TuningFileChoice::kOpenTuning:
            // Opening and saving a tuning both use the sysex file dialog; its flag chooses save
            // over open.
            request = SysexFileDlg(false, start.string());
            break;
        case TuningFileChoice::kSaveTuning:
            request = SysexFileDlg(true, start.string());
            break;
    }
    const auto chosen = files_->Choose(request);
    if (!chosen) {
        return std::nullopt;
    }
    return chosen->path;
}

// Asks for the scale first, starting at the configured Scala path, then for the mapping in the
// scale's folder. Cancelling either imports nothing. A scale chosen as scales/x.scl opens the
// mapping dialog in scales.
void TuningEditPopup::ImportScalaWithMapping() {
    if (files_ == nullptr || editor_->Replicate()) {
        return;
    }
    const auto scale = ChooseFile(TuningFileChoice::kOpenScala,
                                  GetConfigurations().GetText(ConfigOption::ScalaFile));
    if (!scale) {
        return;
    }
    FileRequest request;
    request.title = "Import Keyboard Mapping";
    request.filters = {"Keyboard Mappings (*.kbm)", "All Files (*)"};
    request.defaultExtension = "kbm";
    request.initialPath = scale->parent_path().string();
    const auto mapping = files_->Choose(request);
    if (!mapping) {
        return;
    }
    editor_->ImportScala(*scale, mapping->path);
}

void TuningEditPopup::Changed() const {
    // The hook is optional; without one a refresh notifies nobody.
    if (changed_) {
        changed_();
    }
}

}  // namespace tonarch
