// The preset editor's presenter on the virtual module, under a bare root: its own records and
// the pairing of its table, what a connection's refresh shows by the module's capabilities, the
// buttons over the history and the mutes, the question before the channel changes, randomise,
// the description, Ctrl+Z and Ctrl+Y, and what hiding closes.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ModuleRoot.h"
#include "controls/dialogs/DialogAccelerators.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "emulator/FaultPlan.h"
#include "emulator/model/GeneratedContent.h"
#include "module/EmulatorProteusFixture.h"
#include "module/transfers/DumpTransfers.h"
#include "protocol/ProteusRequests.h"
#include "services/GlobalConfigurations.h"
#include "windows/mainpanel/WindowlessPopup.h"
#include "windows/preseteditor/EditPopup.h"

namespace tonarch {
namespace {

// Its OnPopupClosing always returns true, so the editor may close whenever it asks. Open(&holder,
// "") shows the editor and Open(nullptr, {}) hides it, as the hiding tests below do.
struct EditorHolder : PopupListener {
    bool OnPopupClosing() override { return true; }
};

// Answers the description dialog without a window. It keeps the text it was handed in shown, hands
// back answer in its place and reports the edit as accepted.
class ScriptedTooltipEditor : public TooltipEditor {
public:
    bool Edit(std::string& text) override {
        shown = text;
        text = answer;
        return true;
    }
    std::string shown;
    std::string answer;
};

// The ROM the tests pick presets from, passed with the preset number both to GeneratedPreset and
// to MULTIMODE_PRESET.
constexpr std::int32_t kCoreRom = 3;
// The capability cases below each clear one bit of this mask: 0x0080, 0x0020, 0x1000 or 0x0400.
constexpr std::uint32_t kEveryCapability = 0x1FF1;

// The first preset of the core ROM whose third layer plays an instrument.
std::int32_t ThreeLayerPreset() {
    const emulator::ModuleProfile profile = emulator::ArpModuleProfile();
    // The search has no upper bound. It counts up from preset 0 until the generated preset's layer
    // index 2 has a nonzero LAYER_INSTRUMENT.
    for (int number = 0;; ++number) {
        if (emulator::GeneratedPreset(profile, kCoreRom, number).Get(LAYER_INSTRUMENT, 2) != 0) {
            return number;
        }
    }
}

class PresetEditorTest : public EmulatorProteusTest {
protected:
    void TearDown() override {
        // The hook is cleared first because a test points it at a ScriptedTooltipEditor on its own
        // stack. The editor is reset before the root it was made on, and both before the base
        // fixture tears the module down.
        SetTooltipEditor(nullptr);
        editor.reset();
        root.reset();
        EmulatorProteusTest::TearDown();
    }

    // The editor as the main panel makes it at a connection, then opened.
    void OpenEditor(std::optional<std::uint32_t> capabilities = std::nullopt) {
        // The capabilities go into the global configuration before the connection, so the
        // connection and the editor's first Refresh both see them.
        if (capabilities.has_value()) {
            GetConfigurations().SetNumber(ConfigOption::Capabilities, *capabilities);
        }
        ConnectArpModuleWithoutCache();
        // An ASSERT inside the helper only returns from the helper, so the fatal failure is
        // checked again here to stop the setup.
        ASSERT_FALSE(HasFatalFailure());
        root = std::make_unique<ModuleRoot>(*proteus);
        Parameter select = proteus->FindParameter(PRESET_SELECT);
        select.ChangeValue(-1);
        ASSERT_TRUE(proteus->ParameterEdit(select));
        // The editor is made only after the module is connected and the preset selection has gone
        // through ParameterEdit.
        editor = std::make_unique<EditPopup>(*root, *proteus);
        editor->Initialise();
        // Owned popups such as "Splits" are plain windowless Popups with the editor as their
        // owner, so their switches open and close them without a window.
        editor->InitialiseWindow([this](const std::string& name) {
            return std::make_unique<WindowlessPopup>(
                std::make_unique<Popup>(name, false, editor.get()));
        });
        // Each proposed preset number is recorded, and the answer is destination. destination
        // stays empty unless a test sets it, as the save tests do with 9.
        editor->SetChooseSavePreset([this](std::int32_t proposed) {
            proposals.push_back(proposed);
            return destination;
        });
        // Refresh reads the module's state into the controls, Open shows the editor through
        // holder, and Settle lets the virtual module answer what that sent.
        editor->Refresh();
        editor->Open(&holder, "");
        Settle();
    }

