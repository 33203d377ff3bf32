// The beat editor's presenter on the virtual module, owned by a recording root as the master
// arps popup owns it: a setting's edit as one group of the owner's history on the wire and
// back, the list and the controls of a trigger without part settings, the trigger the list
// stands on, and Hold's key, which belongs to no trigger button.
#include <gtest/gtest.h>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ModuleRoot.h"
#include "controls/SystemParameters.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/TrackerCtrl.h"
#include "editors/RecordedEditor.h"
#include "module/EmulatorProteusFixture.h"
#include "module/Proteus.h"
#include "protocol/ProteusRequests.h"
#include "windows/beateditor/BeatEditPopup.h"
#include "windows/controllers/ControllerControls.h"
#include "windows/controllers/ControllerPopup.h"

namespace tonarch {
namespace {

// Answers yes to every close request, so neither popup it holds can refuse to close while the
// fixture tears down.
struct BeatHolder : PopupListener {
    bool OnPopupClosing() override { return true; }
};

// The owner as the master arps popup is: a top-level popup of the root that keeps every edit
// it passes on in its own history, the system's numbers (BEAT_LAYER_SELECT) included.
class RecordingOwner : public Popup, private RecordedEditorOwner {
public:
    // host_ is declared before records_, so it is built first and the RecordedEditor is handed a
    // host that already exists; swapping the two members would break that.
    RecordingOwner(ControlListener& root, Proteus& proteus)
        : Popup("MasterArps", true, &root), host_(proteus), records_(host_, *this) {}

    // Every edit a child popup passes up is applied and recorded by records_, which gives the
    // single history step that the first test names and undoes.
    bool ParameterEdit(Parameter& parameter) override { return records_.ApplyAndRecord(parameter); }
    // Uses ApplyToModule where ParameterEdit uses ApplyAndRecord, so an entry applied this way is
    // not recorded a second time.
    bool ApplyParameter(Parameter& entry) override { return records_.ApplyToModule(entry); }
    // This owner has no undo controls to refresh, so there is nothing to do.
    void UpdateUndoState() override {}
    UndoRedo& History() { return records_.History(); }

private:
    // The module side of the RecordedEditor: each edit goes straight to the Proteus object, and
    // transactions are opened on that same object.
    class Host : public EditorModuleHost {
    public:
        explicit Host(Proteus& proteus) : proteus_(proteus) {}
        bool ParameterEdit(Parameter& parameter) override {
            return proteus_.ParameterEdit(parameter);
        }
        // The transaction is returned as shared_ptr<void>, so the editor can keep it alive without
        // knowing its type.
        std::shared_ptr<void> OpenTransaction() override {
            return std::make_shared<ProteusTransaction>(proteus_);
        }

    private:
        Proteus& proteus_;
    };

    Host host_;
    RecordedEditor records_;
};

class BeatEditPopupTest : public EmulatorProteusTest {
protected:
    // Resets in the reverse order of creation: beats refers to *owner, and owner is built on
    // *root. Each popup therefore goes while what it refers to still exists, and all of them go
    // before the base fixture tears down.
    void TearDown() override {
        beats.reset();
        owner.reset();
        root.reset();
        EmulatorProteusTest::TearDown();
    }

    void Open() {
        ConnectArpModuleWithoutCache();
        // An ASSERT inside a helper only returns from that helper, so the fatal failure has to be
        // checked again here to stop Open.
        ASSERT_FALSE(HasFatalFailure());
        root = std::make_unique<ModuleRoot>(*proteus);
        owner = std::make_unique<RecordingOwner>(*root, *proteus);
        // The owner is initialised and opened before the beat popup is built on it, as the master
        // arps popup would be.
        owner->Initialise();
        owner->Open(&ownerHolder, "");
        beats = std::make_unique<BeatEditPopup>(*owner, *proteus);
        beats->Initialise();
        beats->Open(&holder, BeatEditPopup::kCaption);
        Settle();
    }

    // Selects the layer on the Proteus object directly, not through the owner, so nothing is
    // recorded. The traffic is cleared so later checks see only the test's own edits.
    void SelectModuleLayer(std::int32_t layer) {
        Parameter select = proteus->FindParameter(LAYER_SELECT);
        select.ChangeValue(layer);
        ASSERT_TRUE(proteus->ParameterEdit(select));
        Settle();
        port->Traffic().Clear();
    }

