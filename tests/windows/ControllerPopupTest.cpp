// The controller editor's presenter on the virtual module, under a bare root with the module's
// B side: the control changes its sliders and footswitches send on either side, Reset
// Controllers on modules with 16 and 12 controllers, what it shows of the control changes and
// notes it hears, the names the mappings give, and the beat triggers: their notes, Clear, and
// when they may be used.
#include <gtest/gtest.h>

#include <functional>

#include "catalogue/parameters/AssignableControllers.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/ControlTexts.h"
#include "controls/ModuleRoot.h"
#include "controls/SystemParameters.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/TrackerCtrl.h"
#include "emulator/model/GeneratedContent.h"
#include "emulator/model/NameGenerator.h"
#include "module/EmulatorProteusFixture.h"
#include "platform/text/Format.h"
#include "resources/GlobalResources.h"
#include "services/GlobalConfigurations.h"
#include "windows/controllers/ControllerPopup.h"

namespace tonarch {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A short message the module received, and on which side.
struct Heard {
    Bytes bytes;
    bool bSide = false;
    // Compares both the bytes and the side, so a message on the wrong side fails as well.
    bool operator==(const Heard&) const = default;
};

// Prints the bytes in hex followed by (A) or (B), so a failing comparison shows readable messages.
std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    for (const std::uint8_t byte : heard.bytes) {
        out << Format("%02X ", byte);
    }
    return out << (heard.bSide ? "(B)" : "(A)");
}

struct Holder : PopupListener {
    bool OnPopupClosing() override { return true; }
};

// The ROM whose generated presets are searched for riffs; a riff of -1 means the preset has none.
constexpr std::int32_t kCoreRom = 3;
constexpr std::int32_t kNoRiff = -1;

class ControllerPopupTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        // A second virtual pair stands for the B port. Whatever it delivers is passed to
        // ReceiveOnB, so the module hears it on its B side.
        bSide = backend->AddPair("Virtual Module B");
        bSide->SetReceiver([this](const Bytes& bytes) { port->ReceiveOnB(bytes); });
    }
    void TearDown() override {
        // The control resources are dropped and the editor is reset before the root it refers to.
        // The alternate port is removed from the module object before altPort is destroyed, and
        // the receiver is cleared because its lambda captures this.
        SetControlResources(nullptr);
        editor.reset();
        root.reset();
        if (proteus) {
            proteus->SetAlternatePort(nullptr);
        }
        altPort.reset();
        bSide->SetReceiver(nullptr);
        EmulatorProteusTest::TearDown();
    }

    // withBSide opens a second MidiPort and hands it to both the module object and the root.
    // Without it, the root gets a null alternate port.
    void Open(const emulator::ModuleProfile& profile = emulator::ArpModuleProfile(),
              bool withBSide = true) {
        AddModule(profile);
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        if (withBSide) {
            altPort = std::make_unique<MidiPort>(false, devices, clock);
            ASSERT_TRUE(altPort->OpenPort(-1, 1, 1000));
            proteus->SetAlternatePort(altPort.get());
        }
        root = std::make_unique<ModuleRoot>(*proteus, altPort.get());
        editor = std::make_unique<ControllerPopup>(*root, *proteus);
        editor->Initialise();
        editor->Refresh();
        editor->Open(&holder, "");
        SettleAll();
        // Everything the opening sent is cleared, so each test sees only its own messages.
        port->Traffic().Clear();
    }

    // Alternates flushing the B pair with settling three times, so traffic that one delivery
    // starts gets further rounds to arrive before a test looks.
    void SettleAll() {
        for (int round = 0; round < 3; ++round) {
            bSide->Flush();
            Settle();
        }
    }

    // The short messages the module received since the last look.
    std::vector<Heard> Notes() {
        SettleAll();
        std::vector<Heard> heard;
        for (const auto& entry : port->Traffic().Entries()) {
            if (entry.direction == emulator::TrafficEntry::Direction::kToModule &&
                !entry.bytes.empty() && entry.bytes.front() != 0xF0) {
                heard.push_back({entry.bytes, entry.note == "B"});
            }
        }
        port->Traffic().Clear();
        return heard;
    }

    // A value the editor reads without asking the module.
    void Hold(std::int32_t number, std::int32_t value) {
        // Writes into the module object's record in place and sends nothing, so the editor reads
        // the value as if it came from the module.
        proteus->FindParameter(number).value = value;
    }
    // An edit of the module object, as the master editor would make it.
    void EditModule(std::int32_t number, std::int32_t value) {
        // Numbers from kFirstSystemNumber up are system parameters; the rest come from the module.
        // The edit goes through the module object, so the editor's history gets no step.
        Parameter record =
            number >= kFirstSystemNumber ? SystemParameter(number) : proteus->FindParameter(number);
        record.ChangeValue(value);
        ASSERT_TRUE(proteus->ParameterEdit(record));
        SettleAll();
    }
    // A beat trigger's key and latch, through the module object's beat data cache.
    void SetTrigger(int trigger, std::int32_t key, std::int32_t latch) {
        // The key and latch edits apply to whichever trigger was selected last, so the select has
        // to come first.
        EditModule(BEAT_LAYER_SELECT, trigger);
        EditModule(BEAT_TRIGGER_KEY, key);
        EditModule(BEAT_TRIGGER_LATCH, latch);
    }

    // The basic channel plays a preset of the core ROM whose riff's name passes the test, and
    // is the beat channel, so that the beat data follows it.
    void PlayRiffOnBeatChannel(const std::function<bool(const std::string&)>& wanted) {
        const emulator::ModuleProfile profile = emulator::ArpModuleProfile();
        // Goes through the core ROM's 512 presets in order, skipping any without a riff, and stops
        // at the first one whose generated riff name passes the test.
        for (int number = 0; number < 512; ++number) {
            const emulator::PresetData preset =
                emulator::GeneratedPreset(profile, kCoreRom, number);
            const int riff = preset.Get(emulator::ParameterNumber::kPresetRiff);
            if (riff == kNoRiff) {
                continue;
            }
            const std::string name = emulator::GeneratedName(
                emulator::ObjectKind::kRiff,
                preset.Get(emulator::ParameterNumber::kPresetRiffRomId), riff);
            if (!wanted(name)) {
                continue;
            }
            // The names a first connection would have read into the configuration cache.
            const int riffRom = preset.Get(emulator::ParameterNumber::kPresetRiffRomId);
            // Puts the name into the riff name cache of the riff's ROM, where the module object
            // looks it up.
            proteus->SimmMapping().at(riffRom)->Names(kObjectRiff)->SetName(riff, name);
            // The beat channel becomes the basic channel, so the beat data follows the preset
            // chosen next.
            EditModule(BEATS_CHANNEL, proteus->FindParameter(MULTIMODE_BASIC_CHANNEL).value);
            Parameter selected = proteus->FindParameter(MULTIMODE_PRESET);
            selected.ChangeValue(number, kCoreRom);
            // The preset goes through the root, and the assert then confirms that the module
            // object's beat data shows the riff name.
            ASSERT_TRUE(root->ParameterEdit(selected));
            SettleAll();
            ASSERT_EQ(proteus->Beats().preset.riffName, name);
            port->Traffic().Clear();
            return;
        }
        // Only reached when no preset of the ROM has a matching riff.
        FAIL() << "no preset plays such a riff";
    }

    ControlBase& Item(int item) { return *editor->Control(item); }
    TrackerCtrl& Slider(int item) { return *editor->Made(item).tracker; }
    SwitchCtrl& Switch(int item) { return *editor->Made(item).toggle; }
    SwitchCtrl& Trigger(int trigger) { return Switch(controller_item::TriggerItem(trigger)); }
    // The value of the editor's own record for the number, not the module's record.
    std::int32_t Own(std::int32_t number) { return editor->OwnRecordOf(number).value; }

    std::shared_ptr<VirtualMidiPair> bSide;
    std::unique_ptr<MidiPort> altPort;
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ControllerPopup> editor;
    Holder holder;
};

