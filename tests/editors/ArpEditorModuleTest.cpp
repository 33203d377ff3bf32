// The arp editor against the virtual module: what it reads, what the structural operations
// leave in the module, and that one Undo takes each back and one Redo brings it again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "editors/ArpEditor.h"
#include "editors/MidiImport.h"
#include "editors/ProteusArpHost.h"
#include "module/EmulatorProteusFixture.h"
#include "platform/UserMessages.h"
#include "platform/text/Format.h"
#include "protocol/ProteusRequests.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Pattern = emulator::ArpPattern;

// Pattern slot used by most tests. Other tests use 4, 5 and 6 so that a second pattern differs
// from this one.
constexpr int kArp = 3;

// A pattern of distinct steps, so that every moved step shows where it went.
Pattern Distinct(int loopPoint) {
    // Step i is {i - 16, 10 + i, 1 + i % 19, i % 4}. Step 0 is {-16, 10, 1, 0} and step 31 is {15,
    // 41, 13, 3}, so the key offsets -16..15 identify every step. The name is padded to the twelve
    // characters the editor reads.
    Pattern pattern;
    pattern.name = "Distinct    ";
    pattern.loopPoint = loopPoint;
    for (int i = 0; i < 32; ++i) {
        pattern.steps[static_cast<std::size_t>(i)] = {i - 16, 10 + i, 1 + i % 19, i % 4};
    }
    return pattern;
}

// Counts the structural operations the window is told of: each start must meet its end, or the
// window stays frozen under a wait cursor.
struct BulkEditCounter : ArpEditorView {
    // The rollback test checks that these two counts are equal even when the operation fails.
    void OnBulkEditStarted() override { ++started; }
    void OnBulkEditEnded() override { ++ended; }
    int started = 0;
    int ended = 0;
};

class ArpEditorModuleTest : public EmulatorProteusTest {
protected:
    // The module is added before Connect, and host wraps the connected proteus. The editor takes
    // host by reference and bulkEdits by pointer.
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        Connect();
        host = std::make_unique<ProteusArpHost>(*proteus);
        editor = std::make_unique<ArpEditor>(*host, &bulkEdits);
    }
    void TearDown() override {
        // The editor goes first because it was built on *host, and host is released only after it.
        editor.reset();
        host.reset();
        EXPECT_FALSE(messages.Unexpected());
        EmulatorProteusTest::TearDown();
    }

    // Writes straight into the module's model, with no MIDI traffic, so the editor has to read the
    // pattern to see it.
    void Store(int number, const Pattern& pattern) {
        port->WithModule(0, [&](emulator::VirtualModule& module) {
            return module.Model().StoreArp(number, pattern);
        });
    }
    Pattern Stored(int number) {
        // Settle lets any edits still on the way reach the module before its model is inspected.
        Settle();
        return *port->WithModule(0, [number](emulator::VirtualModule& module) {
            return module.Model().ArpAt(0, number);
        });
    }
    std::int32_t ModuleValue(std::int32_t number) {
        // Stays -1 if the request fails, and the EXPECT records that failure.
        std::int32_t value = -1;
        EXPECT_TRUE(proteus->LowLevelParameterRequest(number, value));
        return value;
    }
    // Edits pattern number in the editor, which reads it.
    bool Open(int number) {
        // Passed through editor->ParameterEdit rather than proteus, so the editor takes the
        // selection and reads the pattern.
        Parameter select = proteus->FindParameter(ARP_PATTERN_SELECT);
        select.ChangeValue(number);
        return editor->ParameterEdit(select);
    }
    bool Press(std::int32_t button) {
        // Copies the editor's record for the button and sets it to 1, which the editor treats as a
        // press.
        Parameter press = *editor->Record(button);
        press.ChangeValue(1);
        return editor->ParameterEdit(press);
    }

    std::unique_ptr<ProteusArpHost> host;
    BulkEditCounter bulkEdits;
    std::unique_ptr<ArpEditor> editor;
};

