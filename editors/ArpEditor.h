#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/parameters/Parameter.h"
#include "editors/ArpEditorHost.h"
#include "editors/MidiImport.h"
#include "editors/RecordedEditor.h"
#include "editors/UndoRedo.h"
#include "module/transfers/OtherDumps.h"
#include "music/MidiFile.h"

namespace tonarch {

// The key offsets an arp step reserves, as the module names them.
inline constexpr std::int32_t kArpTie = -49;
inline constexpr std::int32_t kArpRest = -50;
inline constexpr std::int32_t kArpSkip = -51;
inline constexpr std::int32_t kArpEnd = -52;

// The track an arp pattern plays, at 96 ticks per quarter note, one channel: notes for its steps
// up to the first End, rests and skips as time, ties lengthening the note before. Keys outside
// 0 to 127 are left out; velocities are kept within 1 to 127 (0 plays at 100).
MidiFile ArpPatternMidiFile(const ArpPattern& pattern);

// The arp editor without its window: one user arp pattern of the module, edited step by step
// through the pattern-editing parameters while the module plays it, every edit sent at once and
// kept in the undo history; insert, delete, clear and import as single undo groups; copy from
// another pattern, export to a MIDI file and the pattern's tooltip.
class ArpEditor : private RecordedEditorOwner, private ArpChangeListener {
public:
    static constexpr int kSteps = static_cast<int>(ArpPattern::kSteps);
    static constexpr int kLastStep = kSteps - 1;
    static constexpr int kColumns = 5;
    static constexpr const char* kClearLabel = "Clear Arp";
    static constexpr const char* kInsertLabel = "Insert Note";
    static constexpr const char* kDeleteLabel = "Delete Notes";
    static constexpr const char* kImportLabel = "Import Midi";
    static constexpr const char* kExportFailed = "Failed to save Midi file with ";
    static constexpr const char* kReadFailed = "Failed to read the arp pattern from the module";
    // A structural operation the module stopped answering part way: what it wrote is taken back
    // while the module still answers, and the pattern is read back to tell the user what the
    // module now holds: as it was, different (the steps that differ), or not known.
    static constexpr const char* kPutBack =
        "%s failed: the module did not answer, and the arp pattern was put back as it was";
    static constexpr const char* kNotPutBack =
        "%s failed: the module did not answer, and the arp pattern could not be put back as it "
        "was: %s differ. The editor shows the pattern the module now holds";
    static constexpr const char* kPutBackUnknown =
        "%s failed: the module did not answer, and the arp pattern could not be read back: it "
        "may be partly changed";
    // The same when the pattern before the operation was never read, so nothing to compare.
    static constexpr const char* kReadBackOnly =
        "%s failed: the module did not answer. The editor shows the pattern the module now holds";
    static constexpr const char* kLeftPartly =
        "%s failed: the connection to the module was lost, and the arp pattern may be partly "
        "changed";
    // What the step list shows for a value that does not apply to the step.
    static constexpr const char* kNotApplicable = "---";

    explicit ArpEditor(ArpEditorHost& host, ArpEditorView* view = nullptr);
    ~ArpEditor() override;
    ArpEditor(const ArpEditor&) = delete;
    ArpEditor& operator=(const ArpEditor&) = delete;

    // The one entry point of every edit: the buttons run their operations; ARP_PATTERN_SELECT
    // is applied without being recorded and, once applied, the pattern is read; every other
    // number is applied and, when applied, recorded. All of it inside one transaction.
    bool ParameterEdit(Parameter& parameter) override;

    // Reads the pattern from the module: the copy, row 0 selected, both histories emptied.
    // Nothing happens without a connection.
    bool ReadPattern();
    // The step list's row: an edit of ARP_PATTERN_STEP_SELECT, recorded.
    bool SelectRow(int row);

    // The structural operations, each one undo group.
    bool Clear();
    bool InsertNote();
    bool DeleteNote();
    bool Import(const std::vector<ImportedStep>& steps);
    // The module copies source into the current user pattern, which is then read anew.
    bool Copy(const ArpSource& source);
    // Writes the pattern as a MIDI file; a failure is shown and returned.
    bool Export(const std::filesystem::path& path);
    bool Undo();
    bool Redo();

    // State for the window.
    const ArpPattern& Pattern() const { return pattern_; }
    // The last read of the pattern succeeded: the copy is the module's.
    bool IsRead() const { return read_; }
    // Step n of the copy; an End step for a number outside 0 to 31.
    ArpStep Step(int n) const;
    int SelectedRow() const { return selectedRow_; }
    std::int32_t PatternNumber() const { return patternNumber_; }
    const std::string& Tooltip() const { return tooltip_; }
    UndoRedo& History() { return recorded_.History(); }
    const UndoRedo& History() const { return recorded_.History(); }
    // The editor's own record of number (its buttons and markers); null for others.
    Parameter* Record(std::int32_t number) { return recorded_.Record(number); }
    static std::array<std::string, kColumns> ColumnHeaders();
    std::array<std::string, kColumns> RowTexts(int row) const;
    // The staff view's step: the selected row, or -1 beyond the loop point.
    int StaffSelectedStep() const;
    // The key offsets the module's steps take, as it reports them (what the import checks).
    KeyOffsetRange StepKeyOffsetRange();

private:
    // RecordedEditorOwner
    bool ApplyParameter(Parameter& entry) override;
    void UpdateUndoState() override;
    // ArpChangeListener
    void OnParameterChanged(const Parameter& parameter) override;
    void OnModuleDataChanged() override;

    bool HandleButton(const Parameter& parameter, bool& result);
    // An edit of a module parameter from its known value to value, through the entry point.
    bool EditValue(std::int32_t number, std::int32_t value);
    // Selects step n and reads its four values into the copy, so that the writes that follow
    // record what they replace.
    bool SelectStep(int n);
    // Whether the module holds step n selected, read back; the selection is sent again (outside
    // the history, which holds it once) while it holds another, a few times at most. The module
    // answers no edit, and a lost selection would have the operation read and write the step
    // before as this one.
    bool StepConfirmed(int n);
    bool WriteStep(const ArpStep& step);
    bool ReadLoopPoint();
    // Runs body as one undo group; the group is closed whatever body returns.
    template <typename Body>
    bool Group(const char* label, Body body);
    // After a group that failed was taken back: reads the pattern from the module into the copy
    // and says whether it is before again (the text to show, for label).
    std::string ReadBackAfterRollback(const char* label, const ArpPattern& before, bool wasRead);

    ArpEditorHost& host_;
    ArpEditorView* view_;
    ArpEditorView silentView_;
    RecordedEditor recorded_{host_, *this};
    ArpPattern pattern_;
    // The step the module's four step parameters address, which the list shows selected.
    int selectedRow_ = 0;
    std::int32_t patternNumber_ = 0;
    std::string tooltip_;
    bool read_ = false;
};

}  // namespace tonarch