TEST_F(ControllerPopupTest, SlidersAndFootswitchesSendTheAssignedNumberOnTheChannelsSide) {
    struct Case {
        const char* what;
        int item;
        std::int32_t assignment;
        std::int32_t channel;
        std::int32_t value;
        Heard heard;
    };
    // Slider A is assigned controller 21. Channel 3 gives status 0xB3. Channel 19 gives the same
    // status on the B side (19 - 16 = 3). FS2 sends 127 when on and 0 when off.
    const Case cases[] = {
        {"A on channel 3",
         controller_item::SliderItem(0),
         MASTER_MIDI_A_CONTROL,
         3,
         100,
         {{0xB3, 21, 100}, false}},
        {"A on channel 19: the B side",
         controller_item::SliderItem(0),
         MASTER_MIDI_A_CONTROL,
         19,
         100,
         {{0xB3, 21, 100}, true}},
        {"FS2 on",
         controller_item::kFirstFootswitch + 1,
         MASTER_MIDI_FS2_CONTROL,
         3,
         1,
         {{0xB3, 21, 127}, false}},
        {"FS2 off",
         controller_item::kFirstFootswitch + 1,
         MASTER_MIDI_FS2_CONTROL,
         3,
         0,
         {{0xB3, 21, 0}, false}},
    };
    Open();
    for (const Case& c : cases) {
        Hold(c.assignment, 21);
        Hold(MULTIMODE_BASIC_CHANNEL, c.channel);
        ASSERT_TRUE(Item(c.item).Commit(c.value)) << c.what;
        EXPECT_EQ(Notes(), std::vector<Heard>{c.heard}) << c.what;
    }
    // Each is a step of the history; Undo sends the value before it.
    ASSERT_TRUE(editor->History().CanUndo());
    EXPECT_TRUE(Item(controller_item::kUndo).IsEnabledSelf());
    ASSERT_TRUE(Item(controller_item::kUndo).Commit(1));
    EXPECT_EQ(Notes(), std::vector<Heard>({{{0xB3, 21, 127}, false}}));
}

TEST_F(ControllerPopupTest, FixedControllersSendTheirNumbersAndANumberPastADataByteIsNotSent) {
    Open();
    Hold(MULTIMODE_BASIC_CHANNEL, 0);
    ASSERT_TRUE(Item(controller_item::kModulation).Commit(40));
    ASSERT_TRUE(Item(controller_item::kExpression).Commit(90));
    ASSERT_TRUE(Item(controller_item::kPortamento).Commit(7));
    // Modulation, expression and portamento send controllers 1, 11 and 5 whatever the assignments.
    // Channel 0 gives status 0xB0.
    EXPECT_EQ(Notes(),
              std::vector<Heard>(
                  {{{0xB0, 1, 40}, false}, {{0xB0, 11, 90}, false}, {{0xB0, 5, 7}, false}}));
    // A number the module never gives (an "Off" of 128 and up) puts no status byte on the wire.
    Hold(MASTER_MIDI_B_CONTROL, 0x80 + 21);
    ASSERT_TRUE(Item(controller_item::SliderItem(1)).Commit(64));
    EXPECT_TRUE(Notes().empty());
}

// Reset Controllers on a module of the profile: with 12 controllers M to P send nothing.
class ControllerResetTest : public ControllerPopupTest,
                            public ::testing::WithParamInterface<const char*> {};

