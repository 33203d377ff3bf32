/*
 * Drives TuningEditor against FakeTuningHost in memory, with scripted answers to message boxes.
 * Each edit is made as a control makes it: a copy of the editor's record with a new value, handed
 * to ParameterEdit. The host's sent, uploads and tunings show what reached the module, and the
 * editor's set and history show what it keeps. Cases cover replicated and single-key edits, pages,
 * undo and redo, and Apply. They also cover the question asked before unsaved changes are left,
 * refused factory tunings and dumps, Scala import and tuning files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "FakeTuningHost.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "editors/TuningEditor.h"
#include "music/TuningDump.h"
#include "platform/UserMessages.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

constexpr int kUserTuning3 = 14;  // "Tuning 3", tuning program 2

class TuningEditorTest : public ::testing::Test {
protected:
    void SetUp() override { SetUserMessages(&messages); }
    // The scripted messages are removed after each test, which then fails if they report anything
    // unexpected.
    void TearDown() override {
        SetUserMessages(nullptr);
        EXPECT_FALSE(messages.Unexpected());
    }

    // An edit as a control makes it: its copy of the editor's record, changed.
    bool Edit(std::int32_t number, std::int32_t value) {
        Parameter edit = *editor.Record(number);
        edit.ChangeValue(value);
        return editor.ParameterEdit(edit);
    }
    // A button press is an edit to 1.
    bool Press(std::int32_t button) { return Edit(button, 1); }

    std::filesystem::path Write(const char* name, const std::string& text) {
        // Binary mode keeps the text's line endings as given.
        std::ofstream(folder.Path() / name, std::ios::binary) << text;
        return folder.Path() / name;
    }

    // Lists the changes a replicated edit of firstKey sends: that key and each key 12 above it
    // below 128, with the key as base. firstKey 2 gives 11 changes, up to 122.
    static std::vector<KeyTuningChange> Replicated(int firstKey, int coarse, int fine) {
        std::vector<KeyTuningChange> changes;
        for (int key = firstKey; key < 128; key += 12) {
            changes.push_back({key, {key, coarse, fine}});
        }
        return changes;
    }

    ScratchFolder folder;
    ScriptedUserMessages messages;
    FakeTuningHost host;
    TuningEditor editor{host};
};

TEST_F(TuningEditorTest, ReplicateOnEditsEveryOctaveOfTheColumnsKey) {
    ASSERT_TRUE(editor.SelectTuning(kUserTuning3));
    // With replicate on, column 3 is key 2 and shows its base, 2; setting it to the same value
    // still sends all eleven octaves.
    EXPECT_EQ(editor.Record(TuningEditor::BaseParameter(3))->value, 2);
    ASSERT_TRUE(Edit(TuningEditor::BaseParameter(3), 2));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].program, 2);
    EXPECT_EQ(host.sent[0].changes, Replicated(2, 0, 0));

    ASSERT_TRUE(Edit(TuningEditor::FineParameter(3), 5));
    EXPECT_EQ(host.sent[1].changes, Replicated(2, 0, 5));
    // The fraction is coarse * 128 + fine, so fine 5 alone gives 5, and key 122 shares the change.
    EXPECT_EQ(editor.Set().tunings[122], (Tuning{122, 5}));
    EXPECT_TRUE(editor.IsApplyEnabled());
    EXPECT_EQ(editor.UndoCaption(), "Undo TUNING_FINE3");
    // A base offset beyond an octave is refused and sends nothing.
    EXPECT_FALSE(Edit(TuningEditor::BaseParameter(3), 13));
    EXPECT_EQ(host.sent.size(), 2u);
}

TEST_F(TuningEditorTest, ReplicatedFractionAlsoStoresTheBaseItSent) {
    host.tunings[2].tunings[26].base = 40;  // an odd key the column does not show
    ASSERT_TRUE(editor.SelectTuning(kUserTuning3));
    ASSERT_TRUE(Edit(TuningEditor::CoarseParameter(3), 10));
    // Key 26 is the third change, sent with the column's base 26 rather than the 40 the host held.
    // The set matching the host shows that base was stored, and Apply uploads fraction 10 * 128 =
    // 1280.
    EXPECT_EQ(host.sent[0].changes[2], (KeyTuningChange{26, {26, 10, 0}}));
    EXPECT_EQ(editor.Set(), host.tunings[2]);
    ASSERT_TRUE(Press(APPLY_PARAMETER_BUTTON));
    ASSERT_EQ(host.uploads.size(), 1u);
    EXPECT_EQ(ReadTuningDump(host.uploads[0].second)->tunings[26], (Tuning{26, 1280}));
}

TEST_F(TuningEditorTest, PagesWithReplicateOff) {
    ASSERT_TRUE(editor.SelectTuning(kUserTuning3));
    EXPECT_FALSE(editor.IsNextPageEnabled());
    // Switching replicate off shows page 2, where column c is key 12 * 2 + c - 1, so column 1 is
    // 24.
    ASSERT_TRUE(Edit(TUNING_REPLICATE, 0));
    EXPECT_EQ(editor.BaseDisplayFormat(), 7);
    EXPECT_EQ(editor.ColumnKey(1), 24);
    while (editor.IsNextPageEnabled()) {
        ASSERT_TRUE(Press(NEXT_PARAMETER_BUTTON));
    }
    // Page changes reach page 10 without counting as changes.
    EXPECT_EQ(editor.Page(), 10);
    EXPECT_TRUE(editor.IsPreviousPageEnabled());
    EXPECT_FALSE(editor.History().HasChanges());
    EXPECT_EQ(editor.Record(TUNING_BASE1)->value, 120);
    // On page 10 column 8 is key 127. Columns 9 to 12 would be 128 to 131, so they are off and
    // their heads are blank.
    EXPECT_TRUE(editor.IsColumnEnabled(8));
    for (int column = 9; column <= 12; ++column) {
        EXPECT_FALSE(editor.IsColumnEnabled(column)) << column;
        EXPECT_EQ(editor.ColumnHead(column), "");
    }
    // The head is the host's format:value text, made of base display format 7 and key 120.
    EXPECT_EQ(editor.ColumnHead(1), "7:120");

    ASSERT_TRUE(Edit(TUNING_BASE1, 100));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].changes, (std::vector<KeyTuningChange>{{120, {100, 0, 0}}}));
    // Column 9 has no key on this page, so its edit is refused and sends nothing.
    EXPECT_FALSE(Edit(TuningEditor::BaseParameter(9), 100));
    EXPECT_EQ(host.sent.size(), 1u);
}

TEST_F(TuningEditorTest, UndoAndRedoSendTheKeysBackAndForth) {
    ASSERT_TRUE(editor.SelectTuning(kUserTuning3));
    ASSERT_TRUE(Edit(TUNING_REPLICATE, 0));
    // Page 5 puts key 60 in column 1.
    ASSERT_TRUE(Edit(PAGE_SELECT, 5));
    ASSERT_TRUE(Edit(TUNING_COARSE1, 64));  // key 60 a quarter tone up
    ASSERT_TRUE(Press(UNDO_PARAMETER_BUTTON));
    // Undo sends key 60 back to its base with no fraction.
    EXPECT_EQ(host.sent.back().changes, (std::vector<KeyTuningChange>{{60, {60, 0, 0}}}));
    EXPECT_EQ(editor.Record(TUNING_COARSE1)->value, 0);
    EXPECT_EQ(editor.RedoCaption(), "Redo TUNING_COARSE1");
    EXPECT_FALSE(editor.IsApplyEnabled());  // a page change is no change
    // The page change is in the history, so a second Undo goes back to page 2 and two Redos replay
    // the page and the edit.
    ASSERT_TRUE(Press(UNDO_PARAMETER_BUTTON));
    EXPECT_EQ(editor.Page(), 2);
    ASSERT_TRUE(Press(REDO_PARAMETER_BUTTON));
    ASSERT_TRUE(Press(REDO_PARAMETER_BUTTON));
    EXPECT_EQ(host.sent.back().changes, (std::vector<KeyTuningChange>{{60, {60, 64, 0}}}));
    EXPECT_EQ(editor.Set().tunings[60], (Tuning{60, 64 * 128}));
}

TEST_F(TuningEditorTest, ApplyWritesTheTuningAndEmptiesTheHistory) {
    ASSERT_TRUE(editor.SelectTuning(kUserTuning3));
    ASSERT_TRUE(Edit(TUNING_BASE1, 1));
    ASSERT_TRUE(Edit(TuningEditor::CoarseParameter(2), 3));
    ASSERT_TRUE(Edit(TuningEditor::FineParameter(3), 4));
    ASSERT_TRUE(Press(APPLY_PARAMETER_BUTTON));
    ASSERT_EQ(host.uploads.size(), 1u);
    // The upload goes to program 2 and holds the dump the set builds with the host's device ID
    // 0x10.
    EXPECT_EQ(host.uploads[0].first, 2);
    EXPECT_EQ(host.uploads[0].second, BuildTuningDump(0x10, 2, editor.Set()));
    EXPECT_TRUE(editor.History().UndoEntries().empty());
    EXPECT_FALSE(editor.IsApplyEnabled());
    // Nothing left to save: switching asks nothing.
    EXPECT_TRUE(editor.SelectTuning(kUserTuning3 + 1));
    EXPECT_TRUE(messages.Shown().empty());

    // A failed upload keeps the history, unless the system runs without a module.
    ASSERT_TRUE(Edit(TUNING_BASE1, 1));
    // With the link down the upload fails; testUi makes Apply succeed anyway.
    host.link = false;
    host.testUi = false;
    EXPECT_FALSE(editor.Apply());
    EXPECT_TRUE(editor.IsApplyEnabled());
    host.testUi = true;
    EXPECT_TRUE(editor.Apply());
    EXPECT_FALSE(editor.IsApplyEnabled());
}

struct SwitchCase {
    const char* what;
    int answer;
    bool switched;
    // What the tuning being left (program 2) holds afterwards on the module at key 0.
    Tuning leftKey0;
    std::size_t uploads;
};

class TuningSwitchConfirmation : public TuningEditorTest,
                                 public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(TuningSwitchConfirmation, EditsStayWithTheirTuning) {
    const SwitchCase& c = GetParam();
    ASSERT_TRUE(editor.SelectTuning(kUserTuning3));
    // Coarse 64 on column 1 is key 0, fraction 8192, sent to program 2 at once.
    ASSERT_TRUE(Edit(TUNING_COARSE1, 64));
    messages.Answer(c.answer);
    EXPECT_EQ(editor.SelectTuning(kUserTuning3 + 5), c.switched);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Do you want to save the tuning changes?");
    EXPECT_EQ(messages.Shown()[0].type & kMessageBoxButtonsMask, kMessageBoxYesNo);
    EXPECT_EQ(editor.SelectedTuning(), c.switched ? kUserTuning3 + 5 : kUserTuning3);
    // With No, the change already sent is taken back, so key 0 of program 2 returns to 0. Every
    // message, the reverting ones included, went to program 2 rather than to the tuning switched
    // to.
    EXPECT_EQ(host.tunings[2].tunings[0], c.leftKey0);
    ASSERT_EQ(host.uploads.size(), c.uploads);
    if (c.uploads > 0) {
        EXPECT_EQ(host.uploads[0].first, 2);  // the old tuning, not the new one
    }
    for (const auto& sent : host.sent) {
        EXPECT_EQ(sent.program, 2);
    }
}

// Each case is named by its answer.
INSTANTIATE_TEST_SUITE_P(Answers, TuningSwitchConfirmation,
                         ::testing::Values(SwitchCase{"Yes", kButtonYes, true, {0, 8192}, 1},
                                           SwitchCase{"No", kButtonNo, true, {0, 0}, 0}),
                         [](const auto& tested) { return std::string(tested.param.what); });

TEST_F(TuningEditorTest, GuardedChangesAndTheReplicateSwitchAsk) {
    ASSERT_TRUE(editor.SelectTuning(kUserTuning3));
    Parameter tune;
    tune.number = PRESET_KBD_TUNE;
    EXPECT_TRUE(editor.OnParameterEditing(tune));  // nothing to save: no question
    ASSERT_TRUE(Edit(TUNING_COARSE1, 64));
    Parameter other;
    other.number = 260;
    // Another parameter number, 260, passes without a question even with changes pending.
    EXPECT_TRUE(editor.OnParameterEditing(other));

    messages.Answer(kButtonCancel);
    // Cancel refuses the change and keeps the unsaved edit.
    EXPECT_FALSE(editor.OnParameterEditing(tune));
    EXPECT_TRUE(editor.IsApplyEnabled());
    messages.Answer(kButtonCancel);
    EXPECT_FALSE(Edit(TUNING_REPLICATE, 0));
    EXPECT_TRUE(editor.Replicate());
    messages.Answer(kButtonNo);
    // No lets replicate switch off and drops the edit, taking key 0 back to 0 on the host.
    EXPECT_TRUE(Edit(TUNING_REPLICATE, 0));
    EXPECT_FALSE(editor.Replicate());
    EXPECT_EQ(host.tunings[2].tunings[0], (Tuning{0, 0}));
    ASSERT_EQ(messages.Shown().size(), 3u);
    // Three questions were shown, the two cancels and the No; the first offered Yes, No and
    // Cancel.
    EXPECT_EQ(messages.Shown()[0].type & kMessageBoxButtonsMask, kMessageBoxYesNoCancel);
}

TEST_F(TuningEditorTest, FactoryTuningsShowEqualTemperamentAndCannotBeEdited) {
    // Factory tuning 3 shows equal temperament, so this change to the host's first tuning does not
    // show.
    host.tunings[0].tunings[0].fraction = 99;
    ASSERT_TRUE(editor.SelectTuning(3));
    EXPECT_EQ(editor.Set(), TuningSet{});
    EXPECT_FALSE(editor.IsColumnEnabled(1));
    EXPECT_FALSE(Edit(TUNING_BASE1, 1));
    EXPECT_TRUE(host.sent.empty());
    DumpList dump;
    EXPECT_FALSE(editor.ReadTuningSet(dump));
    // Without the dump capability even a user tuning cannot be selected.
    host.canDump = false;
    EXPECT_FALSE(editor.SelectTuning(kUserTuning3));
}

TEST_F(TuningEditorTest, OnlyAWholeDumpOfTheSelectedProgramIsRead) {
    ASSERT_TRUE(editor.SelectTuning(kUserTuning3));
    TuningSet other;
    other.tunings[5].fraction = 7;
    const auto good = BuildTuningDump(0x10, 2, other);
    // Four refusals: another program, a dump cut to 407 bytes, two whole dumps, and an empty list.
    std::vector<DumpList> bad(4);
    bad[0].push_back(MakeByteBlock(BuildTuningDump(0x10, 3, other)));  // another program
    bad[1].push_back(MakeByteBlock(std::span(good).first(407)));
    bad[2].push_back(MakeByteBlock(good));
    bad[2].push_back(MakeByteBlock(good));
    for (const DumpList& dump : bad) {
        EXPECT_FALSE(editor.WriteTuningSet(dump));
        EXPECT_EQ(editor.Set(), TuningSet{});
    }
    DumpList one;
    one.push_back(MakeByteBlock(good));
    EXPECT_TRUE(editor.WriteTuningSet(one));
    EXPECT_EQ(editor.Set().tunings[5], (Tuning{5, 7}));
}

TEST_F(TuningEditorTest, ScalaImportIsOneGroupOfTuningChanges) {
    ASSERT_TRUE(editor.SelectTuning(kUserTuning3));
    // The first degree is 150 cents, a semitone and a half, so keys 1 and 61 keep their own base
    // with fraction 64 * 128, half of 128 * 128. Degrees 2 to 12 are 200 to 1200 cents.
    std::string scale = "! 150.scl\nTest\n12\n150.0\n";
    for (int step = 2; step <= 12; ++step) {
        scale += std::to_string(step * 100) + ".0\n";
    }
    ASSERT_TRUE(editor.ImportScala(Write("test.scl", scale)));
    EXPECT_EQ(editor.Set().tunings[61], (Tuning{61, 64 * 128}));
    EXPECT_EQ(editor.Set().tunings[1], (Tuning{1, 64 * 128}));
    EXPECT_EQ(editor.Set(), host.tunings[2]);
    // The whole import is one undo step, and Undo returns both editor and host to the default set.
    EXPECT_EQ(editor.UndoCaption(), "Undo Tuning Changes");
    ASSERT_TRUE(Press(UNDO_PARAMETER_BUTTON));
    EXPECT_EQ(editor.Set(), TuningSet{});
    EXPECT_EQ(host.tunings[2], TuningSet{});
    EXPECT_EQ(editor.RedoCaption(), "Redo Tuning Changes");
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(TuningEditorTest, ScalaImportWithReplicateOffSetsEveryKeyAndReturnsToItsPage) {
    ASSERT_TRUE(editor.SelectTuning(kUserTuning3));
    ASSERT_TRUE(Edit(TUNING_REPLICATE, 0));
    ASSERT_TRUE(editor.ImportScala(Write("just.scl",
                                         "J\n12\n16/15\n9/8\n6/5\n5/4\n4/3\n45/32\n3/2\n8/5\n"
                                         "5/3\n9/5\n15/8\n2/1\n")));
    // Replicate off still sets every key, 64 and 67 included, though page 2 shows 24 to 35, and
    // the page is 2 again afterwards.
    EXPECT_EQ(ToTuningBytes(host.tunings[2].tunings[64]), (TuningBytes{63, 110, 61}));
    EXPECT_EQ(ToTuningBytes(host.tunings[2].tunings[67]), (TuningBytes{67, 2, 64}));
    EXPECT_EQ(editor.Page(), 2);
    EXPECT_EQ(editor.Set(), host.tunings[2]);
}

TEST_F(TuningEditorTest, RefusedImportsChangeAndSendNothing) {
    ASSERT_TRUE(editor.SelectTuning(kUserTuning3));
    // Thirteen degrees, one more than the editor takes.
    std::string thirteen = "T\n13\n";
    for (int step = 1; step <= 13; ++step) {
        thirteen += std::to_string(step * 90) + ".0\n";
    }
    const std::string linearMap = "0\n0\n127\n60\n69\n440\n0\n";
    const auto scale = Write("t.scl", "T\n1\n2/1\n");
    struct Refusal {
        std::filesystem::path scale;
        std::optional<std::filesystem::path> mapping;
        std::string message;
    };
    // Each refusal shows one message, answered with OK. The checks after the loop show that none
    // of them changed the set, the history or the host.
    const Refusal refusals[] = {
        {folder.Path() / "none.scl", std::nullopt, "Failed to open Scala File"},
        {Write("short.scl", "T\n12\n100.0\n"), std::nullopt, "Could not read Scala scale file"},
        {Write("13.scl", thirteen), std::nullopt,
         "Tonarch cannot handle files with more than 12 notes in an Octave"},
        {scale, Write("bad.kbm", "12\n"), "Could not read Scala keyboard mapping file"},
        {scale, Write("linear.kbm", linearMap), TuningEditor::kMappingNeedsSingleKeys},
    };
    for (const Refusal& refusal : refusals) {
        messages.Answer(kButtonOk);
        EXPECT_FALSE(editor.ImportScala(refusal.scale, refusal.mapping));
        EXPECT_EQ(messages.Shown().back().text, refusal.message);
    }
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(editor.History().UndoEntries().empty());
    EXPECT_EQ(editor.Set(), TuningSet{});
}

TEST_F(TuningEditorTest, MappedImportRetunesOnlyTheMappedKeys) {
    ASSERT_TRUE(editor.SelectTuning(kUserTuning3));
    ASSERT_TRUE(Edit(TUNING_REPLICATE, 0));
    // A whole-tone scale on the keys 60 to 71 only, middle C at its own pitch.
    ASSERT_TRUE(
        editor.ImportScala(Write("whole.scl", "W\n6\n200.0\n400.0\n600.0\n800.0\n1000.0\n1200.0\n"),
                           Write("map.kbm", "0\n60\n71\n60\n60\n261.6255653\n0\n")));
    // Each mapped key is one whole-tone degree: key 61 is the second degree, 200 cents up at 62,
    // and key 66 the seventh, the octave at 72. Keys outside 60 to 71 keep their own pitch.
    EXPECT_EQ(host.tunings[2].tunings[61], (Tuning{62, 0}));
    EXPECT_EQ(host.tunings[2].tunings[66], (Tuning{72, 0}));
    EXPECT_EQ(host.tunings[2].tunings[59], (Tuning{59, 0}));
    EXPECT_EQ(host.tunings[2].tunings[72], (Tuning{72, 0}));
    for (const auto& sent : host.sent) {
        EXPECT_GE(sent.changes[0].key, 60);
        EXPECT_LE(sent.changes[0].key, 71);
    }
}

TEST_F(TuningEditorTest, LoadTakesOnlyATuningDumpAndSaveWritesOne) {
    ASSERT_TRUE(editor.SelectTuning(kUserTuning3));
    TuningSet saved;
    saved.tunings[70] = {71, 100};
    saved.name = host.tunings[2].name;  // the key data is loaded, the name stays
    // The file's device 0x22 and program 7 do not matter: its key data lands in program 2.
    const auto dump = BuildTuningDump(0x22, 7, saved);
    const auto good = Write("good.syx", std::string(dump.begin(), dump.end()));
    const auto other = Write("other.syx", std::string("\xF0\x18\x0F\x10\x55\x18\x00\xF7", 8));
    messages.Answer(kButtonOk);
    // A SysEx that is not a tuning dump is refused with a message and sends nothing.
    EXPECT_FALSE(editor.LoadTuningFile(other));
    EXPECT_EQ(messages.Shown().back().text,
              "Failed to load tuning file with File is not a previously saved Proteus dump file");
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(editor.History().UndoEntries().empty());

    // Every key of the file: with replicate on only its first octave would be used.
    ASSERT_TRUE(Edit(TUNING_REPLICATE, 0));
    ASSERT_TRUE(editor.LoadTuningFile(good));
    EXPECT_EQ(host.tunings[2].tunings[70], (Tuning{71, 100}));
    EXPECT_EQ(host.tunings[2], saved);
    EXPECT_EQ(editor.UndoCaption(), "Undo Tuning Changes");

    const auto copy = folder.Path() / "copy.syx";
    // Saving writes the dump of the current set under device 0x10 and program 2.
    ASSERT_TRUE(editor.SaveTuningFile(copy));
    std::ifstream in(copy, std::ios::binary);
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, BuildTuningDump(0x10, 2, editor.Set()));
}

}  // namespace
}  // namespace tonarch
