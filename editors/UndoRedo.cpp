/*
 * Keeps an editor's undo and redo history as two stacks of parameter copies whose value, ROM id
 * and text are traded with their previous fields. Record pushes such a copy and empties the redo
 * stack. Undo pops it, applies it through the owner to restore the old state, and pushes a copy
 * traded back onto the redo stack; Redo does the reverse. START_UNDO and END_UNDO markers bracket
 * a group so that one step moves all of it. Every change to the stacks ends with
 * owner_.UpdateUndoState so the editor can refresh its buttons.
 */
#include "editors/UndoRedo.h"

#include <algorithm>

#include "catalogue/parameters/ParameterNumbers.h"
#include "services/StringTable.h"

namespace tonarch {
namespace {

constexpr int kUnlabelledGroupText = 132;

bool IsMarker(std::int32_t number) {
    return number == START_UNDO || number == END_UNDO;
}

// A plain edit is described by its parameter name. A marker is described by its label, or by the
// string-table text when the label is empty.
std::string Describe(const Parameter& entry, const std::string& label) {
    if (!IsMarker(entry.number)) {
        return std::string(entry.name);
    }
    return label.empty() ? StringText(kUnlabelledGroupText) : label;
}

}  // namespace

// Navigation, button presses, page and layer selection and group markers are not changes; any
// other number falls to the default and counts.
bool IsUndoChange(std::int32_t number) {
    switch (number) {
        case LAYER_SELECT:
        case PREV_PARAMETER_BUTTON:
        case NEXT_PARAMETER_BUTTON:
        case UNDO_PARAMETER_BUTTON:
        case REDO_PARAMETER_BUTTON:
        case APPLY_PARAMETER_BUTTON:
        case PAGE_SELECT:
        case START_UNDO:
        case END_UNDO:
            return false;
        default:
            return true;
    }
}

bool UndoRedo::HasChanges() const {
    // Only the undo stack is searched, so edits that were undone and now sit on the redo stack
    // make no change.
    return std::any_of(undo_.begin(), undo_.end(),
                       [](const Parameter& entry) { return IsUndoChange(entry.number); });
}

void UndoRedo::Record(const Parameter& parameter) {
    if (parameter.number == EDIT_TRACKER) {
        return;
    }
    // The kept copy is traded: an edit from 3 to 5 is stored with value 3 and previous value 5, so
    // applying it later goes back to 3.
    Parameter entry = parameter;
    entry.SwapWithPrevious();
    undo_.push_back(std::move(entry));
    // A new edit starts a new branch of history, so whatever could be redone no longer follows
    // from the current state.
    redo_.clear();
    owner_.UpdateUndoState();
}

bool UndoRedo::CanUndo() const {
    // An empty stack, or a barrier entry on top, stops Undo; inside a group the loop in Undo also
    // stops at a barrier.
    return !undo_.empty() && undo_.back().number != UPLOAD_SYSEX &&
           undo_.back().number != RANDOMISE_PRESET_BUTTON;
}

// The entry is returned as it was on from, ready to apply. The copy put on to is traded once more,
// so it again points back to the state being left.
Parameter UndoRedo::MoveTop(std::vector<Parameter>& from, std::vector<Parameter>* to) {
    Parameter entry = std::move(from.back());
    from.pop_back();
    if (to != nullptr) {
        Parameter moved = entry;
        moved.SwapWithPrevious();
        to->push_back(std::move(moved));
    }
    return entry;
}

void CopyValueFields(const Parameter& from, Parameter& to) {
    to.value = from.value;
    to.previousValue = from.previousValue;
    to.romId = from.romId;
    to.previousRomId = from.previousRomId;
    to.text = from.text;
    to.previousText = from.previousText;
}

bool UndoRedo::ApplyAndRecord(Parameter& parameter, Parameter* own) {
    if (own == nullptr) {
        if (!owner_.ApplyParameter(parameter)) {
            return false;
        }
        Record(parameter);
        return true;
    }
    // The snapshot lets a failed apply leave the editor's record exactly as it was.
    const Parameter before = *own;
    CopyValueFields(parameter, *own);
    if (!owner_.ApplyParameter(*own)) {
        CopyValueFields(before, *own);
        return false;
    }
    Record(*own);
    return true;
}

void UndoRedo::ApplyEntry(Parameter& entry) {
    Parameter* own = owner_.OwnRecord(entry.number);
    // When the entry is the editor's own record, there is nothing to copy.
    if (own != nullptr && own != &entry) {
        CopyValueFields(entry, *own);
    }
    // Whether the edit reached the module is not checked: the entry has moved either way.
    (void)owner_.ApplyParameter(entry);
}

void UndoRedo::Undo(bool keepRedo) {
    if (!CanUndo()) {
        owner_.UpdateUndoState();
        return;
    }
    // Without keepRedo the undone entries are dropped and cannot be redone.
    std::vector<Parameter>* redo = keepRedo ? &redo_ : nullptr;
    Parameter entry = MoveTop(undo_, redo);
    // A group's END_UNDO was recorded last, so it is the first entry Undo sees; the loop then runs
    // down to its START_UNDO.
    if (entry.number == END_UNDO) {
        // A group: its edits are taken back from the newest to the oldest.
        while (CanUndo()) {
            Parameter inner = MoveTop(undo_, redo);
            if (inner.number == START_UNDO) {
                break;
            }
            ApplyEntry(inner);
        }
    } else {
        ApplyEntry(entry);
    }
    owner_.UpdateUndoState();
}

void UndoRedo::Redo() {
    if (redo_.empty()) {
        owner_.UpdateUndoState();
        return;
    }
    // Undo moved a group's entries onto the redo stack in reverse, so its START_UNDO is now on
    // top, and redoing applies the edits from the oldest to the newest.
    Parameter entry = MoveTop(redo_, &undo_);
    if (entry.number == START_UNDO) {
        while (!redo_.empty()) {
            Parameter inner = MoveTop(redo_, &undo_);
            if (inner.number == END_UNDO) {
                break;
            }
            ApplyEntry(inner);
        }
    } else {
        ApplyEntry(entry);
    }
    owner_.UpdateUndoState();
}

std::string UndoRedo::UndoDescription() const {
    if (undo_.empty()) {
        return {};
    }
    // Traded once: the marker's label is in its previous text.
    return Describe(undo_.back(), undo_.back().previousText);
}

std::string UndoRedo::RedoDescription() const {
    if (redo_.empty()) {
        return {};
    }
    // Traded twice: the label is back in its text.
    return Describe(redo_.back(), redo_.back().text);
}

void UndoRedo::RecordMarker(std::int32_t number, const std::string& label) {
    Parameter marker(number == START_UNDO ? "START_UNDO" : "END_UNDO", number, 0, 0, 0, 0, false,
                     0);
    // The label travels in the marker's text, where the description methods read it after each
    // trade.
    marker.ChangeText(label);
    Record(marker);
}

UndoGroup::UndoGroup(UndoRedo& history, std::string label)
    : history_(history), label_(std::move(label)) {
    history_.RecordMarker(START_UNDO, label_);
}

UndoGroup::~UndoGroup() {
    // The destructor also runs when the scope is left by an exception, so a group interrupted part
    // way is still closed.
    history_.RecordMarker(END_UNDO, label_);
}

void UndoRedo::EmptyHistory() {
    undo_.clear();
    redo_.clear();
    owner_.UpdateUndoState();
}

}  // namespace tonarch
