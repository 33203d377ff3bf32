// The setup editor's edits: its buttons, page turns, the row edit and the history.
#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/WaitCursor.h"
#include "controls/WindowCommands.h"
#include "controls/dialogs/DialogAccelerators.h"
#include "controls/kinds/ValueCtrls.h"
#include "editors/UndoRedo.h"
#include "module/Proteus.h"
#include "platform/UserMessages.h"
#include "protocol/SysExFields.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "services/ShowMessage.h"
#include "windows/filedialogs/FileChooser.h"
#include "windows/filedialogs/FileDlg.h"
#include "windows/setupeditor/SetupInfoPopup.h"

namespace tonarch {

namespace {

// The message number passed to ShowMessage when SaveEditBuffer fails in RowEdit.
constexpr int kSetupSavingFailed = 298;

}  // namespace

bool SetupInfoPopup::ParameterEdit(Parameter& parameter) {
    // Held until the method returns, including across the nested ParameterEdit that TurnPage
    // makes.
    const std::shared_ptr<void> transaction = records_.OpenTransaction();
    switch (parameter.number) {
        // The buttons return true even when they do nothing: Previous on the first page and Next
        // on the last page turn no page.
        case PREV_PARAMETER_BUTTON:
            if (page_ > 0) {
                TurnPage(page_ - 1);
            }
            return true;
        case NEXT_PARAMETER_BUTTON:
            if (page_ < PageCount() - 1) {
                TurnPage(page_ + 1);
            }
            return true;
        case UNDO_PARAMETER_BUTTON:
            records_.History().Undo(true);
            return true;
        case REDO_PARAMETER_BUTTON:
            records_.History().Redo();
            return true;
        case CommandNumber(WindowCommand::kLoadSetup):
            LoadSetup();
            return true;
        case CommandNumber(WindowCommand::kSaveSetup):
            SaveSetup();
            return true;
        case CommandNumber(WindowCommand::kStoreSetup):
            StoreSetup();
            return true;
        case CommandNumber(WindowCommand::kRestoreSetup):
            RestoreSetup();
            return true;
        default:
            break;
    }
    // Cells, PAGE_SELECT and the module's parameters all end up here, which is how TurnPage's
    // change reaches the history.
    return records_.ApplyAndRecord(parameter);
}

void SetupInfoPopup::TurnPage(std::int32_t page) {
    // Through the entry point, so that Undo turns the page back.
    Parameter& select = *records_.Record(PAGE_SELECT);
    select.ChangeValue(page);
    ParameterEdit(select);
}

bool SetupInfoPopup::ApplyParameter(Parameter& entry) {
    // A cell record becomes a write for the channel that its row shows on the current page, and
    // unstored_ is set only after that write succeeds.
    if (const std::optional<SetupCell> cell = SetupCellOf(entry.number)) {
        // A channel the setup buffer does not hold is never written.
        if (!RowInBuffer(cell->row) || !RowEdit(*cell, entry)) {
            return false;
        }
        unstored_ = true;
        return true;
    }
    switch (entry.number) {
        case START_UNDO:
        case END_UNDO:
            return true;
        case PAGE_SELECT: {
            page_ = entry.value;
            Parameter& select = *records_.Record(PAGE_SELECT);
            // A record other than the popup's own is copied into it, so the page selector and
            // page_ agree before the rows are read again for the new page.
            if (&select != &entry) {
                select = entry;
            }
            LoadRows();
            UpdateUndoState();
            return true;
        }
        default:
            if (!proteus_.ParameterEdit(entry)) {
                return false;
            }
            // unstored_ is raised only by changes that IsUndoChange accepts, and is never lowered
            // here.
            unstored_ = unstored_ || IsUndoChange(entry.number);
            return true;
    }
}

bool SetupInfoPopup::RowEdit(const SetupCell& cell, const Parameter& record) {
    // Rows count from page_: on page 2, row 3 is channel 2 * kSetupRows + 3.
    const std::int32_t channel = ChannelOfRow(cell.row);
    const bool preset = cell.column == SetupColumn::kPreset;
    Parameter module = proteus_.FindParameter(SetupColumnOf(cell.column).moduleNumber);
    // Only the preset column takes the cell's romId; the other columns keep the module parameter's
    // own.
    module.ChangeValue(record.value, preset ? record.romId : module.romId);
    if (channel == proteus_.FindParameter(MULTIMODE_BASIC_CHANNEL).value) {
        // The channel the module edits: its own parameter, which every view of it follows.
        std::optional<ControlWaitCursor> wait;
        if (preset) {
            wait.emplace();
        }
        if (!proteus_.ParameterEdit(module)) {
            return false;
        }
    } else {
        // Every other channel is written into the setup buffer, which is then passed to
        // SaveEditBuffer. A failure there shows a message, but the cell still counts as edited.
        SetupBuffer& setup = proteus_.Setup();
        setup.SetSetupParameter(channel, module, true);
        // The buffer keeps the new value whether or not the module took the whole setup.
        if (!setup.SaveEditBuffer()) {
            ShowMessage(nullptr, kMessageBoxOk | kMessageBoxIconExclamation, true,
                        kSetupSavingFailed);
        }
    }
    // The cell's control is updated from the popup's own record, not from the module's copy.
    Parameter& own = *records_.Record(record.number);
    rows_[cell.row].byColumn[static_cast<std::size_t>(cell.column)]->OnParameterChanged(own);
    return true;
}

// Called after a load or a restore, once the rows show a different setup than the one the
// history's steps were made on.
void SetupInfoPopup::ForgetHistory() {
    unstored_ = false;
    records_.History().EmptyHistory();
    UpdateUndoState();
}

bool SetupInfoPopup::LoadSetup() {
    if (files_ == nullptr) {
        return false;
    }
    GlobalConfigurations& options = GetConfigurations();
    const std::optional<ChosenFile> chosen =
        files_->Choose(SysexFileDlg(false, options.GetText(ConfigOption::SetupFile)));
    if (!chosen) {
        return false;
    }
    ControlWaitCursor wait;
    // The setup file path is remembered only after a successful load, and the history is dropped
    // before the rows are read again.
    if (!proteus_.Setup().LoadFile(chosen->path)) {
        return false;
    }
    options.SetText(ConfigOption::SetupFile, chosen->path.string());
    ForgetHistory();
    LoadRows();
    UpdateUndoState();
    // Sent after the popup's own rows are loaded. DistributeChange reacts to this number by
    // enabling the window and reading the rows when the buffer is valid.
    Parameter reload = SystemParameter(SETUP_RELOAD_NOTIFIER);
    proteus_.ParameterEdit(reload);
    return true;
}

bool SetupInfoPopup::SaveSetup() {
    if (files_ == nullptr) {
        return false;
    }
    GlobalConfigurations& options = GetConfigurations();
    const std::optional<ChosenFile> chosen =
        files_->Choose(SysexFileDlg(true, options.GetText(ConfigOption::SetupFile)));
    if (!chosen) {
        return false;
    }
    if (!proteus_.Setup().SaveFile(chosen->path)) {
        return false;
    }
    options.SetText(ConfigOption::SetupFile, chosen->path.string());
    // A setup written to a file counts as stored, like one stored in the module.
    unstored_ = false;
    return true;
}

bool SetupInfoPopup::StoreSetup() {
    if (!chooseSetup_) {
        return false;
    }
    // chooseSetup_ is asked with true here and with false in RestoreSetup; when it gives no setup,
    // the command ends with false.
    const std::optional<std::int32_t> setup = chooseSetup_(true);
    if (!setup.has_value()) {
        return false;
    }
    ControlWaitCursor wait;
    if (!proteus_.Setup().StoreSetup(*setup)) {
        return false;
    }
    // For this configuration and in the user bank's names, without the blanks the field pads
    // with: a name read back from the module has none, and the two must match.
    const std::string name = WithoutTrailingSpaces(name_->Text());
    // The names document is updated only when the module has one; the user object name is set
    // either way.
    if (GlobalResources* resources = proteus_.NamesDocument()) {
        resources->SetSetupName(*setup, name);
    }
    proteus_.SetUserObjectName(kObjectSetup, *setup, name);
    // Kept in the module: Undo still takes the edits back, but quitting asks nothing.
    unstored_ = false;
    return true;
}

// As the Store Setup button is pressed.
bool SetupInfoPopup::ApplyForQuit() {
    // Opens the same transaction that ParameterEdit opens around the button, and holds it for the
    // store.
    const std::shared_ptr<void> transaction = records_.OpenTransaction();
    return StoreSetup();
}

bool SetupInfoPopup::RestoreSetup() {
    if (!chooseSetup_) {
        return false;
    }
    const std::optional<std::int32_t> setup = chooseSetup_(false);
    if (!setup.has_value()) {
        return false;
    }
    ControlWaitCursor wait;
    if (!proteus_.Setup().RestoreSetup(*setup)) {
        return false;
    }
    // TurnPage records a page turn and ForgetHistory then empties the history, so the restored
    // setup starts on the first page with nothing to undo.
    TurnPage(0);
    ForgetHistory();
    LoadRows();
    UpdateUndoState();
    return true;
}

}  // namespace tonarch