    // The parameter edits the module received since the last look.
    std::vector<SysExBytes> Edits() {
        // Settles first so every message still in flight is in the traffic before it is read.
        Settle();
        std::vector<SysExBytes> edits;
        for (const SysExBytes& bytes : port->Traffic().Received()) {
            // Only messages whose sixth byte is 0x01 count as edits; the size check keeps a
            // shorter message from being indexed past its end.
            if (bytes.size() > 5 && bytes[5] == 0x01) {
                edits.push_back(bytes);
            }
        }
        // Clearing makes each call report only what arrived since the previous call.
        port->Traffic().Clear();
        return edits;
    }
    // Built with the same builder and device number the module object uses, so the comparisons are
    // byte for byte; the builder's result is dereferenced without a check.
    static SysExBytes Edit(int number, int value) {
        return *BuildParameterEdit(kDevice, number, value);
    }

    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<RecordingOwner> owner;
    std::unique_ptr<BeatEditPopup> beats;
    BeatHolder ownerHolder;
    BeatHolder holder;
};

TEST_F(BeatEditPopupTest, ASettingsEditIsOneStepOfTheOwnersHistoryThatSelectsTheTriggerAndBack) {
    Open();
    // The module stands on layer 2, so an edit of trigger 4 has to select that trigger and then
    // return to 2.
    SelectModuleLayer(2);
    beats->ChooseRow(4);
    EXPECT_EQ(beats->SelectedTrigger(), 4);
    // Row 4 shows as "Part 5": the caption counts parts from one.
    EXPECT_EQ(beats->Control(beat_item::kPart).Caption(), "Part: Part 5");
    const std::int32_t oldKey = proteus->Beats().triggerKey[4];
    ASSERT_TRUE(Edits().empty()) << "choosing a row sends nothing";

    ASSERT_TRUE(beats->Control(beat_item::kKey).Commit(oldKey + 7));
    // The key edit is wrapped in a select of trigger 4 and a select back to layer 2, the layer the
    // module was on before.
    EXPECT_EQ(Edits(),
              std::vector<SysExBytes>({Edit(LAYER_SELECT, 4), Edit(BEAT_TRIGGER_KEY, oldKey + 7),
                                       Edit(LAYER_SELECT, 2)}));
    EXPECT_EQ(proteus->Beats().triggerKey[4], oldKey + 7);
    EXPECT_EQ(proteus->CurrentLayer(), 2);
    // Column 1 of the row shows the new key, formatted the way the module object formats it.
    EXPECT_EQ(beats->Cell(4, 1), proteus->FormatValue(7, oldKey + 7));
    // All three messages form one step of the owner's history, described by the key parameter
    // alone.
    EXPECT_EQ(owner->History().UndoDescription(), "BEAT_TRIGGER_KEY");

    // Undo sends the same wrapping, this time carrying the old key.
    owner->History().Undo();
    EXPECT_EQ(Edits(),
              std::vector<SysExBytes>(
                  {Edit(LAYER_SELECT, 4), Edit(BEAT_TRIGGER_KEY, oldKey), Edit(LAYER_SELECT, 2)}));
    EXPECT_EQ(proteus->Beats().triggerKey[4], oldKey);
    EXPECT_EQ(beats->Cell(4, 1), proteus->FormatValue(7, oldKey));
    // The key tracker follows the undone value as well as the list cell does.
    EXPECT_EQ(beats->Tracker(beat_item::kKey)->Value(), oldKey);
    // The edit was a single step, so one Undo empties the history.
    EXPECT_FALSE(owner->History().CanUndo());
}

TEST_F(BeatEditPopupTest, StartStopHasNoPartSettingsToEditOrShow) {
    Open();
    // Row 20 is the Start/Stop trigger. Its velocity, transpose and group controls are disabled,
    // while its key and latch can still be edited.
    beats->ChooseRow(20);
    for (const int item : {beat_item::kVelocity, beat_item::kTranspose, beat_item::kGroup}) {
        EXPECT_FALSE(beats->Control(item).IsEnabledSelf()) << item;
    }
    EXPECT_TRUE(beats->Control(beat_item::kKey).IsEnabledSelf());
    EXPECT_TRUE(beats->Control(beat_item::kLatch).IsEnabledSelf());
    EXPECT_EQ(beats->Cell(20, 0), "Start/Stop");
    // From column 3 on, Start/Stop's cells are blank. Row 15, an ordinary trigger, fills the same
    // columns.
    for (std::size_t column = 3; column < BeatEditPopup::kColumns; ++column) {
        EXPECT_EQ(beats->Cell(20, column), "") << column;
        EXPECT_NE(beats->Cell(15, column), "") << column;
    }
    // Choosing an ordinary trigger enables the part settings again.
    beats->ChooseRow(3);
    EXPECT_TRUE(beats->Control(beat_item::kVelocity).IsEnabledSelf());
}

TEST_F(BeatEditPopupTest, TheListStandsOnTheModulesCurrentTriggerWithoutSendingIt) {
    struct Case {
        std::int32_t currentLayer;
        int selected;
    };
    Open();
    // Layer 17 selects row 17 and layer 23 selects row 23. Layer -1 has no row and falls back to
    // row 0.
    for (const Case c : {Case{17, 17}, Case{-1, 0}, Case{23, 23}}) {
        SelectModuleLayer(c.currentLayer);
        port->Traffic().Clear();
        // Fill reads the module's current layer to choose its row, but leaves the layer unchanged
        // and sends no edit.
        beats->Fill();
        EXPECT_EQ(beats->SelectedTrigger(), c.selected) << c.currentLayer;
        EXPECT_EQ(proteus->CurrentLayer(), c.currentLayer);
        EXPECT_TRUE(Edits().empty());
    }
}

TEST_F(BeatEditPopupTest, HoldsKeyTurnsNoTriggerButtonOff) {
    Open();
    ControllerPopup controllers(*root, *proteus);
    controllers.Initialise();
    BeatHolder controllerHolder;
    controllers.Open(&controllerHolder, "");
    // The button of trigger 22 in the controller popup, which is turned on here.
    SwitchCtrl& mute = *controllers.Made(controller_item::TriggerItem(22)).toggle;
    mute.Click();
    ASSERT_TRUE(mute.IsOn());

    beats->ChooseRow(23);
    // Trigger 23 has no button, so editing its key turns no button off and keeps the trigger
    // velocity at 127.
    ASSERT_TRUE(beats->Control(beat_item::kKey).Commit(proteus->Beats().triggerKey[23] + 1));
    EXPECT_TRUE(mute.IsOn());
    EXPECT_EQ(controllers.OwnRecordOf(ControllerPopup::kTriggerVelocity).value, 127);
    // Mute's own key does.
    beats->ChooseRow(22);
    // Editing the key of trigger 22 turns that trigger's own button off.
    ASSERT_TRUE(beats->Control(beat_item::kKey).Commit(proteus->Beats().triggerKey[22] + 1));
    EXPECT_FALSE(mute.IsOn());
}

}  // namespace
}  // namespace tonarch
