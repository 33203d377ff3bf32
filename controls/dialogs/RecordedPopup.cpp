/*
 * Shows the Undo and Redo buttons of an editor and takes one step of its history when a command or
 * button asks for it. Both entry points share Step and report whether they handled the request.
 */
#include "controls/dialogs/RecordedPopup.h"

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlBase.h"
#include "controls/dialogs/DialogAccelerators.h"
#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

constexpr int kUndoWord = 303;
constexpr int kRedoWord = 304;

}  // namespace

void ShowHistoryButton(ControlBase& button, int word, bool can, const std::string& description) {
    // With no step available, the button shows only its word and is disabled.
    button.SetCaption(can ? Format("%s %s", StringText(word), description) : StringText(word));
    button.SetEnabled(can);
    button.Redraw();
}

void ShowHistoryButtons(ControlBase& undo, ControlBase& redo, const UndoRedo& history) {
    ShowHistoryButton(undo, kUndoWord, history.CanUndo(), history.UndoDescription());
    ShowHistoryButton(redo, kRedoWord, history.CanRedo(), history.RedoDescription());
}

namespace {

bool Step(RecordedEditor& records, bool undo) {
    // The transaction stays open for the whole step and closes when it is released on return.
    const std::shared_ptr<void> transaction = records.OpenTransaction();
    if (undo) {
        records.History().Undo(true);
    } else {
        records.History().Redo();
    }
    // The step is taken even when the history has nothing to undo or redo, and the request still
    // counts as handled.
    return true;
}

}  // namespace

bool StepHistoryByCommand(RecordedEditor& records, int command) {
    if (command != kUndoCommand && command != kRedoCommand) {
        return false;
    }
    return Step(records, command == kUndoCommand);
}

bool StepHistoryByButton(RecordedEditor& records, std::int32_t number) {
    if (number != UNDO_PARAMETER_BUTTON && number != REDO_PARAMETER_BUTTON) {
        return false;
    }
    return Step(records, number == UNDO_PARAMETER_BUTTON);
}

}  // namespace tonarch