// No B side here. C is set to 64, and D is set to -1, which Reset sends as 0. Channel 2 gives
// status 0xB2, and each assignable controller row gets number 20 + row.
TEST_P(ControllerResetTest, SendsThePresetsValuesInRecordOrderAndLeavesNoUndo) {
    {
        const emulator::ModuleProfile profile = *emulator::FindProfile(GetParam());
        Open(profile, false);
        const bool sixteen = profile.controllers == 16;
        port->WithModule(0, [](emulator::VirtualModule& module) {
            module.Model().EditBuffer().Set(PRESET_CTRL_C, 0, 64);
            // A preset that leaves D alone: Reset sends it as 0.
            module.Model().EditBuffer().Set(PRESET_CTRL_D, 0, -1);
        });
        Hold(MULTIMODE_BASIC_CHANNEL, 2);
        const auto table = AssignableControllerTable();
        for (std::size_t row = 0; row < table.size(); ++row) {
            Hold(table[row].parameter, 20 + static_cast<std::int32_t>(row));
        }
        // A move to undo first: Reset leaves nothing to undo.
        ASSERT_TRUE(Item(controller_item::kModulation).Commit(33));
        Notes();

        ASSERT_TRUE(Item(controller_item::kReset).Commit(1));
        const std::vector<Heard> heard = Notes();
        std::vector<Heard> expected;
        for (std::size_t row = 0; row < table.size(); ++row) {
            // Rows that need 16 controllers are skipped on a 12-controller module.
            if (table[row].needs16 != 0 && !sixteen) {
                continue;
            }
            const std::int32_t value = row == 2 ? 64 : 0;
            expected.push_back(
                {{0xB2, static_cast<std::uint8_t>(20 + row), static_cast<std::uint8_t>(value)},
                 false});
        }
        // Reset ends with modulation 0, expression 127 and portamento 0.
        expected.push_back({{0xB2, 1, 0}, false});
        expected.push_back({{0xB2, 11, 127}, false});
        expected.push_back({{0xB2, 5, 0}, false});
        // The other preset settings of the module are what it made them; only C is known.
        ASSERT_EQ(heard.size(), expected.size());
        EXPECT_EQ(heard[2], expected[2]);
        EXPECT_EQ(heard[3], expected[3]);
        // For the other rows only the controller number is checked; their values are whatever the
        // module made them.
        for (std::size_t i = 0; i < heard.size(); ++i) {
            EXPECT_EQ(heard[i].bytes[1], expected[i].bytes[1]) << i;
        }
        EXPECT_EQ(std::vector<Heard>(heard.end() - 3, heard.end()),
                  std::vector<Heard>(expected.end() - 3, expected.end()));
        EXPECT_FALSE(editor->History().CanUndo());
        EXPECT_FALSE(Item(controller_item::kUndo).IsEnabledSelf());
        // Controller C's own record now shows the 64 that Reset sent.
        EXPECT_EQ(Own(ControllerPopup::kFirstController + 2), 64);
        // Slider M, index 12, can only be used on a 16-controller module.
        EXPECT_EQ(Item(controller_item::SliderItem(12)).IsEnabledSelf(), sixteen);
    }
}

// Each of these profiles fills the parameter; "arp32" and "rack16" are both used.
INSTANTIATE_TEST_SUITE_P(Profiles, ControllerResetTest, ::testing::Values("arp32", "rack16"));

TEST_F(ControllerPopupTest, AControlChangeHeardMovesTheFirstControlAssignedToItAndSendsNothing) {
    struct Case {
        const char* what;
        std::int32_t controller;
        std::int32_t value;
        std::int32_t moved;  // the record that shows it; 0: none
        std::int32_t shown;
    };
    // A and B both listen on 21, and only A moves. Nothing listens on 64. FS1 listens on 30: a
    // value of 64 turns it on, and 63 leaves it off.
    const Case cases[] = {
        {"A and B on 21: A only", 21, 50, ControllerPopup::kFirstController, 50},
        {"unassigned 64", 64, 99, 0, 0},
        {"modulation", 1, 11, ControllerPopup::kModulation, 11},
        {"portamento", 5, 12, ControllerPopup::kPortamento, 12},
        {"expression", 11, 13, ControllerPopup::kExpression, 13},
        {"FS1 above the middle is on", 30, 64, ControllerPopup::kFirstFootswitch, 1},
        {"FS1 at the middle is off", 30, 63, ControllerPopup::kFirstFootswitch, 0},
    };
    Open();
    const auto table = AssignableControllerTable();
    for (std::size_t row = 0; row < table.size(); ++row) {
        // Every assignable controller is moved to 100 and up, away from the numbers the cases
        // send.
        Hold(table[row].parameter, 100 + static_cast<std::int32_t>(row));
    }
    Hold(MASTER_MIDI_A_CONTROL, 21);
    Hold(MASTER_MIDI_B_CONTROL, 21);
    Hold(MASTER_MIDI_FS1_CONTROL, 30);
    for (const Case& c : cases) {
        std::vector<std::int32_t> before;
        for (const Parameter* record : editor->OwnRecords()) {
            before.push_back(record->value);
        }
        // After each control change, only the record named by the case may change; every other own
        // record keeps its value.
        editor->ShowControlChange(c.controller, c.value);
        for (std::size_t i = 0; i < before.size(); ++i) {
            const Parameter& record = *editor->OwnRecords()[i];
            EXPECT_EQ(record.value, record.number == c.moved ? c.shown : before[i])
                << c.what << ": " << record.name;
        }
    }
    EXPECT_TRUE(Slider(controller_item::SliderItem(0)).Value() == 50);
    // What the editor hears it only shows: nothing is sent and nothing is recorded.
    EXPECT_TRUE(Notes().empty());
    EXPECT_FALSE(editor->History().CanUndo());
}