    // A preset of the core ROM on the channel, as the preset selector picks it.
    void SelectPreset(std::int32_t number) {
        Parameter preset = proteus->FindParameter(MULTIMODE_PRESET);
        // Sets the number and the ROM together. The edit goes through the root, as the panel's
        // selector sends it, not through the editor.
        preset.ChangeValue(number, kCoreRom);
        ASSERT_TRUE(root->ParameterEdit(preset));
        Settle();
    }

    void SelectLayer(int layer) {
        // Commits a layer index on the editor's layer control; the cases below also use -1.
        ASSERT_TRUE(editor->Control(edit_item::kLayer)->Commit(layer));
        Settle();
    }

    // Made(item) returns the made control with the member for its kind set: tracker, button,
    // toggle or popupSwitch.
    TrackerCtrl& Frequency() { return *editor->Made(edit_item::kFrequency).tracker; }
    ControlBase& Item(int item) { return *editor->Control(item); }
    ButtonCtrl& Button(int item) { return *editor->Made(item).button; }
    // Each layer's mute is the item kFirstMute + layer; its own record is 9120 + layer, as the
    // mute tests check with 9121 and 9122.
    SwitchCtrl& Mute(int layer) { return *editor->Made(edit_item::kFirstMute + layer).toggle; }

    int Module(int number, int layer = 0) {
        // Reads the virtual module's edit buffer directly, so the checks see what the module holds
        // rather than the program's copy.
        return port->WithModule(0, [number, layer](emulator::VirtualModule& module) {
            return module.Model().EditBuffer().Get(number, layer);
        });
    }
    // Where the first message the module received that starts with prefix is, or -1.
    int Position(const SysExBytes& prefix, int from = 0) {
        // Scans in arrival order from index from. The returned index lets a test check that one
        // message came before another.
        const auto received = port->Traffic().Received();
        for (int i = from; i < static_cast<int>(received.size()); ++i) {
            const SysExBytes& bytes = received[static_cast<std::size_t>(i)];
            if (bytes.size() >= prefix.size() &&
                std::equal(prefix.begin(), prefix.end(), bytes.begin())) {
                return i;
            }
        }
        return -1;
    }
    static SysExBytes Edit(int number, int value) {
        // The exact bytes the program sends for this parameter edit, used as a prefix for
        // Position.
        return *BuildParameterEdit(kDevice, number, value);
    }

    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<EditPopup> editor;
    EditorHolder holder;
    std::optional<std::int32_t> destination;
    std::vector<std::int32_t> proposals;
};

TEST_F(PresetEditorTest, OwnRecordsComeInOrderAndMultiItemRowsPairUp) {
    OpenEditor();
    std::vector<std::int32_t> numbers;
    // Only records 9120 to 9123 start at 1; the other six start at 0.
    for (const Parameter* record : editor->OwnRecords()) {
        numbers.push_back(record->number);
        EXPECT_EQ(record->value, record->number < 9124 && record->number >= 9120 ? 1 : 0);
    }
    // The order is fixed, not sorted: 9004 comes between 9011 and 9012.
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{9120, 9121, 9122, 9123, 9009, 9010, 9011, 9004,
                                                  9012, 9013}));