// The module messages the editor sent: (command, parameter number).
std::vector<std::pair<int, int>> ParameterTraffic(const std::vector<Bytes>& received) {
    std::vector<std::pair<int, int>> found;
    for (const Bytes& bytes : received) {
        // Requires at least nine bytes so that index 8 exists. Keeps only command 0x01 (an edit,
        // as the expected traffic below shows for selections) or 0x02 (a read). The number is two
        // 7-bit bytes, so bytes 0x05, 0x01 give 5 + 128 = 133.
        if (bytes.size() > 8 && bytes[1] == 0x18 && (bytes[5] == 0x01 || bytes[5] == 0x02)) {
            found.emplace_back(bytes[5], bytes[7] | (bytes[8] << 7));
        }
    }
    return found;
}

TEST_F(ArpEditorModuleTest, ReadsNameLoopPointAndEveryStep) {
    const Pattern stored = Distinct(7);
    Store(kArp, stored);
    // Selected through proteus, not the editor, so the editor does not read yet. Clearing the
    // traffic then leaves only what ReadPattern sends.
    Parameter select = proteus->FindParameter(ARP_PATTERN_SELECT);
    select.ChangeValue(kArp);
    ASSERT_TRUE(proteus->ParameterEdit(select));
    Settle();
    port->Traffic().Clear();
    ASSERT_TRUE(editor->ReadPattern());
    Settle();

    // Expected order: twelve name reads, the loop point, and for each of the 32 steps a selection
    // edit, its read-back and the values from ARP_STEP_KEY_OFFSET to ARP_STEP_REPEAT. A final
    // selection of row 0 ends it.
    std::vector<std::pair<int, int>> expected;
    for (int n = 0; n < 12; ++n) {
        expected.emplace_back(0x02, ARP_NAME_CHAR_0 + n);
    }
    expected.emplace_back(0x02, ARP_PATTERN_LOOP_POINT);
    for (int step = 0; step < 32; ++step) {
        // Each selection read back before the step's values.
        expected.emplace_back(0x01, ARP_PATTERN_STEP_SELECT);
        expected.emplace_back(0x02, ARP_PATTERN_STEP_SELECT);
        for (int number = ARP_STEP_KEY_OFFSET; number <= ARP_STEP_REPEAT; ++number) {
            expected.emplace_back(0x02, number);
        }
    }
    // Row 0 is selected afterwards, on the module too.
    expected.emplace_back(0x01, ARP_PATTERN_STEP_SELECT);
    EXPECT_EQ(ParameterTraffic(port->Traffic().Received()), expected);

    const ArpPattern& copy = editor->Pattern();
    EXPECT_EQ(copy.name, "Distinct    ");
    EXPECT_EQ(copy.loopPoint, 7);
    for (int i = 0; i < 32; ++i) {
        const auto& step = stored.steps[static_cast<std::size_t>(i)];
        EXPECT_EQ(editor->Step(i),
                  (ArpStep{step.keyOffset, step.velocity, step.duration, step.repeat}));
    }
    EXPECT_EQ(editor->SelectedRow(), 0);
    EXPECT_EQ(ModuleValue(ARP_PATTERN_STEP_SELECT), 0);
    // A read records nothing to undo.
    EXPECT_FALSE(editor->History().CanUndo());
    // Rows past 31 come back as a default ArpStep.
    EXPECT_EQ(editor->Step(32), ArpStep{});
}

struct StructuralCase {
    const char* name;
    int selected;
    // A zero button makes the loop call editor->Import(kFiveSteps) instead of Press.
    std::int32_t button;  // 0: an import of five steps
    int loopPoint;
    // Builds the pattern the module should hold from the original.
    std::function<Pattern(const Pattern&)> expected;
};

// Models insert or delete at step s. Insert at 5 moves steps 5..30 to 6..31, drops old step 31,
// puts {-50, 0, 1, 0} (shown as "Rest") at 5 and raises the loop point, capped at 31. Delete at 5
// moves 6..31 down, ends with {-52, 0, 0, 0} (shown as "End") and lowers the loop point, floored
// at 0.
Pattern Shifted(const Pattern& from, int s, bool insert) {
    Pattern to = from;
    if (insert) {
        // When s is 31 this loop does not run, so only step 31 is replaced.
        for (int i = 31; i > s; --i) {
            to.steps[static_cast<std::size_t>(i)] = from.steps[static_cast<std::size_t>(i - 1)];
        }
        to.steps[static_cast<std::size_t>(s)] = {-50, 0, 1, 0};
        to.loopPoint = from.loopPoint < 31 ? from.loopPoint + 1 : 31;
    } else {
        for (int i = s; i < 31; ++i) {
            to.steps[static_cast<std::size_t>(i)] = from.steps[static_cast<std::size_t>(i + 1)];
        }
        to.steps[31] = {-52, 0, 0, 0};
        to.loopPoint = from.loopPoint > 0 ? from.loopPoint - 1 : 0;
    }
    return to;
}

