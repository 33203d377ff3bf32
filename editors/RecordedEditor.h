#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/parameters/Parameter.h"
#include "editors/EditorModuleHost.h"
#include "editors/UndoRedo.h"

namespace tonarch {

// The editor's side of what RecordedEditor keeps for it.
class RecordedEditorOwner {
public:
    virtual ~RecordedEditorOwner() = default;
    // The editor's one entry point of every edit; the edits of its own records and the group
    // markers go through it, so that its buttons and rules see them too.
    virtual bool ParameterEdit(Parameter& parameter) = 0;
    // Applies an edit carried by entry (its value fields are the state to reach): a new edit,
    // an undo or a redo.
    virtual bool ApplyParameter(Parameter& entry) = 0;
    // The Undo and Redo buttons follow the history.
    virtual void UpdateUndoState() = 0;
};

// What an editor with an undo history keeps beside its own logic: its records (the system's
// numbers from 9000 up for its buttons, switches and markers, and its own copies of the values
// it shows), the history of its edits, the transaction around each operation, and the way it
// shows an error. The arp and tuning editors are built on it.
class RecordedEditor : private UndoOwner {
public:
    RecordedEditor(EditorModuleHost& host, RecordedEditorOwner& owner);
    ~RecordedEditor() override;
    RecordedEditor(const RecordedEditor&) = delete;
    RecordedEditor& operator=(const RecordedEditor&) = delete;

    // Keeps a record of number; its value is also its default value.
    void AddRecord(std::string_view name, std::int32_t number, std::int32_t value,
                   std::int32_t lowest, std::int32_t highest);
    // The editor's own record of number; null for a number it keeps none of.
    Parameter* Record(std::int32_t number);
    const Parameter* Record(std::int32_t number) const;

    UndoRedo& History() { return history_; }
    const UndoRedo& History() const { return history_; }

    // The module object's transaction, held for as long as the pointer lives.
    std::shared_ptr<void> OpenTransaction() { return host_.OpenTransaction(); }

    // An edit applied through the owner and, when applied, recorded; a number the editor keeps
    // a record of takes the edit's value fields first and gets its old ones back on failure.
    bool ApplyAndRecord(Parameter& parameter);
    // An edit of the editor's own record of number to value, through the owner's entry point.
    bool EditOwn(std::int32_t number, std::int32_t value);
    // What an editor does with an entry it does not apply itself: a group marker changes
    // nothing, any other number is the module's.
    bool ApplyToModule(Parameter& entry);

    // Logs text as a warning and shows it to the user.
    static void ShowError(const std::string& text);

private:
    // UndoOwner
    Parameter* OwnRecord(std::int32_t number) override { return Record(number); }
    bool ApplyParameter(Parameter& entry) override { return owner_.ApplyParameter(entry); }
    void UpdateUndoState() override { owner_.UpdateUndoState(); }

    EditorModuleHost& host_;
    RecordedEditorOwner& owner_;
    std::map<std::int32_t, Parameter> records_;
    UndoRedo history_{*this};
};

}  // namespace tonarch