    struct Pairing {
        int item;
        std::int32_t first;
        std::int32_t last;
        std::size_t bound;
    };
    // Each row gives the item, its first and last bound record and how many records it binds.
    // Envelope 1041 binds 12 records. Name item 1098 binds the first three characters, and 1097
    // binds twelve, from PRESET_NAME_CHAR_4 to PRESET_NAME_CHAR_0 + 15.
    for (const Pairing& c : {
             Pairing{1089, PRESET_CTRL_K, PRESET_CTRL_K, 1},
             Pairing{1091, PRESET_CTRL_I, PRESET_CTRL_I, 1},
             Pairing{1072, PRESET_FX_A_MIX_SUB2, PRESET_FX_A_MIX_SUB2, 1},
             Pairing{1071, PRESET_FX_A_MIX_SUB3, PRESET_FX_A_MIX_SUB3, 1},
             Pairing{1075, PRESET_FX_B_MIX_SUB4, PRESET_FX_B_MIX_SUB4, 1},
             Pairing{1076, PRESET_FX_B_MIX_SUB2, PRESET_FX_B_MIX_SUB2, 1},
             Pairing{1041, LAYER_VENV_ATK1_RATE, LAYER_VENV_RLS2_LVL, 12},
             Pairing{1040, 1807, 1818, 12},
             Pairing{1039, 1820, 1831, 12},
             Pairing{1098, PRESET_NAME_CHAR_0, PRESET_NAME_CHAR_0 + 2, 3},
             Pairing{1097, PRESET_NAME_CHAR_4, PRESET_NAME_CHAR_0 + 15, 12},
             Pairing{1205, 9122, 9122, 1},
         }) {
        SCOPED_TRACE(c.item);
        const ControlBase& control = Item(c.item);
        // Asserted rather than expected, so that GetBound(c.bound - 1) is never reached with the
        // wrong count.
        ASSERT_EQ(control.BoundCount(), c.bound);
        EXPECT_EQ(control.GetBound(0)->number, c.first);
        EXPECT_EQ(control.GetBound(c.bound - 1)->number, c.last);
    }
    // An envelope's second record is attack 2's rate, its seventh attack 1's level.
    EXPECT_EQ(Item(1041).GetBound(1)->number, 1800);
    // Bound records are not in number order: index 1 is 1800 and index 6 is 1795.
    EXPECT_EQ(Item(1041).GetBound(6)->number, 1795);
}

// One row per capability mask, with what the editor must then show or enable.
struct CapabilityCase {
    const char* name;
    std::uint32_t capabilities;
    bool arpShown;
    bool ctrlMUsable;
    bool mutesShown;
    bool tuningDumps;
};

class PresetEditorCapabilityTest : public PresetEditorTest,
                                   public ::testing::WithParamInterface<CapabilityCase> {};

TEST_P(PresetEditorCapabilityTest, RefreshAndUndoStateFollowTheModule) {
    const CapabilityCase& c = GetParam();
    OpenEditor(c.capabilities);
    EXPECT_EQ(editor->IsShown(edit_item::kPresetArp), c.arpShown);
    // Items 1093 to 1096 follow the 0x0020 bit, while 1092 stays enabled in every case.
    for (int item = 1093; item <= 1096; ++item) {
        EXPECT_EQ(Item(item).IsEnabledSelf(), c.ctrlMUsable) << item;
    }
    EXPECT_TRUE(Item(1092).IsEnabledSelf());
    for (int item = 1203; item <= 1207; ++item) {
        EXPECT_EQ(editor->IsShown(item), c.mutesShown) << item;
    }
    // "Edit Tuning" only over a user tuning, and only on a module with tuning dumps.
    Parameter& tuning = proteus->FindParameter(PRESET_KBD_TUNE);
    // The value is written to the module's record without being sent, so UpdateUndoState alone has
    // to re-derive the button. Only 12, and only with the 0x0400 bit, enables it.
    for (const std::int32_t value : {11, 12}) {
        tuning.value = value;
        editor->UpdateUndoState();
        EXPECT_EQ(Item(edit_item::kEditTuning).IsEnabledSelf(), c.tuningDumps && value == 12)
            << value;
    }
}