// Fields in order are rest, key offset, velocity and duration, as the import case below reads
// them. The second step is a rest.
const std::vector<ImportedStep> kFiveSteps = {{false, 0, 100, 10},
                                              {true, 0, 0, 7},
                                              {false, -12, 1, 19},
                                              {false, 48, 127, 1},
                                              {false, -48, 64, 4}};

TEST_F(ArpEditorModuleTest, StructuralOperationsAreOneUndoAndOneRedoEach) {
    // The cases cover both ends of the loop point's clamp: insert with the loop point at 31 stays
    // at 31, and delete with it at 0 stays at 0.
    const std::vector<StructuralCase> cases = {
        {"insert at step 31", 31, INSERT_BUTTON, 10,
         [](const Pattern& p) { return Shifted(p, 31, true); }},
        {"insert at step 31 with the loop point at 31", 31, INSERT_BUTTON, 31,
         [](const Pattern& p) { return Shifted(p, 31, true); }},
        {"insert in the middle", 5, INSERT_BUTTON, 10,
         [](const Pattern& p) { return Shifted(p, 5, true); }},
        {"delete at step 31", 31, DELETE_BUTTON, 10,
         [](const Pattern& p) { return Shifted(p, 31, false); }},
        {"delete in the middle with the loop point at 0", 5, DELETE_BUTTON, 0,
         [](const Pattern& p) { return Shifted(p, 5, false); }},
        {"clear", 9, CLEAR_ARP_BUTTON, 10,
         [](const Pattern& p) {
             Pattern cleared = p;
             cleared.loopPoint = 0;
             // Clear leaves the name alone and sets the loop point to 0.
             cleared.steps.fill({-52, 0, 0, 0});
             return cleared;
         }},
        {"import of five steps", 7, 0, 20,
         [](const Pattern& p) {
             Pattern imported = p;
             // An import replaces every step: five imported, the rest end markers, repeat 0, and
             // the loop point at the last imported step (index 4), whatever row was selected.
             imported.steps.fill({-52, 0, 0, 0});
             for (std::size_t i = 0; i < kFiveSteps.size(); ++i) {
                 const ImportedStep& step = kFiveSteps[i];
                 imported.steps[i] = {step.rest ? -50 : step.keyOffset, step.velocity,
                                      step.duration, 0};
             }
             imported.loopPoint = 4;
             return imported;
         }},
    };
    for (const StructuralCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Pattern original = Distinct(c.loopPoint);
        // Each case stores the original again and reopens it, and the reopen empties the history,
        // so cases do not affect one another.
        Store(kArp, original);
        ASSERT_TRUE(Open(kArp));
        ASSERT_TRUE(editor->SelectRow(c.selected));
        ASSERT_TRUE(c.button == 0 ? editor->Import(kFiveSteps) : Press(c.button));
        const Pattern expected = c.expected(original);
        EXPECT_EQ(Stored(kArp), expected);
        // The operation leaves the module's step selection where the user put it.
        EXPECT_EQ(ModuleValue(ARP_PATTERN_STEP_SELECT), c.selected);
        EXPECT_EQ(editor->Pattern().loopPoint, expected.loopPoint);
        for (int i = 0; i < 32; ++i) {
            const auto& step = expected.steps[static_cast<std::size_t>(i)];
            EXPECT_EQ(editor->Step(i),
                      (ArpStep{step.keyOffset, step.velocity, step.duration, step.repeat}))
                << i;
        }

        ASSERT_TRUE(Press(UNDO_PARAMETER_BUTTON));
        EXPECT_EQ(Stored(kArp), original);
        EXPECT_EQ(ModuleValue(ARP_PATTERN_STEP_SELECT), c.selected);
        EXPECT_EQ(editor->SelectedRow(), c.selected);
        // The row selection is still there to take back: the group went as one.
        EXPECT_EQ(editor->History().UndoDescription(), "ARP_PATTERN_STEP_SELECT");

        ASSERT_TRUE(Press(REDO_PARAMETER_BUTTON));
        EXPECT_EQ(Stored(kArp), expected);
        // Redo has nothing left: one Undo took back exactly one group.
        EXPECT_FALSE(editor->History().CanRedo());
    }
}