TEST_F(ControllerPopupTest, TheMappingsNameTheControllersOfThisConfiguration) {
    Open();
    const std::string captionBefore = Item(controller_item::SliderItem(0)).Caption();
    EXPECT_EQ(captionBefore, "Ctrl &A");
    GlobalResources resources(GetConfigurations(), GetSettingsStore());
    resources.Init();
    // The mapping is keyed to the name of the current configuration and renames controller A to
    // "Filter".
    ASSERT_TRUE(resources.SetMappingsXML(
        Format("<Mappings><DEVICE ID='%s'><CONTROLLERS><CONTROLLER ID='A'>Filter</CONTROLLER>"
               "</CONTROLLERS></DEVICE></Mappings>",
               GetConfigurations().ConfigurationName())));
    SetControlResources(&resources);
    // The reload notifier, passed on with DistributeChange, makes the editor read the captions
    // again.
    EditModule(SETUP_RELOAD_NOTIFIER, 1);
    editor->DistributeChange(SystemParameter(SETUP_RELOAD_NOTIFIER));
    EXPECT_EQ(Item(controller_item::SliderItem(0)).Caption(), "Filter");
    // The others take the names the module's manual gives them.
    EXPECT_EQ(Item(controller_item::SliderItem(1)).Caption(), "Presence");
    EXPECT_EQ(Item(controller_item::kFirstFootswitch + 2).Caption(), "Sostenuto Pedal");
    SetControlResources(nullptr);
}

TEST_F(ControllerPopupTest, TriggerButtonsPlayTheirNotesOnTheTriggerChannel) {
    struct Case {
        const char* what;
        std::int32_t triggerChannel;
        std::int32_t latch;
        std::vector<std::int32_t> clicks;  // the values the button takes in turn
        std::vector<Heard> heard;
    };
    // The first part's button, with offset 36 and key 12, plays note 48; the basic channel is 5.
    const Case cases[] = {
        {"latched: on and off at every click",
         9,
         1,
         {1, 0},
         {{{0x99, 48, 100}, false},
          {{0x89, 48, 100}, false},
          {{0x99, 48, 100}, false},
          {{0x89, 48, 100}, false}}},
        {"momentary: on, then off",
         9,
         0,
         {1, 0},
         {{{0x99, 48, 100}, false}, {{0x89, 48, 100}, false}}},
        {"channel -1: the basic channel",
         -1,
         0,
         {1, 0},
         {{{0x95, 48, 100}, false}, {{0x85, 48, 100}, false}}},
        {"channel 20: the B side",
         20,
         0,
         {1, 0},
         {{{0x94, 48, 100}, true}, {{0x84, 48, 100}, true}}},
    };
    Open();
    Hold(MULTIMODE_BASIC_CHANNEL, 5);
    EditModule(BEATS_TRIGGER_OFFSET, 36);
    // The trigger notes use this velocity of 100, and it is the only step the history gets.
    ASSERT_TRUE(Item(controller_item::kVelocity).Commit(100));
    for (const Case& c : cases) {
        SetTrigger(0, 12, c.latch);
        EditModule(BEATS_TRIGGER_CHANNEL, c.triggerChannel);
        Notes();
        for (const std::int32_t value : c.clicks) {
            Trigger(0).Click();
            // A latched button sends on and off at each click. A momentary button sends on at the
            // first click and off at the second.
            EXPECT_EQ(Own(ControllerPopup::kFirstTrigger), value) << c.what;
        }
        EXPECT_EQ(Notes(), c.heard) << c.what;
    }
    // Nothing of them is kept for undo: only the velocity's move.
    editor->History().Undo();
    EXPECT_FALSE(editor->History().CanUndo());
}