// The lambda turns each row's name into the test name, for example
// Capabilities/PresetEditorCapabilityTest.RefreshAndUndoStateFollowTheModule/NoArps.
INSTANTIATE_TEST_SUITE_P(
    Capabilities, PresetEditorCapabilityTest,
    ::testing::Values(
        CapabilityCase{"Every", kEveryCapability, true, true, true, true},
        CapabilityCase{"NoArps", kEveryCapability & ~0x0080u, false, true, true, true},
        CapabilityCase{"No16Controllers", kEveryCapability & ~0x0020u, true, false, true, true},
        CapabilityCase{"NoSections", kEveryCapability & ~0x1000u, true, true, false, true},
        CapabilityCase{"NoTuningDumps", kEveryCapability & ~0x0400u, true, true, true, false}),
    [](const ::testing::TestParamInfo<CapabilityCase>& row) { return row.param.name; });

TEST_F(PresetEditorTest, InstrumentFollowsTheMuteOfTheSelectedLayer) {
    OpenEditor();
    SelectPreset(ThreeLayerPreset());
    const int instrument = Module(LAYER_INSTRUMENT, 1);
    ASSERT_NE(instrument, 0);
    // A mute sets the module's instrument on that layer to 0, sets record 9121 to 0, and keeps the
    // old instrument in the dumps' mute memory for the unmute.
    Mute(1).Click();
    Settle();
    ASSERT_EQ(Module(LAYER_INSTRUMENT, 1), 0);
    EXPECT_EQ(editor->OwnRecordOf(9121).value, 0);
    EXPECT_EQ(proteus->Dumps().MutedInstrument(1), instrument);

    struct Case {
        int layer;
        bool enabled;
    };
    // Only the muted layer 1 disables the instrument selector; layers 0 and 2 and layer -1 leave
    // it enabled.
    for (const Case& c : {Case{1, false}, Case{0, true}, Case{2, true}, Case{-1, true}}) {
        SCOPED_TRACE(c.layer);
        SelectLayer(c.layer);
        EXPECT_EQ(Item(edit_item::kInstrument).IsEnabledSelf(), c.enabled);
        if (c.layer == 1) {
            // The layer plays nothing, and the selector shows what it played.
            EXPECT_EQ(Item(edit_item::kInstrument).Own()->value, instrument);
        }
    }
    // A second press brings the instrument back.
    Mute(1).Click();
    Settle();
    EXPECT_EQ(Module(LAYER_INSTRUMENT, 1), instrument);
    EXPECT_EQ(editor->OwnRecordOf(9121).value, 1);
    // Mutes are no change to save.
    EXPECT_FALSE(Item(edit_item::kApply).IsEnabledSelf());
}

TEST_F(PresetEditorTest, AMuteTheModuleRefusesLeavesTheButtonSounding) {
    OpenEditor();
    SelectPreset(ThreeLayerPreset());
    // With preset dump requests failing, the click must leave every trace of a mute undone: the
    // button on, record 9122 at 1, no mute remembered, and the instrument still playing.
    port->WithFaults([](emulator::FaultPlan& faults) {
        faults.FailRequests({.command = ProteusCommand::kPresetDumpRequest, .count = 3});
    });
    Mute(2).Click();
    Settle();
    EXPECT_TRUE(Mute(2).IsOn());
    EXPECT_EQ(editor->OwnRecordOf(9122).value, 1);
    EXPECT_FALSE(proteus->Dumps().AnyLayerMuted());
    EXPECT_NE(Module(LAYER_INSTRUMENT, 2), 0);
}

