/*
 * Handles the arp editor's edits and exports a pattern as a MIDI track. Every edit goes through
 * ParameterEdit, which opens a transaction on the recorded editor, runs button operations, and
 * applies pattern selection directly. Every other number is applied and recorded, and the recorded
 * editor calls back into ApplyParameter to send each entry. Changes echoed by the module arrive in
 * OnParameterChanged, which keeps the copy pattern_, selectedRow_ and tooltip_ in step and tells
 * the view. ReadPattern replaces the copy from the module, selects row 0 and empties the history.
 */
#include "editors/ArpEditor.h"

#include <algorithm>
#include <string_view>

#include "catalogue/parameters/ParameterNumbers.h"
#include "music/NoteValues.h"
#include "platform/text/Format.h"
#include "services/StringTable.h"

namespace tonarch {

namespace {

// String-table entries for the five column headers, in the order RowTexts fills its columns.
constexpr std::array<int, ArpEditor::kColumns> kHeaderTexts = {208, 209, 210, 211, 212};
// Key offset 0 plays middle C in the exported file: an offset of -12 gives key 48.
constexpr int kMiddleC = 60;
constexpr std::int32_t kDefaultVelocity = 100;
constexpr std::int32_t kLargestRepeat = 16383;

// Relies on the four step parameter numbers running contiguously from key offset to repeat, the
// same four StepField maps.
bool IsStepField(std::int32_t number) {
    return number >= ARP_STEP_KEY_OFFSET && number <= ARP_STEP_REPEAT;
}

// Returns a reference so callers can both read and write the field; any number other than the
// first three lands on repeat, so call it only after IsStepField.
std::int32_t& StepField(ArpStep& step, std::int32_t number) {
    switch (number) {
        case ARP_STEP_KEY_OFFSET:
            return step.keyOffset;
        case ARP_STEP_VELOCITY:
            return step.velocity;
        case ARP_STEP_DURATION:
            return step.duration;
        default:
            return step.repeat;
    }
}

// A step's length in ticks at 96 per quarter note; 0 for a code that is no note value.
std::int32_t StepLength(const ArpStep& step) {
    // Duration codes are a note value index plus one: code 0, or any code past the longest note
    // value, yields 0 ticks, so such a step takes no time.
    if (step.duration < 1 || step.duration > kLongestNoteValue + 1) {
        return 0;
    }
    return static_cast<std::int32_t>(NoteValueLength(step.duration - 1, kWrittenTicksPerQuarter));
}

}  // namespace

MidiFile ArpPatternMidiFile(const ArpPattern& pattern) {
    MidiFile file;
    MidiTrack track;
    std::int64_t t = 0;
    for (const ArpStep& step : pattern.steps) {
        // The length is taken before the reserved offsets are checked, so rests and ties pass
        // their own duration.
        const std::int32_t length = StepLength(step);
        if (step.keyOffset == kArpEnd) {
            break;
        }
        if (step.keyOffset == kArpSkip) {
            continue;
        }
        if (step.keyOffset == kArpRest) {
            t += length;
            continue;
        }
        if (step.keyOffset == kArpTie) {
            // A tie with no note before it only passes time.
            if (!track.notes.empty()) {
                track.notes.back().duration += length;
            }
            t += length;
            continue;
        }
        const std::int32_t key = kMiddleC + step.keyOffset;
        // Velocity 0 plays at the default; 200 is clamped to 127 and -5 to 1.
        const std::int32_t velocity =
            step.velocity == 0 ? kDefaultVelocity : std::clamp(step.velocity, 1, 127);
        // A repeat count is a 14-bit value on the wire.
        for (std::int32_t n = 0; n <= std::clamp(step.repeat, 0, kLargestRepeat); ++n) {
            // A key the file cannot hold is left out; its time passes all the same.
            if (key >= 0 && key <= 127) {
                // The loop runs while n <= repeat, so repeat r gives r + 1 notes: with a length of
                // 24 and a repeat of 2 starting at t 0, the notes fall at 0, 24 and 48, and t ends
                // at 72.
                track.notes.push_back({static_cast<std::int32_t>(t), 0, key, velocity, length});
            }
            t += length;
        }
    }
    file.tracks.push_back(std::move(track));
    return file;
}

ArpEditor::ArpEditor(ArpEditorHost& host, ArpEditorView* view)
    : host_(host), view_(view != nullptr ? view : &silentView_) {
    const auto add = [this](std::string_view name, std::int32_t number) {
        // Registers the editor's own parameter records so that Record() and the recorded editor
        // find the buttons and markers by number.
        recorded_.AddRecord(name, number, 0, 0, 1);
    };
    add("START_UNDO", START_UNDO);
    add("END_UNDO", END_UNDO);
    add("UNDO_PARAMETER_BUTTON", UNDO_PARAMETER_BUTTON);
    add("REDO_PARAMETER_BUTTON", REDO_PARAMETER_BUTTON);
    add("EDIT_TOOLTIP_BUTTON", EDIT_TOOLTIP_BUTTON);
    add("EDIT_TOOLTIP", EDIT_TOOLTIP);
    add("CLEAR_ARP_BUTTON", CLEAR_ARP_BUTTON);
    add("COPY_ARP_BUTTON", COPY_ARP_BUTTON);
    add("IMPORT_MIDI_FILE_BUTTON", IMPORT_MIDI_FILE_BUTTON);
    add("EXPORT_MIDI_FILE_BUTTON", EXPORT_MIDI_FILE_BUTTON);
    add("INSERT_BUTTON", INSERT_BUTTON);
    add("DELETE_BUTTON", DELETE_BUTTON);
    patternNumber_ = host_.FindParameter(ARP_PATTERN_SELECT).value;
    // Set last, so that no change reaches the editor before its records and pattern number are in
    // place.
    host_.SetListener(this);
}

ArpEditor::~ArpEditor() {
    // Stops the host from calling into an editor that is being destroyed.
    host_.SetListener(nullptr);
}

ArpStep ArpEditor::Step(int n) const {
    if (n < 0 || n > kLastStep) {
        // Any number outside the 32 steps gets a default-constructed step instead of indexing past
        // the array.
        return ArpStep{};
    }
    return pattern_.steps[static_cast<std::size_t>(n)];
}

std::array<std::string, ArpEditor::kColumns> ArpEditor::ColumnHeaders() {
    std::array<std::string, kColumns> headers;
    for (std::size_t c = 0; c < headers.size(); ++c) {
        headers[c] = StringText(kHeaderTexts[c]);
    }
    return headers;
}

std::array<std::string, ArpEditor::kColumns> ArpEditor::RowTexts(int row) const {
    const ArpStep step = Step(row);
    const bool end = step.keyOffset == kArpEnd;
    // Rest, tie and End rows show no velocity; End rows also show no duration or repeat.
    const bool silent = end || step.keyOffset == kArpRest || step.keyOffset == kArpTie;
    return {
        host_.DisplayValue(ARP_PATTERN_STEP_SELECT, row),
        host_.DisplayValue(ARP_STEP_KEY_OFFSET, step.keyOffset),
        silent ? std::string(kNotApplicable) : host_.DisplayValue(ARP_STEP_VELOCITY, step.velocity),
        end ? std::string(kNotApplicable) : host_.DisplayValue(ARP_STEP_DURATION, step.duration),
        end ? std::string(kNotApplicable) : Format("%d", step.repeat)};
}

int ArpEditor::StaffSelectedStep() const {
    // The loop point is clamped to the last step first: with a loop point of 7, row 9 gives -1 and
    // row 5 gives 5.
    return selectedRow_ >= 0 && selectedRow_ <= std::min(pattern_.loopPoint, kLastStep)
               ? selectedRow_
               : -1;
}

KeyOffsetRange ArpEditor::StepKeyOffsetRange() {
    const Parameter record = host_.FindParameter(ARP_STEP_KEY_OFFSET);
    // A range the module never reported is the offsets every module of the family takes.
    if (record.minimum >= record.maximum) {
        return {};
    }
    return {record.minimum, record.maximum};
}

void ArpEditor::UpdateUndoState() {
    view_->OnUndoStateChanged();
}

bool ArpEditor::ParameterEdit(Parameter& parameter) {
    // Held until the function returns; the nested ParameterEdit calls made by the tooltip button
    // and by EditValue run inside it.
    const std::shared_ptr<void> transaction = recorded_.OpenTransaction();
    bool handled = false;
    if (HandleButton(parameter, handled)) {
        return handled;
    }
    // Pattern selection is not recorded: only once the host accepts it do the number change and
    // the read run, and the read empties the history.
    if (parameter.number == ARP_PATTERN_SELECT) {
        if (!host_.ParameterEdit(parameter)) {
            return false;
        }
        patternNumber_ = parameter.value;
        ReadPattern();
        return true;
    }
    return recorded_.ApplyAndRecord(parameter);
}

// Returns whether the number was a button at all; result carries the operation's outcome. A
// cancelled dialog counts as success.
bool ArpEditor::HandleButton(const Parameter& parameter, bool& result) {
    switch (parameter.number) {
        case UNDO_PARAMETER_BUTTON:
            result = Undo();
            return true;
        case REDO_PARAMETER_BUTTON:
            result = Redo();
            return true;
        case CLEAR_ARP_BUTTON:
            result = Clear();
            return true;
        case INSERT_BUTTON:
            result = InsertNote();
            return true;
        case DELETE_BUTTON:
            result = DeleteNote();
            return true;
        case COPY_ARP_BUTTON: {
            const auto source = view_->ChooseCopySource({0, patternNumber_});
            result = !source || Copy(*source);
            return true;
        }
        case IMPORT_MIDI_FILE_BUTTON: {
            const auto steps = view_->RunImportDialog();
            result = !steps || Import(*steps);
            return true;
        }
        case EXPORT_MIDI_FILE_BUTTON: {
            const auto path = view_->ChooseExportFile();
            result = !path || Export(*path);
            return true;
        }
        case EDIT_TOOLTIP_BUTTON: {
            const auto text = view_->EditTooltip(tooltip_);
            result = true;
            if (text) {
                // EDIT_TOOLTIP is registered in the constructor, so the record exists; the old
                // text is set first so that undo puts it back.
                Parameter edit = *Record(EDIT_TOOLTIP);
                edit.text = tooltip_;
                edit.ChangeText(*text);
                result = ParameterEdit(edit);
            }
            return true;
        }
        default:
            return false;
    }
}

// Called by the recorded editor for new edits and for undo and redo alike, so the tooltip is
// stored on the host, kept locally and shown each time.
bool ArpEditor::ApplyParameter(Parameter& entry) {
    switch (entry.number) {
        case EDIT_TOOLTIP:
            host_.SetArpTooltip(patternNumber_, entry.text);
            tooltip_ = entry.text;
            view_->OnTooltipChanged(tooltip_);
            return true;
        default:
            return recorded_.ApplyToModule(entry);
    }
}

void ArpEditor::OnParameterChanged(const Parameter& parameter) {
    const std::int32_t number = parameter.number;
    if (number >= ARP_NAME_CHAR_0 && number <= ARP_NAME_CHAR_11) {
        const auto at = static_cast<std::size_t>(number - ARP_NAME_CHAR_0);
        // Pads the name with spaces to its full length so that every character index from 0 to 11
        // is in range; the value keeps only its low 7 bits.
        pattern_.name.resize(std::max(pattern_.name.size(), ArpPattern::kNameLength), ' ');
        pattern_.name[at] = static_cast<char>(parameter.value & 0x7F);
        host_.RefreshArpName(patternNumber_);
        view_->OnNameChanged();
        return;
    }
    if (IsStepField(number)) {
        // Step values apply to the selected row; while that row is outside the steps, the change
        // is dropped.
        if (selectedRow_ >= 0 && selectedRow_ <= kLastStep) {
            StepField(pattern_.steps[static_cast<std::size_t>(selectedRow_)], number) =
                parameter.value;
            view_->OnRowChanged(selectedRow_);
            // The staff follows the step here: an edit tells no change of the module's data.
            view_->OnStaffChanged(pattern_, StaffSelectedStep());
        }
        return;
    }
    switch (number) {
        case ARP_PATTERN_LOOP_POINT:
            // The loop point is clamped so that StaffSelectedStep never compares against a step
            // past the last.
            pattern_.loopPoint = std::clamp(parameter.value, 0, kLastStep);
            view_->OnLoopPointChanged();
            view_->OnStaffChanged(pattern_, StaffSelectedStep());
            return;
        case ARP_PATTERN_STEP_SELECT:
            // Taken unchecked; Step and StaffSelectedStep deal with rows outside the steps.
            selectedRow_ = parameter.value;
            view_->OnRowSelected(selectedRow_);
            return;
        case ARP_PATTERN_SELECT:
            patternNumber_ = parameter.value;
            tooltip_ = host_.ArpTooltip(patternNumber_);
            view_->OnTooltipChanged(tooltip_);
            return;
        default:
            return;
    }
}

void ArpEditor::OnModuleDataChanged() {
    view_->OnStaffChanged(pattern_, StaffSelectedStep());
}

bool ArpEditor::ReadPattern() {
    if (!host_.IsConnected()) {
        return false;
    }
    patternNumber_ = host_.FindParameter(ARP_PATTERN_SELECT).value;
    ArpPattern read;
    // read_ is updated even on failure, so IsRead turns false while pattern_ keeps the previous
    // copy.
    read_ = host_.ReadArpData(read);
    if (!read_) {
        RecordedEditor::ShowError(kReadFailed);
        return false;
    }
    pattern_ = read;
    // The list shows row 0 selected: the module's step parameters address that step too, so that
    // an edit of them lands where the user sees it.
    Parameter select = host_.FindParameter(ARP_PATTERN_STEP_SELECT);
    select.ChangeValue(0);
    // Sent straight to the host, outside the history; selectedRow_ changes only when the module
    // accepts it.
    if (host_.ParameterEdit(select)) {
        selectedRow_ = 0;
    }
    tooltip_ = host_.ArpTooltip(patternNumber_);
    // Emptied because the recorded entries hold values of the pattern as it was before this read.
    History().EmptyHistory();
    view_->OnPatternRead();
    view_->OnRowSelected(selectedRow_);
    view_->OnTooltipChanged(tooltip_);
    view_->OnStaffChanged(pattern_, StaffSelectedStep());
    return true;
}

bool ArpEditor::SelectRow(int row) {
    if (row < 0 || row > kLastStep) {
        return false;
    }
    return EditValue(ARP_PATTERN_STEP_SELECT, row);
}

bool ArpEditor::EditValue(std::int32_t number, std::int32_t value) {
    // For numbers the copy does not track, the host's last known value stays as the value being
    // replaced.
    Parameter edit = host_.FindParameter(number);
    // What the edit replaces, as the copy knows it, so that undo puts it back.
    if (number == ARP_PATTERN_STEP_SELECT) {
        edit.value = selectedRow_;
    } else if (number == ARP_PATTERN_LOOP_POINT) {
        edit.value = pattern_.loopPoint;
    } else if (IsStepField(number)) {
        ArpStep step = Step(selectedRow_);
        edit.value = StepField(step, number);
    }
    edit.ChangeValue(value);
    return ParameterEdit(edit);
}

bool ArpEditor::Undo() {
    const std::shared_ptr<void> transaction = recorded_.OpenTransaction();
    History().Undo(true);
    // The staff is redrawn after the history has replayed its entries through ApplyParameter and
    // OnParameterChanged.
    view_->OnStaffChanged(pattern_, StaffSelectedStep());
    return true;
}

bool ArpEditor::Redo() {
    const std::shared_ptr<void> transaction = recorded_.OpenTransaction();
    History().Redo();
    view_->OnStaffChanged(pattern_, StaffSelectedStep());
    return true;
}

}  // namespace tonarch