TEST_F(ControllerPopupTest, ClearSwitchesOffThePartsThatAreOnBetweenItsOwnNoteOnAndOff) {
    Open();
    Hold(MULTIMODE_BASIC_CHANNEL, 0);
    EditModule(BEATS_TRIGGER_CHANNEL, 9);
    EditModule(BEATS_TRIGGER_OFFSET, 0);
    // With offset 0 the keys are the notes: triggers 2 and 6 play 40 and 44, and trigger 21,
    // Clear, plays 60.
    SetTrigger(2, 40, 0);
    SetTrigger(6, 44, 0);
    SetTrigger(21, 60, 1);  // Clear never latches
    Trigger(2).Click();
    Trigger(6).Click();
    ASSERT_TRUE(editor->AnyTriggerOn());
    Notes();

    Trigger(21).Click();
    // Clear's note-on comes first, then note-offs for the buttons that are on, then Clear's own
    // note-off, all at velocity 127.
    EXPECT_EQ(Notes(), std::vector<Heard>({{{0x99, 60, 127}, false},
                                           {{0x89, 40, 127}, false},
                                           {{0x89, 44, 127}, false},
                                           {{0x89, 60, 127}, false}}));
    EXPECT_FALSE(editor->AnyTriggerOn());
    EXPECT_FALSE(Trigger(2).IsOn());
    EXPECT_FALSE(Trigger(21).IsOn());
    // Nothing is left sounding on the module.
    EXPECT_EQ(
        port->WithModule(
            0, [](emulator::VirtualModule& module) { return module.Voices().SoundingCount(); }),
        0u);
}

TEST_F(ControllerPopupTest, ANoteHeardShowsItsTriggerAndClearsNoteOnSwitchesTheOthersOff) {
    Open();
    Hold(MULTIMODE_BASIC_CHANNEL, 0);
    EditModule(BEATS_TRIGGER_CHANNEL, -1);
    EditModule(BEATS_TRIGGER_OFFSET, 0);
    SetTrigger(4, 50, 0);
    SetTrigger(21, 60, 0);
    Notes();
    // A short message packed as status in the low byte, then note, then velocity. With trigger
    // channel -1, basic channel 0 makes note-on 50 the key of trigger 4.
    editor->ShowNote(0x7F3290);  // note-on 50
    EXPECT_TRUE(Trigger(4).IsOn());
    EXPECT_TRUE(Notes().empty());
    // A note-on of velocity 0 is a note-off: a controller keyboard's release.
    editor->ShowNote(0x003C90);
    EXPECT_TRUE(Trigger(4).IsOn());
    EXPECT_FALSE(Trigger(21).IsOn());
    // Clear heard with a velocity turns trigger 4's button off and sends its note-off on channel
    // 0, while Clear's own button shows on.
    editor->ShowNote(0x403C90);  // Clear pressed elsewhere
    EXPECT_FALSE(Trigger(4).IsOn());
    EXPECT_TRUE(Trigger(21).IsOn());
    EXPECT_EQ(Notes(), std::vector<Heard>({{{0x80, 50, 127}, false}}));
    editor->ShowNote(0x403C80);
    EXPECT_FALSE(Trigger(21).IsOn());
    // On another trigger channel the basic channel's notes are the keyboard's, not triggers.
    EditModule(BEATS_TRIGGER_CHANNEL, 9);
    // Once the trigger channel is 9, a note on channel 0 no longer matches any trigger.
    editor->ShowNote(0x7F3290);
    EXPECT_FALSE(Trigger(4).IsOn());
}