TEST_F(PresetEditorTest, TheHistoryButtonsNameTheNextStep) {
    OpenEditor();
    EXPECT_EQ(Item(edit_item::kUndo).Caption(), "Undo");
    EXPECT_FALSE(Item(edit_item::kUndo).IsEnabledSelf());
    EXPECT_FALSE(Item(edit_item::kApply).IsEnabledSelf());
    const std::int32_t before = Module(LAYER_FILT_FREQ);
    // The ternary guarantees the committed value differs from the module's, so the edit is always
    // a real change.
    ASSERT_TRUE(Frequency().Commit(before == 100 ? 120 : 100));
    Settle();
    EXPECT_EQ(Item(edit_item::kUndo).Caption(), "Undo LAYER_FILT_FREQ");
    EXPECT_TRUE(Item(edit_item::kUndo).IsEnabledSelf());
    EXPECT_TRUE(Item(edit_item::kApply).IsEnabledSelf());
    EXPECT_EQ(Item(edit_item::kRedo).Caption(), "Redo");

    // After the undo, the Undo caption loses the parameter's name, Redo gains it, and Apply goes
    // off as the history returns to its start.
    Button(edit_item::kUndo).Click();
    Settle();
    EXPECT_EQ(Module(LAYER_FILT_FREQ), before);
    EXPECT_EQ(Item(edit_item::kUndo).Caption(), "Undo");
    EXPECT_FALSE(Item(edit_item::kUndo).IsEnabledSelf());
    EXPECT_EQ(Item(edit_item::kRedo).Caption(), "Redo LAYER_FILT_FREQ");
    EXPECT_FALSE(Item(edit_item::kApply).IsEnabledSelf());
    // The editor's edits are its own: the main panel's history holds none of them.
    EXPECT_TRUE(root->History().UndoEntries().empty());
}

TEST_F(PresetEditorTest, CtrlZAndCtrlYWorkOnTheEditorsOwnHistory) {
    OpenEditor();
    const std::int32_t before = Module(LAYER_FILT_FREQ);
    const std::int32_t after = before == 100 ? 120 : 100;
    ASSERT_TRUE(Frequency().Commit(after));
    // OnCommand returns true for the undo and redo commands it handles. It returns false for help,
    // which is left to others.
    EXPECT_TRUE(editor->OnCommand(kUndoCommand));
    Settle();
    EXPECT_EQ(Module(LAYER_FILT_FREQ), before);
    EXPECT_EQ(Frequency().Value(), before);
    EXPECT_FALSE(Item(edit_item::kApply).IsEnabledSelf());
    EXPECT_TRUE(editor->OnCommand(kRedoCommand));
    Settle();
    EXPECT_EQ(Module(LAYER_FILT_FREQ), after);
    EXPECT_TRUE(Item(edit_item::kApply).IsEnabledSelf());
    EXPECT_FALSE(editor->OnCommand(kHelpCommand));
}

TEST_F(PresetEditorTest, TakeBackLastEditKeepsNothingForRedo) {
    OpenEditor();
    const std::int32_t before = Module(LAYER_FILT_FREQ);
    ASSERT_TRUE(Frequency().Commit(before == 100 ? 120 : 100));
    // Unlike Undo, this leaves nothing to redo: both CanUndo and CanRedo are false afterwards.
    editor->TakeBackLastEdit();
    Settle();
    EXPECT_EQ(Module(LAYER_FILT_FREQ), before);
    EXPECT_FALSE(editor->History().CanUndo());
    EXPECT_FALSE(editor->History().CanRedo());
}

struct QuestionCase {
    const char* name;
    int answer;
    bool channelChanges;
    bool historyKept;
    bool saved;
};

class PresetEditorQuestionTest : public PresetEditorTest,
                                 public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(PresetEditorQuestionTest, AChannelChangeAfterAnEditAsksToSave) {
    const QuestionCase& c = GetParam();
    OpenEditor();
    destination = 9;
    ASSERT_TRUE(Frequency().Commit(Module(LAYER_FILT_FREQ) == 100 ? 120 : 100));
    const std::int32_t channel = proteus->FindParameter(MULTIMODE_BASIC_CHANNEL).value;
    // Traffic is cleared so that Position finds only what the channel change and any save sent.
    port->Traffic().Clear();
    messages.Answer(c.answer);
    // A Yes to the save question is followed by the overwrite question, so a second Yes is queued.
    if (c.saved) {
        messages.Answer(kButtonYes);  // overwrite the user preset
    }
    Parameter change = proteus->FindParameter(MULTIMODE_BASIC_CHANNEL);
    change.ChangeValue(channel + 2);
    // ParameterEdit returns false when the question is cancelled, and the channel stays as it was.
    EXPECT_EQ(root->ParameterEdit(change), c.channelChanges);
    Settle();
    ASSERT_FALSE(messages.Shown().empty());
    EXPECT_EQ(messages.Shown().front().text,
              "Do you want to save the current settings to the module?");
    EXPECT_FALSE(messages.Unexpected());

    const int sent = Position(Edit(MULTIMODE_BASIC_CHANNEL, channel + 2));
    EXPECT_EQ(sent >= 0, c.channelChanges);
    EXPECT_EQ(Position(Edit(MULTIMODE_CHANNEL_SELECT, channel + 2)) >= 0, c.channelChanges);
    EXPECT_EQ(editor->History().CanUndo(), c.historyKept);
    EXPECT_EQ(Item(edit_item::kUndo).IsEnabledSelf(), c.historyKept);
    // The preset dump must come before the channel edit, and the proposal must be the channel's
    // current preset.
    const int save = Position({0xF0, 0x18, 0x0F, kDevice, 0x55, ProteusCommand::kPresetDump});
    EXPECT_EQ(save >= 0, c.saved);
    if (c.saved) {
        EXPECT_LT(save, sent);
        EXPECT_EQ(proposals,
                  (std::vector<std::int32_t>{proteus->FindParameter(MULTIMODE_PRESET).value}));
    }
}

