// The arp editor's structural operations, copy and export. Each structural operation is one undo
// group of ordinary step edits: the module never takes a pattern as a whole from the editor.
#include <algorithm>

#include "catalogue/parameters/ParameterNumbers.h"
#include "editors/ArpEditor.h"
#include "platform/text/Format.h"

namespace tonarch {

namespace {

// A step with the end marker as its key offset and every other field zero. Clear writes it over
// every step, DeleteNote writes it over the last step it frees, and Import writes it over the
// steps past the imported ones.
constexpr ArpStep kEndStep = {kArpEnd, 0, 0, 0};
// A rest with duration value 1. InsertNote writes it into the slot it opens at the selected row.
constexpr ArpStep kRestStep = {kArpRest, 0, 1, 0};
// Sends of a step selection at most before the operation fails.
constexpr int kSelectTries = 3;

}  // namespace

// Reads the module's step selection back and, while it differs from n, sends n again. With
// kSelectTries at 3, this is at most three reads and two resends, which makes three sends counting
// the one SelectStep makes first. Any failed request or edit returns false at once without a
// further try.
bool ArpEditor::StepConfirmed(int n) {
    for (int attempt = 1;; ++attempt) {
        // Each pass looks the parameter up afresh. The request fills in the value the module
        // reports as selected.
        Parameter held = host_.FindParameter(ARP_PATTERN_STEP_SELECT);
        if (!host_.ParameterRequest(held)) {
            return false;
        }
        if (held.value == n) {
            return true;
        }
        if (attempt == kSelectTries) {
            return false;
        }
        Parameter again = host_.FindParameter(ARP_PATTERN_STEP_SELECT);
        again.ChangeValue(n);
        if (!host_.ParameterEdit(again)) {
            return false;
        }
    }
}

// n indexes pattern_.steps directly, so it must lie in 0..kLastStep. On success, pattern_.steps[n]
// holds what the module reports for that step. Step(n) callers rely on this right after the call.
bool ArpEditor::SelectStep(int n) {
    // The step parameters carry no step number, so they are read only after the module confirms
    // the selection. Otherwise they would be read from whichever step was selected before.
    if (!EditValue(ARP_PATTERN_STEP_SELECT, n) || !StepConfirmed(n)) {
        return false;
    }
    ArpStep& step = pattern_.steps[static_cast<std::size_t>(n)];
    for (const std::int32_t number :
         {ARP_STEP_KEY_OFFSET, ARP_STEP_VELOCITY, ARP_STEP_DURATION, ARP_STEP_REPEAT}) {
        Parameter read = host_.FindParameter(number);
        if (!host_.ParameterRequest(read)) {
            return false;
        }
        // Only ARP_STEP_REPEAT remains in the list, so it falls to the default case.
        switch (number) {
            case ARP_STEP_KEY_OFFSET:
                step.keyOffset = read.value;
                break;
            case ARP_STEP_VELOCITY:
                step.velocity = read.value;
                break;
            case ARP_STEP_DURATION:
                step.duration = read.value;
                break;
            default:
                step.repeat = read.value;
                break;
        }
    }
    view_->OnRowChanged(n);
    return true;
}

// Writes to whichever step the module has selected, so callers run SelectStep first. The && stops
// at the first failed edit and leaves the earlier fields written. Group's rollback then takes them
// back.
bool ArpEditor::WriteStep(const ArpStep& step) {
    return EditValue(ARP_STEP_KEY_OFFSET, step.keyOffset) &&
           EditValue(ARP_STEP_VELOCITY, step.velocity) &&
           EditValue(ARP_STEP_DURATION, step.duration) && EditValue(ARP_STEP_REPEAT, step.repeat);
}

// Clamping keeps the loop point within the steps, so InsertNote's +1 and DeleteNote's -1 start
// from a valid index. For example, a reported -1 becomes 0.
bool ArpEditor::ReadLoopPoint() {
    Parameter read = host_.FindParameter(ARP_PATTERN_LOOP_POINT);
    if (!host_.ParameterRequest(read)) {
        return false;
    }
    pattern_.loopPoint = std::clamp(read.value, 0, kLastStep);
    return true;
}

// Runs body as one undo group inside a module transaction. It does nothing and returns false when
// the module is not connected. The pattern and read_ are copied first, so that a failed body can
// be undone and the read-back compared against the state before the group.
template <typename Body>
bool ArpEditor::Group(const char* label, Body body) {
    if (!host_.IsConnected()) {
        return false;
    }
    // Held until Group returns, so the transaction also spans the undo and the read-back that
    // follow a failure.
    const std::shared_ptr<void> transaction = recorded_.OpenTransaction();
    const ArpPattern before = pattern_;
    const bool wasRead = read_;
    bool done = false;
    {
        // The window redraws again and lowers its wait cursor on every way out of the group,
        // a step edit that failed part way included; otherwise it would stay frozen.
        struct BulkEdit {
            explicit BulkEdit(ArpEditorView& shown) : view(shown) { view.OnBulkEditStarted(); }
            ~BulkEdit() { view.OnBulkEditEnded(); }
            BulkEdit(const BulkEdit&) = delete;
            BulkEdit& operator=(const BulkEdit&) = delete;
            ArpEditorView& view;
        } bulkEdit(*view_);
        {
            // A failure part way still closes the group, so that one Undo takes back what was
            // done; the editor does that at once, so that the module never keeps a half-changed
            // pattern.
            const UndoGroup group(recorded_.History(), label);
            // Any false from the body leaves the module with part of the group applied. The group
            // still closes when this scope ends.
            done = body();
        }
        if (!done) {
            if (host_.IsConnected()) {
                // The undo runs after the UndoGroup has closed, so it takes back exactly the edits
                // this group made.
                History().Undo(false);
                RecordedEditor::ShowError(ReadBackAfterRollback(label, before, wasRead));
            } else {
                // With the connection gone, no undo is tried, because its edits could not reach
                // the module.
                RecordedEditor::ShowError(Format(kLeftPartly, label));
            }
        }
    }
    // Runs on success and on failure alike, after the bulk edit has ended, so the staff shows
    // whatever pattern_ now holds.
    view_->OnStaffChanged(pattern_, StaffSelectedStep());
    return done;
}

// Builds the message shown after a rollback from a fresh read of the whole pattern. If the read
// fails, the message says the state is unknown. If there was no earlier read to compare, it says
// only that the pattern was read back. If nothing differs, it says the pattern was put back.
// Otherwise it lists each step and the loop point that differ from before.
std::string ArpEditor::ReadBackAfterRollback(const char* label, const ArpPattern& before,
                                             bool wasRead) {
    // The edits that take the group back are not acknowledged by the module: only reading the
    // pattern tells whether they all arrived.
    // Reading walks the module's step selection over every step, which the copy follows.
    const int row = selectedRow_;
    ArpPattern now;
    // read_ is overwritten here, so a failed read also marks the editor as not holding the
    // module's pattern.
    read_ = host_.ReadArpData(now);
    Parameter select = host_.FindParameter(ARP_PATTERN_STEP_SELECT);
    select.ChangeValue(row);
    // The copy's row is set back only when the module accepted the selection. Otherwise the row
    // stays where the read left it.
    if (host_.ParameterEdit(select)) {
        selectedRow_ = row;
    }
    if (!read_) {
        view_->OnRowSelected(selectedRow_);
        return Format(kPutBackUnknown, label);
    }
    pattern_ = now;
    view_->OnPatternRead();
    view_->OnRowSelected(selectedRow_);

    // Without an earlier read, before holds no known module state to compare against.
    if (!wasRead) {
        return Format(kReadBackOnly, label);
    }
    std::string differ;
    // Joins the parts with ", ". For example, step 3 followed by the loop point gives "step 3, the
    // loop point".
    const auto add = [&differ](const std::string& what) {
        differ += (differ.empty() ? "" : ", ") + what;
    };
    for (int i = 0; i <= kLastStep; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (now.steps[at] != before.steps[at]) {
            // Named as the step list names it.
            add("step " + host_.DisplayValue(ARP_PATTERN_STEP_SELECT, i));
        }
    }
    if (now.loopPoint != before.loopPoint) {
        add("the loop point");
    }
    return differ.empty() ? Format(kPutBack, label) : Format(kNotPutBack, label, differ);
}

// The selected row is captured and clamped before the walk moves the module's selection across
// every step. It is sent back at the end, and the loop point is then set to 0.
bool ArpEditor::Clear() {
    const int s = std::clamp(selectedRow_, 0, kLastStep);
    return Group(kClearLabel, [&] {
        for (int i = 0; i <= kLastStep; ++i) {
            if (!SelectStep(i) || !WriteStep(kEndStep)) {
                return false;
            }
        }
        return ReadLoopPoint() && EditValue(ARP_PATTERN_STEP_SELECT, s) &&
               EditValue(ARP_PATTERN_LOOP_POINT, 0);
    });
}

// Walks from the second-to-last step down to s and copies each step one place up, so each source
// is read before it is overwritten. The last step's old content is dropped. For example, with s =
// 2 the walk ends by copying step 2 to step 3, then writes a rest at step 2. The loop point moves
// up one unless it is already at the last step.
bool ArpEditor::InsertNote() {
    const int s = std::clamp(selectedRow_, 0, kLastStep);
    return Group(kInsertLabel, [&] {
        if (!ReadLoopPoint()) {
            return false;
        }
        for (int i = kLastStep - 1; i >= s; --i) {
            if (!SelectStep(i)) {
                return false;
            }
            // Step(i) is taken right after SelectStep(i) has refreshed that step from the module.
            const ArpStep moved = Step(i);
            if (!SelectStep(i + 1) || !WriteStep(moved)) {
                return false;
            }
        }
        if (!SelectStep(s) || !WriteStep(kRestStep)) {
            return false;
        }
        return pattern_.loopPoint >= kLastStep ||
               EditValue(ARP_PATTERN_LOOP_POINT, pattern_.loopPoint + 1);
    });
}

// Walks upward from s, so each step takes the content of the one above it before that one is
// overwritten. The last step then becomes End and the selection returns to s. When s is the last
// step, the loop does not run and only that step is ended. The loop point moves down one unless it
// is 0.
bool ArpEditor::DeleteNote() {
    const int s = std::clamp(selectedRow_, 0, kLastStep);
    return Group(kDeleteLabel, [&] {
        if (!ReadLoopPoint()) {
            return false;
        }
        for (int i = s; i < kLastStep; ++i) {
            if (!SelectStep(i + 1)) {
                return false;
            }
            const ArpStep moved = Step(i + 1);
            if (!SelectStep(i) || !WriteStep(moved)) {
                return false;
            }
        }
        if (!SelectStep(kLastStep) || !WriteStep(kEndStep) ||
            !EditValue(ARP_PATTERN_STEP_SELECT, s)) {
            return false;
        }
        return pattern_.loopPoint <= 0 || EditValue(ARP_PATTERN_LOOP_POINT, pattern_.loopPoint - 1);
    });
}

// Steps beyond the pattern's length are ignored. Every step is written: imported ones in order,
// End after them. The loop point goes to the last imported step, so five steps give step 4. An
// empty list ends every step and leaves the loop point unchanged. Repeat is always 0, and a rest
// keeps its velocity and duration.
bool ArpEditor::Import(const std::vector<ImportedStep>& steps) {
    const int s = std::clamp(selectedRow_, 0, kLastStep);
    const std::size_t count = std::min<std::size_t>(steps.size(), ArpPattern::kSteps);
    return Group(kImportLabel, [&] {
        if (!ReadLoopPoint()) {
            return false;
        }
        for (int i = 0; i <= kLastStep; ++i) {
            if (!SelectStep(i)) {
                return false;
            }
            const auto at = static_cast<std::size_t>(i);
            if (at >= count) {
                if (!WriteStep(kEndStep)) {
                    return false;
                }
                continue;
            }
            const ImportedStep& imported = steps[at];
            const ArpStep step = {imported.rest ? kArpRest : imported.keyOffset, imported.velocity,
                                  imported.duration, 0};
            if (!WriteStep(step)) {
                return false;
            }
            if (at + 1 == count && !EditValue(ARP_PATTERN_LOOP_POINT, i)) {
                return false;
            }
        }
        return EditValue(ARP_PATTERN_STEP_SELECT, s);
    });
}

// This is not a Group. The module copies the pattern itself, and the name and pattern are then
// read back inside one transaction, so no undo group is recorded.
bool ArpEditor::Copy(const ArpSource& source) {
    const std::shared_ptr<void> transaction = recorded_.OpenTransaction();
    if (!host_.CopyArp(patternNumber_, source.number, source.romId)) {
        return false;
    }
    host_.RefreshArpName(patternNumber_);
    ReadPattern();
    return true;
}

// Exports pattern_ as the editor holds it, without reading the module again. The writer's error
// text is appended to the failure message.
bool ArpEditor::Export(const std::filesystem::path& path) {
    const MidiFile file = ArpPatternMidiFile(pattern_);
    std::string error;
    if (!file.Write(path, error)) {
        RecordedEditor::ShowError(kExportFailed + error);
        return false;
    }
    return true;
}

}  // namespace tonarch