// An insert at step 5 the module stops answering at the first read of step 10 (the 202nd read:
// the loop point, then ten a step from step 30 down, each of its two selections read back before
// its four values): steps 12 to 31 were written and are
// taken back by edits the module does not acknowledge. Reading the pattern back tells the user
// what is true, and the editor shows what the module holds.
struct RollbackCase {
    const char* name;
    bool loseARollbackEdit;  // the edit putting step 20's key offset (4) back never arrives
    bool readBackFails;
};

TEST_F(ArpEditorModuleTest, AFailedOperationSaysWhetherTheRollbackArrived) {
    // 1 + 20 × 10 = 201. That is the loop-point read plus ten reads for each of steps 30 down to
    // 11, so the next request is step 10's first read.
    constexpr int kReadsBeforeStep10 = 1 + (30 - 10) * 10;
    constexpr int kSelected = 5;
    const std::vector<RollbackCase> cases = {
        {"every edit arrives", false, false},
        {"an edit putting a step back is lost", true, false},
        {"the pattern cannot be read back", false, true},
    };
    for (const RollbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Pattern original = Distinct(10);
        Store(kArp, original);
        ASSERT_TRUE(Open(kArp));
        ASSERT_TRUE(editor->SelectRow(kSelected));
        port->WithFaults([&c](emulator::FaultPlan& faults) {
            faults.Clear();
            // With 1000 in place of 1, the read-back after the failure fails too, as that case
            // expects.
            faults.FailRequests({ProteusCommand::kParameterRequestMessage, 1, kReadsBeforeStep10,
                                 c.readBackFails ? 1000 : 1});
            if (c.loseARollbackEdit) {
                // The same edit moved step 20's key offset into step 21 first.
                SysExBytes edit = *BuildParameterEdit(kDevice, ARP_STEP_KEY_OFFSET, 4);
                // The last byte is dropped from the built edit before it goes into the fault plan.
                edit.pop_back();
                faults.AddIncomingFault({emulator::IncomingFault::kLose, edit, 1, 1});
            }
        });
        // Counted before the operation, so exactly one new box is required. The prepared answer is
        // OK.
        const std::size_t boxes = messages.Shown().size();
        messages.Answer(kButtonOk);

        const int started = bulkEdits.started;
        EXPECT_FALSE(editor->InsertNote());
        // Faults are cleared before Stored and ModuleValue, so those checks talk to a working
        // module.
        port->WithFaults([](emulator::FaultPlan& faults) { faults.Clear(); });
        EXPECT_EQ(bulkEdits.started, started + 1);
        // The window is released even though the operation failed.
        EXPECT_EQ(bulkEdits.ended, bulkEdits.started);
        ASSERT_EQ(messages.Shown().size(), boxes + 1);
        const std::string shown = messages.Shown().back().text;
        const Pattern stored = Stored(kArp);
        if (c.readBackFails) {
            EXPECT_EQ(shown, Format(ArpEditor::kPutBackUnknown, ArpEditor::kInsertLabel));
            EXPECT_FALSE(editor->IsRead());
            // With no read-back, the editor marks itself unread and its rows are not compared.
            continue;
        }
        EXPECT_TRUE(editor->IsRead());
        EXPECT_EQ(editor->SelectedRow(), kSelected);
        EXPECT_EQ(ModuleValue(ARP_PATTERN_STEP_SELECT), kSelected);
        // Whatever the module ended up holding, the editor's rows match it.
        for (int i = 0; i < 32; ++i) {
            const auto& step = stored.steps[static_cast<std::size_t>(i)];
            EXPECT_EQ(editor->Step(i),
                      (ArpStep{step.keyOffset, step.velocity, step.duration, step.repeat}))
                << i;
        }
        if (c.loseARollbackEdit) {
            EXPECT_NE(stored, original);
            EXPECT_EQ(shown, Format(ArpEditor::kNotPutBack, ArpEditor::kInsertLabel,
                                    "step " + host->DisplayValue(ARP_PATTERN_STEP_SELECT, 20)));
        } else {
            EXPECT_EQ(stored, original);
            EXPECT_EQ(shown, Format(ArpEditor::kPutBack, ArpEditor::kInsertLabel));
        }
    }
}

