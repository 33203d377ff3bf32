#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/parameters/ParameterNumbers.h"
#include "editors/RecordedEditor.h"

namespace tonarch {
namespace {

// The module side: remembers what reached it and answers as told.
class ModuleSide : public EditorModuleHost {
public:
    bool ParameterEdit(Parameter& parameter) override {
        sent.push_back(parameter.number);
        return answers;
    }
    std::shared_ptr<void> OpenTransaction() override {
        ++transactions;
        return std::make_shared<int>(0);
    }

    std::vector<std::int32_t> sent;
    bool answers = true;
    int transactions = 0;
};

// An editor whose entry point writes down what came through it and applies everything through
// the part, as the arp and tuning editors do for what they do not apply themselves.
class EntryPointEditor : public RecordedEditorOwner {
public:
    explicit EntryPointEditor(ModuleSide& module) : recorded(module, *this) {
        // PAGE_SELECT starts at 2, the value the undo tests below return to.
        recorded.AddRecord("PAGE_SELECT", PAGE_SELECT, 2, 0, 10);
        recorded.AddRecord("START_UNDO", START_UNDO, 0, 0, 0);
        recorded.AddRecord("END_UNDO", END_UNDO, 0, 0, 0);
    }
    bool ParameterEdit(Parameter& parameter) override {
        entered.push_back(parameter.number);
        return recorded.ApplyAndRecord(parameter);
    }
    bool ApplyParameter(Parameter& entry) override { return recorded.ApplyToModule(entry); }
    void UpdateUndoState() override { ++undoStateUpdates; }

    RecordedEditor recorded;
    std::vector<std::int32_t> entered;
    int undoStateUpdates = 0;
};

TEST(RecordedEditor, OwnEditsInAGroupGoThroughTheEntryPointAndOnlyValuesReachTheModule) {
    ModuleSide module;
    EntryPointEditor editor(module);

    {
        // The group ends at the closing brace, so the checks after it see one finished step named
        // Import.
        const UndoGroup group(editor.recorded.History(), "Import");
        EXPECT_TRUE(editor.recorded.EditOwn(PAGE_SELECT, 5));
    }

    EXPECT_EQ(editor.entered, std::vector<std::int32_t>{PAGE_SELECT});
    EXPECT_EQ(module.sent, std::vector<std::int32_t>{PAGE_SELECT});
    EXPECT_EQ(editor.recorded.Record(PAGE_SELECT)->value, 5);
    EXPECT_EQ(editor.recorded.History().UndoDescription(), "Import");

    // The group is one step: one Undo takes the edit back, one Redo brings it forward.
    editor.recorded.History().Undo();
    EXPECT_EQ(editor.recorded.Record(PAGE_SELECT)->value, 2);
    EXPECT_EQ(editor.recorded.History().RedoDescription(), "Import");
    editor.recorded.History().Redo();
    EXPECT_EQ(editor.recorded.Record(PAGE_SELECT)->value, 5);
}

TEST(RecordedEditor, AnEditTheModuleRefusesLeavesTheRecordAndTheHistoryAsTheyWere) {
    ModuleSide module;
    EntryPointEditor editor(module);
    module.answers = false;

    // A refusal from the module makes EditOwn fail; the record keeps its starting 2 and no undo
    // step is made.
    EXPECT_FALSE(editor.recorded.EditOwn(PAGE_SELECT, 7));

    EXPECT_EQ(editor.recorded.Record(PAGE_SELECT)->value, 2);
    EXPECT_FALSE(editor.recorded.History().CanUndo());
}

TEST(RecordedEditor, UndoGivesTheRecordItsValueBackThroughTheModule) {
    ModuleSide module;
    EntryPointEditor editor(module);
    ASSERT_TRUE(editor.recorded.EditOwn(PAGE_SELECT, 7));

    // Undo sends the old value to the module too, so the module logs PAGE_SELECT a second time.
    editor.recorded.History().Undo();

    EXPECT_EQ(editor.recorded.Record(PAGE_SELECT)->value, 2);
    EXPECT_EQ(module.sent, (std::vector<std::int32_t>{PAGE_SELECT, PAGE_SELECT}));
    EXPECT_TRUE(editor.recorded.History().CanRedo());
}

TEST(RecordedEditor, ANumberWithoutARecordIsRefusedWithoutAnEdit) {
    ModuleSide module;
    EntryPointEditor editor(module);

    // ARP_STEP_VELOCITY has no record in this editor, so the edit stops before the entry point.
    EXPECT_FALSE(editor.recorded.EditOwn(ARP_STEP_VELOCITY, 3));

    EXPECT_TRUE(editor.entered.empty());
    EXPECT_TRUE(module.sent.empty());
    EXPECT_EQ(editor.recorded.Record(ARP_STEP_VELOCITY), nullptr);
}

}  // namespace
}  // namespace tonarch