// Cancel keeps both the channel and the history. No and Yes both change the channel and drop the
// history, and only Yes saves.
INSTANTIATE_TEST_SUITE_P(
    Answers, PresetEditorQuestionTest,
    ::testing::Values(QuestionCase{"Cancel", kButtonCancel, false, true, false},
                      QuestionCase{"No", kButtonNo, true, false, false},
                      QuestionCase{"Yes", kButtonYes, true, false, true}),
    [](const ::testing::TestParamInfo<QuestionCase>& row) { return row.param.name; });

TEST_F(PresetEditorTest, RandomiseIsABarrierOnlyWhenTheModuleTookIt) {
    OpenEditor();
    const std::int32_t before = Module(LAYER_FILT_FREQ);
    ASSERT_TRUE(Frequency().Commit(before == 100 ? 120 : 100));
    // A refused randomise records nothing: the edit before it can still be undone.
    port->WithFaults([](emulator::FaultPlan& faults) {
        faults.FailRequests({.command = ProteusCommand::kRandomise, .count = 3});
    });
    // After the refused randomise, the one earlier edit is still the only undo entry.
    Button(edit_item::kRandomise).Click();
    Settle();
    EXPECT_TRUE(Item(edit_item::kUndo).IsEnabledSelf());
    EXPECT_EQ(editor->History().UndoEntries().size(), 1u);
    port->WithFaults([](emulator::FaultPlan& faults) { faults.Clear(); });

    // An accepted randomise clears the history, so Undo goes off.
    Button(edit_item::kRandomise).Click();
    Settle();
    EXPECT_FALSE(Item(edit_item::kUndo).IsEnabledSelf());
    const std::int32_t randomised = Module(LAYER_FILT_FREQ);
    // An edit after the randomise can be undone back to the randomised values but no further.
    // Apply stays enabled, so the randomise itself still counts as a change to save.
    ASSERT_TRUE(Frequency().Commit(randomised == 90 ? 95 : 90));
    EXPECT_TRUE(Item(edit_item::kUndo).IsEnabledSelf());
    Button(edit_item::kUndo).Click();
    Settle();
    EXPECT_EQ(Module(LAYER_FILT_FREQ), randomised);
    EXPECT_FALSE(Item(edit_item::kUndo).IsEnabledSelf());
    EXPECT_TRUE(Item(edit_item::kApply).IsEnabledSelf());
}

