// The master editor's presenter on the virtual module, under a bare root: the rules that enable
// its controls, what the module's capabilities show and how channels read, the history it shares
// with the arps and beats window and the windows that one owns, and the device id field.
#include <gtest/gtest.h>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ModuleRoot.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "controls/kinds/ValueCtrls.h"
#include "module/EmulatorProteusFixture.h"
#include "services/GlobalConfigurations.h"
#include "services/StringTable.h"
#include "windows/mainpanel/WindowlessPopup.h"
#include "windows/mastereditor/MasterArpsPopup.h"
#include "windows/mastereditor/MasterPopup.h"

namespace tonarch {
namespace {

// Passed as the listener to every Open call in OpenEditor, and it answers true to each
// OnPopupClosing call, whichever window asks.
struct MasterHolder : PopupListener {
    bool OnPopupClosing() override { return true; }
};

// Default for OpenEditor. Each capability case below clears one bit from this value, so every case
// differs from the full set in one capability only.
constexpr std::uint32_t kAllCapabilities = 0x1FF1;

class MasterEditorTest : public EmulatorProteusTest {
protected:
    // master was built from *root and *proteus, so it is reset first and root next. The base
    // fixture, which provides proteus, tears down last, after both are gone.
    void TearDown() override {
        master.reset();
        root.reset();
        EmulatorProteusTest::TearDown();
    }

    // The editor as the main panel makes it at a connection, with its arps and beats window and
    // a stand-in for the beat editor that window owns, then opened.
    void OpenEditor(std::uint32_t capabilities = kAllCapabilities) {
        // Set before the connection and before any editor is built, so everything made below runs
        // under this capability value.
        GetConfigurations().SetNumber(ConfigOption::Capabilities, capabilities);
        ConnectArpModuleWithoutCache();
        // An ASSERT inside a helper returns only from that helper. This check makes OpenEditor
        // stop before building editors on a connection that failed fatally.
        ASSERT_FALSE(HasFatalFailure());
        root = std::make_unique<ModuleRoot>(*proteus);
        master = std::make_unique<MasterPopup>(*root, *proteus);
        master->Initialise();
        // The factory is called with the window's name. It builds the arps presenter, checks that
        // the name matches its title and keeps a borrowed pointer in arps. The returned
        // WindowlessPopup takes ownership, so arps and beatEditor never own what they point to.
        master->InitialiseWindow([this](const std::string& name) {
            auto logic = std::make_unique<MasterArpsPopup>(*master, *proteus);
            EXPECT_EQ(name, logic->Title());
            arps = logic.get();
            arps->InitialiseWindow([this](const std::string& beatName) {
                auto beats = std::make_unique<Popup>(beatName, false, arps);
                beatEditor = beats.get();
                return std::make_unique<WindowlessPopup>(std::move(beats));
            });
            return std::make_unique<WindowlessPopup>(std::move(logic));
        });
        // Each window is refreshed before it is opened, and Settle lets the queued module traffic
        // finish. The arps window is opened too, so that tests can read arps->Controls().
        master->Refresh();
        master->Open(&holder, "");
        Settle();
        arps->Refresh();
        arps->Open(&holder, "");
        Settle();
    }