TEST_F(ControllerPopupTest, ASettingOfTheSelectedTriggerShowsItsButtonOffButHoldsNone) {
    Open();
    Trigger(3).Click();
    Trigger(22).Click();
    ASSERT_TRUE(Trigger(3).IsOn());
    // An edit of the selected trigger's setting turns that trigger's button off.
    EditModule(BEAT_LAYER_SELECT, 3);
    EditModule(BEAT_TRIGGER_KEY, 70);
    EXPECT_FALSE(Trigger(3).IsOn());
    // Hold (23) has no button: the velocity and the others stay as they were.
    EditModule(BEAT_LAYER_SELECT, 23);
    EditModule(BEAT_TRIGGER_KEY, 71);
    EXPECT_TRUE(Trigger(22).IsOn());
    EXPECT_EQ(Own(ControllerPopup::kTriggerVelocity), 127);
    // Trigger 23's edit left trigger 22 on, the velocity at 127 and Reset at 0.
    EXPECT_EQ(Own(ControllerPopup::kResetButton), 0);
}

TEST_F(ControllerPopupTest, TriggersNeedABeatRiffAndAReachableTriggerChannel) {
    struct Case {
        const char* what;
        const char* prefix;  // of the riff on the beat channel; empty: none of the two
        std::int32_t triggerChannel;
        bool bSide;
        bool testUI;
        bool enabled;
    };
    // Triggers need a riff starting with "BTS-" or "bts-" unless TestUI is on. Channel 20, on the
    // B side, also needs a B port.
    const Case cases[] = {
        {"BTS- riff", "BTS-", 9, false, false, true},
        {"bts- riff", "bts-", 9, false, false, true},
        {"riff without the prefix", "", 9, false, false, false},
        {"without the prefix under TestUI", "", 9, false, true, true},
        {"B side channel without a B port", "BTS-", 20, false, false, false},
        {"B side channel with a B port", "BTS-", 20, true, false, true},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The alternate port is set on both the module object and the root, so each case has the B
        // side it asks for.
        proteus->SetAlternatePort(c.bSide ? altPort.get() : nullptr);
        root->SetAltPort(c.bSide ? altPort.get() : nullptr);
        const std::string prefix = c.prefix;
        PlayRiffOnBeatChannel([&prefix](const std::string& name) {
            return prefix.empty() ? !name.starts_with("BTS-") && !name.starts_with("bts-")
                                  : name.starts_with(prefix);
        });
        EditModule(BEATS_TRIGGER_CHANNEL, c.triggerChannel);
        GetConfigurations().SetBool(ConfigOption::TestUI, c.testUI);
        EXPECT_EQ(editor->TriggersEnabled(), c.enabled);
        EXPECT_EQ(Trigger(0).CanEdit(), c.enabled);
        // TestUI is turned off again, so later cases and tests start without it.
        GetConfigurations().SetBool(ConfigOption::TestUI, false);
    }
}

TEST_F(ControllerPopupTest, TheBeatLabelsNameTheBeatChannelAndHideWithoutBeats) {
    Open();
    PlayRiffOnBeatChannel([](const std::string& name) { return name.starts_with("BTS-"); });
    EditModule(BEATS_TRIGGER_CHANNEL, 20);
    // Trigger channel 20 is channel index 4 on the B side, shown counting from one as "5B".
    EXPECT_EQ(Item(controller_item::kTriggerChannel).Caption(), "Trigger Channel: 5B");
    EXPECT_EQ(Item(controller_item::kBeatRiff).Caption(),
              "Riff: " + proteus->Beats().preset.riffName);
    EXPECT_TRUE(editor->IsShown(controller_item::kBeatRiff));
}

TEST_F(ControllerPopupTest, AModuleWithoutBeatsHidesTheBeatLabelsAndDisablesTheTriggers) {
    // The rack profile has no beats and no B side, so the beat labels are hidden and the triggers
    // stay disabled.
    Open(emulator::RackModuleProfile(), false);
    EXPECT_FALSE(editor->IsShown(controller_item::kBeatChannel));
    EXPECT_FALSE(editor->TriggersEnabled());
}

}  // namespace
}  // namespace tonarch