TEST_F(PresetEditorTest, AnEditedDescriptionIsAChangeKeptWithLfLineEnds) {
    OpenEditor();
    ScriptedTooltipEditor tips;
    SetTooltipEditor(&tips);
    tips.answer = "Warm pad\r\nslow attack";
    // The CR LF in the answer is kept as LF, and the edit becomes one undo step named after
    // EDIT_TOOLTIP.
    Button(edit_item::kEditTooltip).Click();
    EXPECT_EQ(editor->OwnRecordOf(EDIT_TOOLTIP).text, "Warm pad\nslow attack");
    EXPECT_TRUE(Item(edit_item::kApply).IsEnabledSelf());
    EXPECT_EQ(Item(edit_item::kUndo).Caption(), "Undo EDIT_TOOLTIP");

    // The same text handed back with CR LF again is no second change.
    Button(edit_item::kEditTooltip).Click();
    // The dialog is handed the stored text with LF. The answer, still with CR LF, matches it once
    // normalised, so no second entry is added.
    EXPECT_EQ(tips.shown, "Warm pad\nslow attack");
    EXPECT_EQ(editor->History().UndoEntries().size(), 1u);
    Button(edit_item::kUndo).Click();
    // Undoing returns the description to empty, and Apply goes off again.
    EXPECT_EQ(editor->OwnRecordOf(EDIT_TOOLTIP).text, "");
    EXPECT_FALSE(Item(edit_item::kApply).IsEnabledSelf());
}

TEST_F(PresetEditorTest, TheSaveProposesAUserPresetThatExists) {
    struct Case {
        std::int32_t current;
        std::int32_t users;
        std::int32_t proposed;
    };
    // Worked cases: 5 and 127 are kept, while 128, 300 and -1 all become 127, the last of 128
    // users. With 0 users the proposal is 0.
    for (const Case& c : {Case{5, 128, 5}, Case{127, 128, 127}, Case{128, 128, 127},
                          Case{300, 128, 127}, Case{-1, 128, 127}, Case{3, 0, 0}}) {
        EXPECT_EQ(EditPopup::ProposedSavePreset(c.current, c.users), c.proposed)
            << c.current << " of " << c.users;
    }
}

TEST_F(PresetEditorTest, HidingClosesTheOwnedPopupsAndTheSelectors) {
    OpenEditor();
    PopupSwitchCtrl& splits = *editor->Made(edit_item::kSplits).popupSwitch;
    // Clicking the switch shows the owned "Splits" popup and turns the switch on. Hiding the
    // editor with Open(nullptr, {}) hides the popup and turns the switch off.
    splits.Click();
    PanelPopup* popup = editor->OwnedPopup("Splits");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_TRUE(splits.IsOn());
    editor->Open(nullptr, {});
    EXPECT_FALSE(popup->IsShown());
    EXPECT_FALSE(splits.IsOn());
    // Every owned popup is found by its name through the editor.
    for (const char* name : EditPopup::kOwnedPopups) {
        EXPECT_EQ(dynamic_cast<PopupBase*>(editor->FindPopup(name)),
                  &editor->OwnedPopup(name)->Logic())
            << name;
    }
}

TEST_F(PresetEditorTest, EffectSlidersNeedAnEffectOfThePresetsOwnAndFollowKbdIsLitAtZero) {
    OpenEditor();
    for (const auto& [algorithm, item] :
         {std::pair{PRESET_FX_A_ALGORITHM, 1069}, std::pair{PRESET_FX_B_ALGORITHM, 1075}}) {
        SCOPED_TRACE(item);
        ControlBase& type =
            Item(algorithm == PRESET_FX_A_ALGORITHM ? edit_item::kFxAType : edit_item::kFxBType);
        // Effect type 0 disables the effect's slider but not the type selector itself; type 1
        // enables the slider again.
        ASSERT_TRUE(type.Commit(0));
        EXPECT_FALSE(Item(item).CanEdit());
        EXPECT_TRUE(type.CanEdit());
        ASSERT_TRUE(type.Commit(1));
        EXPECT_TRUE(Item(item).CanEdit());
    }
    SwitchCtrl& follow = *editor->Made(edit_item::kFollowKeyboard).toggle;
    // The lamp is lit while the committed value is 0. After a click the module holds 1 and the
    // lamp goes out.
    ASSERT_TRUE(follow.Commit(0));
    follow.Refresh();
    EXPECT_TRUE(follow.LampLit());
    follow.Click();
    // The module takes the edit on its own thread.
    Settle();
    EXPECT_EQ(Module(LAYER_NON_TRANSPOSE), 1);
    EXPECT_FALSE(follow.LampLit());
}

