/*
 * Replays scripted sequences of edits, group markers, undo and redo against an UndoRedo history,
 * then checks the owner's records, the edits written back, the stack sizes and the history's
 * answers. RecordingEditor is the UndoOwner: it keeps Parameter records in a map keyed by number,
 * records each edit or marker into its own history member, and logs each non-marker parameter the
 * history applies back as a "number=value" string, so the order of undo and redo shows in one
 * vector. Each HistoryCase is a list of Steps built with Edit, Start, End, Group and Join,
 * together with the state expected after them. A second test counts UpdateUndoState calls per
 * history command.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "editors/UndoRedo.h"

namespace tonarch {
namespace {

// Numbers of the two records the cases edit; the expected applied strings spell them out, so 785
// and 784 appear there as literals.
constexpr std::int32_t kStepVelocity = 785;
constexpr std::int32_t kStepKey = 784;

// An editor with a few records of its own, which applies edits by writing down what it applied.
class RecordingEditor : public UndoOwner {
public:
    // Starting values matter: undo is expected to bring velocity back to 64 and the key offset
    // back to 0. The marker, page, upload and tracker records exist so Edit and Mark can find
    // every number a Step uses.
    RecordingEditor() {
        Add("ARP_STEP_VELOCITY", kStepVelocity, 64);
        Add("ARP_STEP_KEY_OFFSET", kStepKey, 0);
        Add("PAGE_SELECT", PAGE_SELECT, 2);
        Add("START_UNDO", START_UNDO, 0);
        Add("END_UNDO", END_UNDO, 0);
        Add("UPLOAD_SYSEX", UPLOAD_SYSEX, 0);
        Add("EDIT_TRACKER", EDIT_TRACKER, 0);
    }

    // The editor's ordinary edit path: change its record, apply, record.
    void Edit(std::int32_t number, std::int32_t value) {
        // at throws for a number not added in the constructor, so each Step must name one of the
        // seven records.
        Parameter& record = records_.at(number);
        // The record is changed before Record sees it, and this path never calls ApplyParameter,
        // so applied only lists what the history itself writes back ("one edit" expects none).
        record.ChangeValue(value);
        history.Record(record);
    }
    // Group markers carry their label as the record's text; the cases expect it back as the undo
    // or redo description, with "Sequence of Commands" when the label is empty.
    void Mark(std::int32_t number, const std::string& label) {
        Parameter& record = records_.at(number);
        record.ChangeText(label);
        history.Record(record);
    }

    // Returns a pointer into the map, or nullptr for a number this editor has no record of.
    Parameter* OwnRecord(std::int32_t number) override {
        const auto found = records_.find(number);
        return found == records_.end() ? nullptr : &found->second;
    }
    // Markers are left out of the log, so undoing Group("Clear Arp", 1, 3) shows only "784=2",
    // "784=1", "784=0". Every entry is accepted.
    bool ApplyParameter(Parameter& entry) override {
        if (entry.number != START_UNDO && entry.number != END_UNDO) {
            applied.push_back(std::to_string(entry.number) + "=" + std::to_string(entry.value));
        }
        return true;
    }
    // One count per refresh; the owner test expects five for one edit, one undo, two redos and
    // EmptyHistory.
    void UpdateUndoState() override { ++updates; }

    std::int32_t Value(std::int32_t number) const { return records_.at(number).value; }

    // The history is built with this editor as its owner and is public so the test can call Undo
    // and Redo and query it directly.
    UndoRedo history{*this};
    // Entries in the order the history applied them, as "number=value".
    std::vector<std::string> applied;
    int updates = 0;

private:
    // emplace leaves an existing record untouched on a repeated number; the constructor uses seven
    // distinct numbers.
    void Add(std::string_view name, std::int32_t number, std::int32_t value) {
        records_.emplace(number, Parameter(name, number, value, 0, 127, 0, false, 0));
    }
    // Keyed by parameter number, the same key Edit, Mark and OwnRecord look up.
    std::map<std::int32_t, Parameter> records_;
};

// One step of a sequence: an edit, a group marker, or a command of the history.
struct Step {
    // kUndo runs Undo(true) and kUndoDiscard runs Undo(false); the cases expect the latter to
    // leave nothing to redo.
    enum Kind { kEdit, kStart, kEnd, kUndo, kUndoDiscard, kRedo } kind;
    // Command steps leave number, value and label at their defaults.
    std::int32_t number = 0;
    std::int32_t value = 0;
    std::string label = {};
};

Step Edit(std::int32_t number, std::int32_t value) {
    return {Step::kEdit, number, value};
}
// Start and End aim at the START_UNDO and END_UNDO records so Mark stores the label there.
Step Start(std::string label) {
    return {Step::kStart, START_UNDO, 0, std::move(label)};
}
Step End(std::string label) {
    return {Step::kEnd, END_UNDO, 0, std::move(label)};
}
const Step kUndo{Step::kUndo};
const Step kUndoDiscard{Step::kUndoDiscard};
const Step kRedo{Step::kRedo};

// Start, then key-offset edits from first to last inclusive, then End. Group("Clear Arp", 1, 3)
// gives five steps: Start, 784=1, 784=2, 784=3, End, which is why undoing it leaves five redo
// entries. With last below first only the two markers remain, as in Group("Empty", 1, 0).
std::vector<Step> Group(const std::string& label, std::int32_t first, std::int32_t last) {
    std::vector<Step> steps = {Start(label)};
    for (std::int32_t value = first; value <= last; ++value) {
        steps.push_back(Edit(kStepKey, value));
    }
    steps.push_back(End(label));
    return steps;
}

// Concatenates the parts in the order given, so a group can be followed by commands.
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

struct HistoryCase {
    // Also the test's name, once the generator below has turned each non-alphanumeric character
    // into '_'.
    const char* what;
    std::vector<Step> steps;
    // After the steps: the velocity and key records, the edits applied by undo and redo (number
    // = value, in order), the stacks' sizes and the history's answers.
    std::int32_t velocity;
    std::int32_t key;
    std::vector<std::string> applied;
    std::size_t undoSize;
    std::size_t redoSize;
    bool canUndo;
    bool hasChanges;
    std::string undoDescription;
    std::string redoDescription;
};

class UndoRedoSequences : public ::testing::TestWithParam<HistoryCase> {};

// Builds a fresh editor for each case, so no state carries over between cases.
TEST_P(UndoRedoSequences, StateAfterTheSteps) {
    const HistoryCase& c = GetParam();
    RecordingEditor editor;
    for (const Step& step : c.steps) {
        switch (step.kind) {
            case Step::kEdit:
                // Edits take the editor's own path, so the history records them as it would during
                // use.
                editor.Edit(step.number, step.value);
                break;
            case Step::kStart:
            case Step::kEnd:
                editor.Mark(step.number, step.label);
                break;
            case Step::kUndo:
                // Undo(true) keeps the undone entries for redo.
                editor.history.Undo(true);
                break;
            case Step::kUndoDiscard:
                editor.history.Undo(false);
                break;
            case Step::kRedo:
                editor.history.Redo();
                break;
        }
    }
    EXPECT_EQ(editor.Value(kStepVelocity), c.velocity);
    EXPECT_EQ(editor.Value(kStepKey), c.key);
    EXPECT_EQ(editor.applied, c.applied);
    EXPECT_EQ(editor.history.UndoEntries().size(), c.undoSize);
    EXPECT_EQ(editor.history.RedoEntries().size(), c.redoSize);
    EXPECT_EQ(editor.history.CanUndo(), c.canUndo);
    // No separate field: redo is expected to be possible exactly when the redo stack is not empty.
    EXPECT_EQ(editor.history.CanRedo(), c.redoSize > 0);
    EXPECT_EQ(editor.history.HasChanges(), c.hasChanges);
    EXPECT_EQ(editor.history.UndoDescription(), c.undoDescription);
    EXPECT_EQ(editor.history.RedoDescription(), c.redoDescription);
}

// Expected log for cases where the history applies nothing.
const std::vector<std::string> kNone;

// Example, "an edit after an undo": velocity 100 is recorded, undo applies 785=64 and moves the
// entry to redo, then the key edit to 5 leaves one undo entry, clears redo and makes
// ARP_STEP_KEY_OFFSET the description. The barrier case expects an undo below UPLOAD_SYSEX to
// apply nothing while HasChanges stays true. The page-select case expects three undo entries but
// no changes.
INSTANTIATE_TEST_SUITE_P(
    Histories, UndoRedoSequences,
    ::testing::Values(HistoryCase{"one edit",
                                  {Edit(kStepVelocity, 100)},
                                  100,
                                  0,
                                  kNone,
                                  1,
                                  0,
                                  true,
                                  true,
                                  "ARP_STEP_VELOCITY",
                                  ""},
                      HistoryCase{"undo applies the old value and keeps the new one for redo",
                                  {Edit(kStepVelocity, 100), kUndo},
                                  64,
                                  0,
                                  {"785=64"},
                                  0,
                                  1,
                                  false,
                                  false,
                                  "",
                                  "ARP_STEP_VELOCITY"},
                      HistoryCase{"redo applies the new value again",
                                  {Edit(kStepVelocity, 100), kUndo, kRedo},
                                  100,
                                  0,
                                  {"785=64", "785=100"},
                                  1,
                                  0,
                                  true,
                                  true,
                                  "ARP_STEP_VELOCITY",
                                  ""},
                      HistoryCase{"an edit after an undo empties the redo stack",
                                  {Edit(kStepVelocity, 100), kUndo, Edit(kStepKey, 5)},
                                  64,
                                  5,
                                  {"785=64"},
                                  1,
                                  0,
                                  true,
                                  true,
                                  "ARP_STEP_KEY_OFFSET",
                                  ""},
                      HistoryCase{"undo without keeping redo",
                                  {Edit(kStepVelocity, 100), Edit(kStepVelocity, 110), kUndoDiscard,
                                   kUndoDiscard},
                                  64,
                                  0,
                                  {"785=100", "785=64"},
                                  0,
                                  0,
                                  false,
                                  false,
                                  "",
                                  ""},
                      HistoryCase{"undo and redo on empty stacks do nothing",
                                  {kUndo, kRedo},
                                  64,
                                  0,
                                  kNone,
                                  0,
                                  0,
                                  false,
                                  false,
                                  "",
                                  ""},
                      HistoryCase{"a group is one step back, newest edit first",
                                  Join({Group("Clear Arp", 1, 3), {kUndo}}),
                                  64,
                                  0,
                                  {"784=2", "784=1", "784=0"},
                                  0,
                                  5,
                                  false,
                                  false,
                                  "",
                                  "Clear Arp"},
                      HistoryCase{"a group comes forward in one step, oldest edit first",
                                  Join({Group("Clear Arp", 1, 3), {kUndo, kRedo}}),
                                  64,
                                  3,
                                  {"784=2", "784=1", "784=0", "784=1", "784=2", "784=3"},
                                  5,
                                  0,
                                  true,
                                  true,
                                  "Clear Arp",
                                  ""},
                      HistoryCase{"thirty-two edits of a group, back and forward",
                                  Join({Group("Clear Arp", 1, 32), {kUndo}}), 64, 0,
                                  [] {
                                      // Undoing 32 edits that set the key to 1..32 writes back
                                      // each previous value, newest first: 31 down to 0. The 34
                                      // redo entries are the 32 edits plus two markers.
                                      std::vector<std::string> back;
                                      for (int value = 31; value >= 0; --value) {
                                          back.push_back("784=" + std::to_string(value));
                                      }
                                      return back;
                                  }(),
                                  0, 34, false, false, "", "Clear Arp"},
                      HistoryCase{
                          "labels after undo and redo",
                          Join({Group("Insert Note", 1, 1), Group("Delete Notes", 2, 2), {kUndo}}),
                          64,
                          1,
                          {"784=1"},
                          3,
                          3,
                          true,
                          true,
                          "Insert Note",
                          "Delete Notes"},
                      HistoryCase{"a group without a label", Group("", 1, 2), 64, 2, kNone, 4, 0,
                                  true, true, "Sequence of Commands", ""},
                      HistoryCase{"a group without a label, undone",
                                  Join({Group("", 1, 2), {kUndo}}),
                                  64,
                                  0,
                                  {"784=1", "784=0"},
                                  0,
                                  4,
                                  false,
                                  false,
                                  "",
                                  "Sequence of Commands"},
                      HistoryCase{"page changes and markers are no changes",
                                  Join({{Edit(PAGE_SELECT, 3)}, Group("Empty", 1, 0)}), 64, 0,
                                  kNone, 3, 0, true, false, "Empty", ""},
                      HistoryCase{"a barrier stops undo, the edits below still count",
                                  {Edit(kStepVelocity, 100), Edit(UPLOAD_SYSEX, 1), kUndo},
                                  100,
                                  0,
                                  kNone,
                                  2,
                                  0,
                                  false,
                                  true,
                                  "UPLOAD_SYSEX",
                                  ""},
                      HistoryCase{"a tracker being dragged is not kept",
                                  {Edit(kStepVelocity, 100), kUndo, Edit(EDIT_TRACKER, 7)},
                                  64,
                                  0,
                                  {"785=64"},
                                  0,
                                  1,
                                  false,
                                  false,
                                  "",
                                  "ARP_STEP_VELOCITY"}),
    [](const auto& tested) {
        // Test names may only hold letters, digits and underscores, so "one edit" becomes
        // "one_edit".
        std::string name;
        for (const char c : std::string(tested.param.what)) {
            // The cast to unsigned char keeps std::isalnum defined for characters with the high
            // bit set.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// Five refreshes: the recorded edit, the undo, both redos and EmptyHistory each count one.
TEST(UndoRedoOwner, EveryCommandRefreshesTheButtons) {
    RecordingEditor editor;
    editor.Edit(kStepVelocity, 100);
    editor.history.Undo();
    editor.history.Redo();
    editor.history.Redo();  // nothing to redo: the buttons are still refreshed
    // Clears both stacks, as the two checks below expect.
    editor.history.EmptyHistory();
    EXPECT_EQ(editor.updates, 5);
    EXPECT_FALSE(editor.history.CanRedo());
    EXPECT_TRUE(editor.history.UndoEntries().empty());
}

}  // namespace
}  // namespace tonarch