    // An edit as a control of the window makes it.
    void Edit(ControlListener& window, std::int32_t number, std::int32_t value) {
        // The shared parameter record takes the new value first, and is then handed to the window
        // as a control's edit would hand it. A refused edit stops only this helper, and Settle
        // waits for the module's side.
        Parameter& record = proteus->FindParameter(number);
        record.ChangeValue(value);
        ASSERT_TRUE(window.ParameterEdit(record));
        Settle();
    }
    // IsEnabledSelf reports the control's own enabled state, which is what the enabling rules set.
    bool Enabled(int item) { return master->Controls().Control(item)->IsEnabledSelf(); }
    // Reads the global setting straight from the first virtual module's current setup, not through
    // the editor, so tests see what the module really holds.
    int Module(std::int32_t number) {
        return port->WithModule(0, [number](emulator::VirtualModule& module) {
            return module.Model().CurrentSetup().Global(number);
        });
    }

    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<MasterPopup> master;
    MasterArpsPopup* arps = nullptr;
    Popup* beatEditor = nullptr;
    MasterHolder holder;
};

// One rule: after editing parameter number to value, the control at item is expected to be enabled
// or disabled.
struct MasterRuleCase {
    std::int32_t number;
    std::int32_t value;
    int item;
    bool enabled;
};

class MasterEnablingTest : public MasterEditorTest,
                           public ::testing::WithParamInterface<MasterRuleCase> {};

// The editor is opened under all capabilities, and the rule is checked only after an edit made
// through master itself.
TEST_P(MasterEnablingTest, AControlFollowsTheSettingItDependsOnAtTheNextEdit) {
    const MasterRuleCase& rule = GetParam();
    OpenEditor();
    Edit(*master, rule.number, rule.value);
    EXPECT_EQ(Enabled(rule.item), rule.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MasterEnablingTest,
    ::testing::Values(
        // The tempo's controls only while the clock is not "Midi".
        MasterRuleCase{MASTER_CLOCK_TEMPO, 0, master_item::kTempoChannel, false},
        MasterRuleCase{MASTER_CLOCK_TEMPO, 0, master_item::kTempoUp, false},
        MasterRuleCase{MASTER_CLOCK_TEMPO, 0, master_item::kTempoDown, false},
        MasterRuleCase{MASTER_CLOCK_TEMPO, 120, master_item::kTempoChannel, true},
        MasterRuleCase{MASTER_CLOCK_TEMPO, 120, master_item::kTempoDown, true},
        // Quick Edit only without Deep Edit.
        MasterRuleCase{DEEP_EDIT, 1, master_item::kQuickEdit, false},
        MasterRuleCase{DEEP_EDIT, 0, master_item::kQuickEdit, true},
        // The effects' channel only in multi mode.
        MasterRuleCase{MASTER_MIDI_MODE, 2, master_item::kFxControlChannel, true},
        MasterRuleCase{MASTER_MIDI_MODE, 0, master_item::kFxControlChannel, false}));

// The two flags are the expected results for one capability value: the four controller items
// enabled, and the arps and beats switches shown.
struct MasterCapabilityCase {
    std::uint32_t capabilities;
    bool sixteenControllers;
    bool arpsAndBeats;
};

class MasterCapabilityTest : public MasterEditorTest,
                             public ::testing::WithParamInterface<MasterCapabilityCase> {};

TEST_P(MasterCapabilityTest, TheModulesCapabilitiesDecideWhatCanBeUsedAndShown) {
    const MasterCapabilityCase& module = GetParam();
    OpenEditor(module.capabilities);
    // The four items starting at kFirstCtrlM (kFirstCtrlM to kFirstCtrlM+3) all follow the same
    // flag.
    for (int item = master_item::kFirstCtrlM; item < master_item::kFirstCtrlM + 4; ++item) {
        EXPECT_EQ(Enabled(item), module.sixteenControllers) << "item " << item;
    }
    // The arps switch on the master window and the beat editor switch on the arps window are
    // expected to appear or vanish together.
    EXPECT_EQ(master->Controls().IsShown(master_item::kArpsSwitch), module.arpsAndBeats);
    EXPECT_EQ(arps->Controls().IsShown(master_item::kBeatEditorSwitch), module.arpsAndBeats);
}

// Clearing 0x0020 expects the controller items disabled with the arps switches still shown.
// Clearing 0x0080 expects the reverse.
INSTANTIATE_TEST_SUITE_P(
    Modules, MasterCapabilityTest,
    ::testing::Values(MasterCapabilityCase{kAllCapabilities, true, true},
                      MasterCapabilityCase{kAllCapabilities & ~0x0020u, false, true},
                      MasterCapabilityCase{kAllCapabilities & ~0x0080u, true, false}));

TEST_F(MasterEditorTest, ChannelsReadAsTheModuleNamesThem) {
    OpenEditor();
    // ValueText turns a raw channel number into the module's name for it. Here 16 reads "1B", 31
    // reads "16B", and -1 on the effects channel reads "Master".
    const ControlBase& tempoChannel = *master->Controls().Control(master_item::kTempoChannel);
    EXPECT_EQ(tempoChannel.ValueText(31), "16B");
    EXPECT_EQ(master->Controls().Control(master_item::kFxControlChannel)->ValueText(-1), "Master");
    EXPECT_EQ(arps->Controls().Control(master_item::kBeatChannel)->ValueText(16), "1B");
}

// Each tempo controller's tooltip says what its own controller does.
TEST_F(MasterEditorTest, TheTempoControllersTooltipsSayWhichWayTheyGo) {
    OpenEditor();
    // Resolves the control's TooltipId through the string table, so the check compares the text
    // the user sees.
    const auto tooltip = [this](int item) {
        return StringText(master->Controls().Control(item)->TooltipId());
    };
    EXPECT_EQ(tooltip(master_item::kTempoUp), "The controller number to increase the tempo");
    EXPECT_EQ(tooltip(master_item::kTempoDown), "The controller number to reduce the tempo");
}

TEST_F(MasterEditorTest, TheArpsWindowsEditsLandInTheMasterHistory) {
    OpenEditor();
    // Picking 91 when the module holds 90, and 90 otherwise, guarantees the edit really changes
    // the value.
    const int before = Module(MASTER_ARP_VEL);
    Edit(*arps, MASTER_ARP_VEL, before == 90 ? 91 : 90);
    EXPECT_NE(Module(MASTER_ARP_VEL), before);
    // The edit went through the arps window, yet the master window's undo button names it.
    // Clicking that button puts the module value back, and the redo caption then names the same
    // parameter.
    const ControlBase& undo = *master->Controls().Control(master_item::kUndo);
    EXPECT_EQ(undo.Caption(), "Undo MASTER_ARP_VEL");
    ASSERT_TRUE(undo.IsEnabledSelf());
    master->Controls().Made(master_item::kUndo).button->Click();
    Settle();
    EXPECT_EQ(Module(MASTER_ARP_VEL), before);
    EXPECT_EQ(master->Controls().Control(master_item::kRedo)->Caption(), "Redo MASTER_ARP_VEL");
}

// The beat editor reaches the history the same way, through the arps window: a group of its
// edits is one step, named by its label.
TEST_F(MasterEditorTest, AGroupFromAWindowTheArpsWindowOwnsIsOneStep) {
    // The beat editor is reached only through the arps window's factory, so a null pointer means
    // that factory never ran.
    OpenEditor();
    ASSERT_NE(beatEditor, nullptr);
    const int offset = Module(BEATS_TRIGGER_OFFSET);
    const int beatChannel = Module(BEATS_CHANNEL);
    // START_UNDO and END_UNDO are parameters of the beat editor itself. Both carry the same label
    // text, and every edit made between them is expected to form a single history step.
    Parameter* start = beatEditor->GetParameter(START_UNDO);
    Parameter* end = beatEditor->GetParameter(END_UNDO);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    start->ChangeText("Beat Pattern");
    ASSERT_TRUE(beatEditor->ParameterEdit(*start));
    // Each ternary picks a value different from the one the module holds, so both edits are real
    // changes.
    Edit(*beatEditor, BEATS_TRIGGER_OFFSET, offset == 3 ? 4 : 3);
    Edit(*beatEditor, BEATS_CHANNEL, beatChannel == 9 ? 10 : 9);
    end->ChangeText("Beat Pattern");
    ASSERT_TRUE(beatEditor->ParameterEdit(*end));
    EXPECT_EQ(master->Controls().Control(master_item::kUndo)->Caption(), "Undo Beat Pattern");
    // A single Undo restores both values, and CanUndo is false afterwards, so the group was
    // recorded as exactly one step and nothing else was.
    master->History().Undo();
    Settle();
    EXPECT_EQ(Module(BEATS_TRIGGER_OFFSET), offset);
    EXPECT_EQ(Module(BEATS_CHANNEL), beatChannel);
    EXPECT_FALSE(master->History().CanUndo());
}

TEST_F(MasterEditorTest, CtrlZAndCtrlYWorkOnTheHistory) {
    OpenEditor();
    // A value different from before is set first, so that undo and redo each have a visible effect
    // on the module.
    const int before = Module(MASTER_TUNE);
    Edit(*master, MASTER_TUNE, before == 10 ? 11 : 10);
    // Command 57643 undoes and 57644 redoes, each checked by the module's value. A number outside
    // these two returns false.
    EXPECT_TRUE(master->OnCommand(57643));
    Settle();
    EXPECT_EQ(Module(MASTER_TUNE), before);
    EXPECT_TRUE(master->OnCommand(57644));
    Settle();
    EXPECT_NE(Module(MASTER_TUNE), before);
    EXPECT_FALSE(master->OnCommand(57600));
}

TEST_F(MasterEditorTest, ADeviceIdNoModuleAnswersToIsRefusedWithNothingSent) {
    OpenEditor();
    // The device id edit field, committed as the user would commit typed text.
    EditCtrl& field = *master->Controls().Made(master_item::kDeviceId).field;
    // Two values out of range, one negative and one non-numeric. Each must be refused by
    // CommitText with one message box, nothing sent to the module, the field back at "16" and the
    // editor's device id unchanged.
    for (const char* typed : {"200", "127", "-1", "abc"}) {
        SCOPED_TRACE(typed);
        // The answer is queued before the box is shown. Traffic is cleared so that only what this
        // commit sends is checked.
        messages.Answer(kButtonOk);
        const std::size_t boxes = messages.Shown().size();
        port->Traffic().Clear();
        EXPECT_FALSE(field.CommitText(typed));
        Settle();
        EXPECT_TRUE(port->Traffic().Received().empty());
        ASSERT_EQ(messages.Shown().size(), boxes + 1);
        EXPECT_EQ(messages.Shown().back().text,
                  "A device id is a number from 0 to 126: the module keeps 16.");
        EXPECT_EQ(field.Text(), "16");
        EXPECT_EQ(proteus->DeviceId(), kDevice);
    }
    // A refused device id leaves no history step behind.
    EXPECT_FALSE(master->History().CanUndo());
}

TEST_F(MasterEditorTest, ANewDeviceIdIsAdoptedOnlyWhenTheUserAgrees) {
    OpenEditor();
    EditCtrl& field = *master->Controls().Made(master_item::kDeviceId).field;
    // Answering No refuses the new id: CommitText returns false, nothing reaches the module and
    // the field goes back to "16".
    messages.Answer(kButtonNo);
    port->Traffic().Clear();
    EXPECT_FALSE(field.CommitText("5"));
    Settle();
    EXPECT_TRUE(port->Traffic().Received().empty());
    EXPECT_EQ(proteus->DeviceId(), kDevice);
    EXPECT_EQ(field.Text(), "16");

    // Answering Yes adopts 5 on both sides: the editor's id and the virtual module's own id.
    messages.Answer(kButtonYes);
    EXPECT_TRUE(field.CommitText("5"));
    Settle();
    EXPECT_EQ(proteus->DeviceId(), 5);
    // The module answers at its new id, and the editor finds it there.
    EXPECT_EQ(port->WithModule(
                  0, [](emulator::VirtualModule& module) { return module.Model().DeviceId(); }),
              5);
    // A request at the new id succeeds, and the field now reads "5".
    std::int32_t tune = 0;
    EXPECT_TRUE(proteus->LowLevelParameterRequest(MASTER_TUNE, tune));
    EXPECT_EQ(field.Text(), "5");
    // Only there: asked at its old id, it is silent.
    ASSERT_TRUE(proteus->SetDeviceId(kDevice));
    port->Traffic().Clear();
    EXPECT_FALSE(proteus->LowLevelParameterRequest(MASTER_TUNE, tune));
    EXPECT_FALSE(port->Traffic().Received().empty());
    EXPECT_TRUE(port->Traffic().Sent().empty());
}

TEST_F(MasterEditorTest, HidingTheEditorClosesTheWindowsItOpened) {
    OpenEditor();
    // The arps window is opened with no requester first. Clicking the switch then makes the switch
    // its requester, and the same is done for the beat editor through the arps window's switch.
    PopupSwitchCtrl& arpsSwitch = *master->Controls().Made(master_item::kArpsSwitch).popupSwitch;
    arps->Open(nullptr, {});
    arpsSwitch.Click();
    ASSERT_EQ(arps->Requester(), &arpsSwitch);
    PopupSwitchCtrl& beatSwitch =
        *arps->Controls().Made(master_item::kBeatEditorSwitch).popupSwitch;
    beatSwitch.Click();
    ASSERT_EQ(beatEditor->Requester(), &beatSwitch);
    // Closing master is expected to clear the requester of both windows it led to, not only the
    // one it owns directly.
    master->Close();
    EXPECT_EQ(arps->Requester(), nullptr);
    EXPECT_EQ(beatEditor->Requester(), nullptr);
}

}  // namespace
}  // namespace tonarch
