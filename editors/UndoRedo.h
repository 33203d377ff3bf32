#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/parameters/Parameter.h"

namespace tonarch {

// What an editor gives its undo history: its own record of a parameter, its way of applying an
// edit, and the refresh of its Undo and Redo buttons. The control framework's ControlListener
// takes this role for the editors with windows.
class UndoOwner {
public:
    virtual ~UndoOwner() = default;
    // The editor's own record of number, or null when it keeps none.
    virtual Parameter* OwnRecord(std::int32_t number) = 0;
    // Applies an edit carried by entry (its value fields are the state to reach).
    virtual bool ApplyParameter(Parameter& entry) = 0;
    virtual void UpdateUndoState() = 0;
};

// The undo and redo history of an editor. Each successful edit is kept as a copy of its record
// with value, ROM id and text traded with their previous fields, so that applying the copy takes
// the edit back. Edits between a START_UNDO and an END_UNDO marker (whose text is the group's
// label) are one step: an UndoGroup puts them around the edits of its scope, and the controls
// send them as edits through the routing. Groups are never nested. No size limit; nothing of
// it is stored.
class UndoRedo {
public:
    explicit UndoRedo(UndoOwner& owner) : owner_(owner) {}
    virtual ~UndoRedo() = default;
    UndoRedo(const UndoRedo&) = delete;
    UndoRedo& operator=(const UndoRedo&) = delete;

    // Whether the undo stack holds an edit that changes something: page changes, button presses,
    // layer selection and group markers do not count. Entries below a barrier still count.
    virtual bool HasChanges() const;

    // Called by the editor right after it applied an edit successfully. An edit of EDIT_TRACKER
    // is not kept; any other empties the redo stack.
    void Record(const Parameter& parameter);
    // An editor's edit: applied through the owner and recorded. When the editor keeps its own
    // record of the number (own), the record takes the edit's value fields first and gets its
    // old ones back when applying fails; otherwise the edit itself is applied and recorded.
    bool ApplyAndRecord(Parameter& parameter, Parameter* own);
    // Takes the last edit (or group) back; with keepRedo it can be brought forward again.
    void Undo(bool keepRedo = true);
    void Redo();
    // An upload of a SysEx file or a randomisation on top of the undo stack is a barrier.
    bool CanUndo() const;
    bool CanRedo() const { return !redo_.empty(); }
    // What the next Undo or Redo would do: the parameter's name, the label of a group ("Sequence
    // of Commands" for a group without one); empty when there is nothing to do.
    std::string UndoDescription() const;
    std::string RedoDescription() const;
    // Empties both stacks (the editor's data was reloaded or written to the module).
    void EmptyHistory();

    // The stacks, the most recent entry last.
    const std::vector<Parameter>& UndoEntries() const { return undo_; }
    const std::vector<Parameter>& RedoEntries() const { return redo_; }

private:
    friend class UndoGroup;
    // Records the marker number of a group labelled label.
    void RecordMarker(std::int32_t number, const std::string& label);

    // Gives the owner's record of the entry's number the entry's value fields and applies it.
    void ApplyEntry(Parameter& entry);
    // Moves the top entry of from onto to (when keep), traded once more; returns it.
    static Parameter MoveTop(std::vector<Parameter>& from, std::vector<Parameter>* to);

    UndoOwner& owner_;
    std::vector<Parameter> undo_;
    std::vector<Parameter> redo_;
};

// The edits made while it lives are one step of history, labelled label: the group opens as it
// is made and closes on every way out of its scope, a failure part way included, so that one
// Undo takes back what was done.
class UndoGroup {
public:
    UndoGroup(UndoRedo& history, std::string label);
    ~UndoGroup();
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;

private:
    UndoRedo& history_;
    std::string label_;
};

// Gives to the value, ROM id and text of from, with their previous fields.
void CopyValueFields(const Parameter& from, Parameter& to);

// Whether an edit of number counts as a change of an editor's data.
bool IsUndoChange(std::int32_t number);

}  // namespace tonarch
