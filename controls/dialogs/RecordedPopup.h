#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/SystemParameters.h"
#include "controls/dialogs/Popup.h"
#include "editors/ProteusEditorHost.h"
#include "editors/RecordedEditor.h"

namespace tonarch {

class ControlBase;
class Proteus;

// Shows an Undo or Redo button: its word, followed by what the step would take back or bring
// forward while there is one; disabled while there is none.
void ShowHistoryButton(ControlBase& button, int word, bool can, const std::string& description);
// Both buttons of an editor's history: "Undo" and "Redo", each with the step it would take.
void ShowHistoryButtons(ControlBase& undo, ControlBase& redo, const UndoRedo& history);

// Takes one step of history when command is Ctrl+Z or Ctrl+Y, or number the Undo or Redo
// button; false, and nothing done, for anything else.
bool StepHistoryByCommand(RecordedEditor& records, int command);
bool StepHistoryByButton(RecordedEditor& records, std::int32_t number);

// A top-level editor window with records and an undo history of its own, over the module
// object: what the preset, setup, master and controller editors share. Window is the popup
// kind it is (Popup, or ResizingPopup for a window the user resizes). The editor decides what
// its own edits do (ParameterEdit, ApplyParameter) and what its buttons show (UpdateUndoState).
template <typename Window = Popup>
class RecordedPopup : public Window, protected RecordedEditorOwner {
public:
    template <typename... WindowArguments>
    explicit RecordedPopup(Proteus& proteus, WindowArguments&&... arguments)
        : Window(std::forward<WindowArguments>(arguments)...),
          proteus_(proteus),
          host_(proteus),
          records_(host_, *this) {}

    UndoRedo& History() { return records_.History(); }
    Parameter& OwnRecordOf(std::int32_t number) { return *records_.Record(number); }

    // Ctrl+Z and Ctrl+Y while the editor has the focus; false for another command.
    bool OnCommand(int command) {
        if (!StepHistoryByCommand(records_, command)) {
            return false;
        }
        UpdateUndoState();
        return true;
    }

    // As a control of the main panel.
    void OnOwnerRefresh() override { this->Refresh(); }
    void UpdateState() override { UpdateUndoState(); }

    // RecordedEditorOwner: an entry the editor does not apply itself goes to the module.
    bool ApplyParameter(Parameter& entry) override { return records_.ApplyToModule(entry); }
    void UpdateUndoState() override = 0;

protected:
    // Keeps a record of number, named as the system names it (its value is also its default),
    // and registers it with the window.
    Parameter& AddOwnRecord(std::int32_t number, std::int32_t value = 0, std::int32_t lowest = 0,
                            std::int32_t highest = 1) {
        records_.AddRecord(SystemParameterName(number), number, value, lowest, highest);
        Parameter& record = *records_.Record(number);
        this->RegisterParameter(record);
        return record;
    }
    // The markers the controls put around a drag or an edit of several records, so that it is
    // one step of the history.
    void AddGroupMarkers() {
        AddOwnRecord(START_UNDO);
        AddOwnRecord(END_UNDO);
    }

    Proteus& proteus_;
    ProteusEditorHost host_;
    RecordedEditor records_;
};

}  // namespace tonarch