TEST_F(PresetEditorTest, AHiddenEditorStillForgetsItsHistoryWhenThePresetChanges) {
    OpenEditor();
    // A layer selection is a step to undo but no change to save: nothing is asked.
    SelectLayer(1);
    ASSERT_TRUE(editor->History().CanUndo());
    editor->Open(nullptr, {});
    // The preset change comes while the editor is hidden. No question is shown, yet the history is
    // still cleared.
    SelectPreset(ThreeLayerPreset());
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_FALSE(editor->History().CanUndo());
    EXPECT_FALSE(Item(edit_item::kUndo).IsEnabledSelf());
}

TEST_F(PresetEditorTest, AFailedSaveKeepsTheHistoryAndSelectsNothing) {
    OpenEditor();
    destination = 9;
    ASSERT_TRUE(Frequency().Commit(Module(LAYER_FILT_FREQ) == 100 ? 120 : 100));
    const Parameter before = proteus->FindParameter(MULTIMODE_PRESET);
    // The overwrite question gets Yes and the failure message gets Ok; preset dumps then fail ten
    // times.
    messages.Answer(kButtonYes);  // overwrite
    messages.Answer(kButtonOk);   // the failure shown
    port->WithFaults([](emulator::FaultPlan& faults) {
        faults.FailRequests({.command = ProteusCommand::kPresetDump, .count = 10});
    });
    port->Traffic().Clear();
    Button(edit_item::kApply).Click();
    Settle();
    EXPECT_TRUE(Item(edit_item::kApply).IsEnabledSelf());
    EXPECT_TRUE(editor->History().CanUndo());
    // A failed save leaves the channel's preset number and ROM as they were, with Apply still on
    // and the history kept.
    EXPECT_EQ(proteus->FindParameter(MULTIMODE_PRESET).value, before.value);
    EXPECT_EQ(proteus->FindParameter(MULTIMODE_PRESET).romId, before.romId);
    const auto received = port->Traffic().Received();
    // No byte with 0xC0 in its high nibble (a MIDI program change) is sent, and no name request is
    // sent either.
    EXPECT_TRUE(std::none_of(received.begin(), received.end(), [](const SysExBytes& bytes) {
        return !bytes.empty() && (bytes[0] & 0xF0) == 0xC0;
    }));
    EXPECT_EQ(Position({0xF0, 0x18, 0x0F, kDevice, 0x55, ProteusCommand::kNameRequest}), -1);
}

TEST_F(PresetEditorTest, APresetWithoutARiffShowsNone) {
    OpenEditor();
    Parameter& riff = proteus->FindParameter(PRESET_RIFF);
    // The riff value -1 with romId 0 is written to the record directly; refreshing the control
    // alone must then show "Riff: None".
    riff.value = -1;
    riff.romId = 0;
    Item(edit_item::kRiff).Refresh();
    EXPECT_EQ(Item(edit_item::kRiff).Caption(), "Riff: None");
}

TEST_F(PresetEditorTest, TheMuteButtonsFollowTheMuteMemoryWhenAPresetIsUploadedBehindThem) {
    OpenEditor();
    SelectPreset(ThreeLayerPreset());
    // The mute leaves the layer silent and its button off before the editor is hidden.
    Mute(1).Click();
    Settle();
    ASSERT_FALSE(Mute(1).IsOn());
    editor->Open(nullptr, {});
    DumpList replacement;
    // While the editor is hidden, the core ROM's preset 1 is downloaded and uploaded back over the
    // edit buffer. On reopening, the button and record 9121 follow the mute memory and read 1.
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(0x02, kCoreRom, 1, -1, false, replacement));
    ASSERT_TRUE(proteus->Dumps().UploadPreset(true, -1, -1, replacement, true));
    editor->Open(&holder, "");
    Settle();
    EXPECT_TRUE(Mute(1).IsOn());
    EXPECT_EQ(editor->OwnRecordOf(9121).value, 1);
}

}  // namespace
}  // namespace tonarch