// The module answers no edit: a step selection lost on the way is read back and sent again
// before the step is read or written, and the insert ends as it does on a link that loses none.
TEST_F(ArpEditorModuleTest, ALostStepSelectionIsSentAgainBeforeTheStepIsReadOrWritten) {
    // A first run with no faults records the pattern the insert should produce. The same insert is
    // then repeated with a selection of step 20 lost.
    Store(kArp, Distinct(10));
    ASSERT_TRUE(Open(kArp));
    ASSERT_TRUE(editor->SelectRow(5));
    ASSERT_TRUE(editor->InsertNote());
    const Pattern meant = Stored(kArp);
    ASSERT_NE(meant, Distinct(10));

    Store(kArp, Distinct(10));
    ASSERT_TRUE(Open(kArp));
    ASSERT_TRUE(editor->SelectRow(5));
    port->WithFaults([](emulator::FaultPlan& faults) {
        SysExBytes select = *BuildParameterEdit(kDevice, ARP_PATTERN_STEP_SELECT, 20);
        select.pop_back();
        faults.AddIncomingFault({emulator::IncomingFault::kLose, select, 0, 1});
    });
    EXPECT_TRUE(editor->InsertNote());
    EXPECT_EQ(Stored(kArp), meant);
}

TEST_F(ArpEditorModuleTest, UndoDescribesTheGroups) {
    Store(kArp, Distinct(10));
    ASSERT_TRUE(Open(kArp));
    ASSERT_TRUE(editor->SelectRow(3));
    // Delete then insert makes two undo groups, after the row selection's own entry.
    ASSERT_TRUE(editor->DeleteNote());
    ASSERT_TRUE(editor->InsertNote());
    EXPECT_EQ(editor->History().UndoDescription(), "Insert Note");
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(editor->History().UndoDescription(), "Delete Notes");
    EXPECT_EQ(editor->History().RedoDescription(), "Insert Note");
    // Two Undos take back both groups, and the stored pattern is the original again.
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(Stored(kArp), Distinct(10));
}

TEST_F(ArpEditorModuleTest, ANewPatternEmptiesTheHistoryAndEditsAreRecorded) {
    Store(kArp, Distinct(10));
    ASSERT_TRUE(Open(kArp));
    Parameter velocity = proteus->FindParameter(ARP_STEP_VELOCITY);
    // Starts from the step's current velocity (10 for step 0), so the change to 99 is recorded
    // with 10 as the value Undo restores.
    velocity.value = editor->Step(0).velocity;
    velocity.ChangeValue(99);
    ASSERT_TRUE(editor->ParameterEdit(velocity));
    EXPECT_EQ(Stored(kArp).steps[0].velocity, 99);
    EXPECT_EQ(editor->Step(0).velocity, 99);
    // Column 2 of a row is Velocity, as ColumnHeaders shows.
    EXPECT_EQ(editor->RowTexts(0)[2], "99");
    ASSERT_TRUE(editor->Undo());
    EXPECT_EQ(Stored(kArp).steps[0].velocity, 10);
    ASSERT_TRUE(editor->Redo());
    // Opening another pattern empties both the undo and redo history.
    ASSERT_TRUE(Open(4));
    EXPECT_FALSE(editor->History().CanUndo());
    EXPECT_FALSE(editor->History().CanRedo());
    EXPECT_EQ(editor->PatternNumber(), 4);
    // Until the module tells the range, the offsets every module takes; the virtual module
    // takes the step markers below them.
    EXPECT_EQ(editor->StepKeyOffsetRange().lowest, -48);
    ASSERT_TRUE(
        proteus->ParameterRequestWithMinMaxNoCache(proteus->FindParameter(ARP_STEP_KEY_OFFSET)));
    EXPECT_EQ(editor->StepKeyOffsetRange().lowest, -52);
    EXPECT_EQ(editor->StepKeyOffsetRange().highest, 48);
}

TEST_F(ArpEditorModuleTest, StepListShowsTheModulesNamesAndRulesOutWhatDoesNotApply) {
    Pattern pattern = Distinct(3);
    // Key offsets -52 to -49 are the markers shown as End, Skip, Rest and Tie. Step 4 is an
    // ordinary offset.
    pattern.steps[0] = {-52, 5, 10, 2};
    pattern.steps[1] = {-51, 5, 10, 2};
    pattern.steps[2] = {-50, 5, 10, 2};
    pattern.steps[3] = {-49, 5, 10, 2};
    pattern.steps[4] = {7, 5, 10, 2};
    Store(kArp, pattern);
    ASSERT_TRUE(Open(kArp));
    EXPECT_EQ(ArpEditor::ColumnHeaders(),
              (std::array<std::string, 5>{"Step", "Key Offset", "Velocity", "Duration", "Repeat"}));
    // End blanks every column. Rest and Tie blank velocity only, and Skip shows all columns.
    // Duration 10 is shown as "Quarter".
    const std::array<std::string, 5> rows[] = {
        {"0", "End", "---", "---", "---"},
        {"1", "Skip", "5", "Quarter", "2"},
        {"2", "Rest", "---", "Quarter", "2"},
        {"3", "Tie", "---", "Quarter", "2"},
    };
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(editor->RowTexts(row), rows[row]) << row;
    }
    EXPECT_EQ(editor->RowTexts(4)[2], "5");
}

TEST_F(ArpEditorModuleTest, CopyReadsTheCopiedPattern) {
    Store(kArp, Distinct(10));
    Pattern other = Distinct(2);
    other.steps[0] = {1, 2, 3, 0};
    Store(6, other);
    ASSERT_TRUE(Open(kArp));
    ASSERT_TRUE(editor->SelectRow(4));
    // After the copy the editor reads pattern 6's steps and loop point. Only steps are compared,
    // and the copy leaves nothing to undo.
    ASSERT_TRUE(editor->Copy({0, 6}));
    EXPECT_EQ(Stored(kArp).steps, other.steps);
    EXPECT_EQ(editor->Step(0), (ArpStep{1, 2, 3, 0}));
    EXPECT_EQ(editor->Pattern().loopPoint, 2);
    EXPECT_FALSE(editor->History().CanUndo());
}

TEST_F(ArpEditorModuleTest, WithoutAModuleNothingIsReadOrRecorded) {
    Store(kArp, Distinct(10));
    ASSERT_TRUE(Open(kArp));
    // With the port closed, a read fails and the editor keeps its earlier copy, still showing loop
    // point 10.
    proteus->ClosePort();
    EXPECT_FALSE(editor->ReadPattern());
    EXPECT_EQ(editor->Pattern().loopPoint, 10);
    EXPECT_FALSE(editor->InsertNote());
    // Neither the failed insert nor the failed selection is recorded.
    EXPECT_FALSE(editor->SelectRow(2));
    EXPECT_FALSE(editor->History().CanUndo());
}

TEST_F(ArpEditorModuleTest, ExportedPatternImportsIntoAnotherArpAsItWas) {
    Pattern original;
    original.name = "Round Trip  ";
    // Steps past the seven given are end markers. Rests carry velocity 0 and repeats are 0, as an
    // import writes them.
    original.steps.fill({-52, 0, 0, 0});
    const emulator::ArpStep steps[] = {{0, 100, 10, 0},   {-50, 0, 7, 0},  {12, 1, 1, 0},
                                       {-24, 127, 19, 0}, {-50, 0, 13, 0}, {5, 64, 2, 0},
                                       {-7, 90, 16, 0}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        original.steps[i] = steps[i];
    }
    // Loop point 6, the last written step, as an import sets it.
    original.loopPoint = static_cast<int>(std::size(steps)) - 1;
    Store(kArp, original);
    ASSERT_TRUE(Open(kArp));
    ScratchFolder folder;
    const auto path = folder.Path() / "arp.mid";
    ASSERT_TRUE(editor->Export(path));

    MidiImport import;
    std::string message;
    ASSERT_TRUE(import.Load(path.string(), message)) << message;
    import.SelectQuantum(0);
    import.Prepare();
    import.SetCentreNote("C3");
    std::vector<ImportedStep> imported;
    // The result is built with the file's own notes around centre note C3, which is the form
    // Import takes.
    ASSERT_TRUE(import.BuildResult({}, {}, imported, message)) << message;
    ASSERT_TRUE(Open(5));
    ASSERT_TRUE(editor->Import(imported));
    Pattern copied = Stored(5);
    // The name is not part of the exported file's round trip here, so it is copied over before
    // comparing.
    copied.name = original.name;
    EXPECT_EQ(copied, original);
}

}  // namespace
}  // namespace tonarch
