// The main panel's presenter on the virtual module's wire: what a connection sends, Sounds Off on
// both sides of a 32-channel module, a channel change under audition, a preset pick, the volume
// slider's keys and their undo, and the panel's state across a disconnection.
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/SimmData.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "controls/dialogs/ItemListModel.h"
#include "controls/dialogs/NameSelection.h"
#include "controls/keyboard/KeyBoardCtrl.h"
#include "controls/keyboard/ModuleTickOutput.h"
#include "controls/kinds/ButtonCtrls.h"
#include "controls/kinds/MenuCtrl.h"
#include "controls/kinds/PopupSwitchCtrl.h"
#include "controls/kinds/SelectCtrl.h"
#include "controls/kinds/TrackerCtrl.h"
#include "emulator/FaultPlan.h"
#include "module/EmulatorProteusFixture.h"
#include "module/link/StackedProgress.h"
#include "platform/time/Ticker.h"
#include "protocol/ProteusRequests.h"
#include "services/GlobalConfigurations.h"
#include "windows/keyboard/KeyboardPanel.h"
#include "windows/mainpanel/MainPanelPresenter.h"
#include "windows/mainpanel/PanelTexts.h"

namespace tonarch {
namespace {

// A popup window as the panel sees it: shown while someone holds it open.
class FakePopup : public PanelPopup {
public:
    // Takes ownership of the popup's logic and initialises it at once, so the logic is ready
    // before the panel first asks for it. Focus is recorded in a vector owned by the factory,
    // which must stay alive as long as the popup does.
    FakePopup(std::unique_ptr<PopupBase> logic, std::vector<std::string>& focused)
        : logic_(std::move(logic)), focused_(focused) {
        logic_->Initialise();
    }
    PopupBase& Logic() override { return *logic_; }
    // Whether the popup is shown comes from whether its logic has a requester, not from a flag of
    // its own. Opening a popup through a switch, or closing it on a disconnection, shows up here
    // through the logic alone.
    bool IsShown() const override { return logic_->Requester() != nullptr; }
    // Records the title, so the Ctrl+Tab test can check the order in which popups were handed
    // focus.
    void TakeFocus() override { focused_.push_back(logic_->Title()); }

private:
    std::unique_ptr<PopupBase> logic_;
    std::vector<std::string>& focused_;
};

// Counts every popup the panel asks for and keeps the kinds of the selection popups. `source` must
// be set before the panel asks for a selection popup, because that call dereferences it; SetUp
// sets it before any panel is made.
class FakeFactory : public PanelPopupFactory {
public:
    // Each selection popup adds to `made` and appends its kind. The connection test expects six
    // kinds, 1 to 6, in the order they were asked for.
    std::unique_ptr<PanelPopup> MakeSelectionPopup(const std::string& name, int kind) override {
        ++made;
        kinds.push_back(kind);
        return std::make_unique<FakePopup>(
            std::make_unique<NameSelectionPopupBase>(name, kind, view, *source), focused);
    }
    // Editor popups add to `made` but not to `kinds`. With six selection kinds and 11 popups in
    // all, five come through here, and a reconnection that reuses them keeps `made` at 11.
    std::unique_ptr<PanelPopup> MakeEditorPopup(const std::string& name) override {
        ++made;
        return std::make_unique<FakePopup>(std::make_unique<Popup>(name, true, view), focused);
    }
    MainPanelPresenter* view = nullptr;
    ObjectNameSource* source = nullptr;
    int made = 0;
    std::vector<int> kinds;
    std::vector<std::string> focused;
};

// An editor holding unsaved work: refuses every change of the channel or its preset.
class Refuser : public ControlBase {
public:
    // `refuse` starts false, so registering a Refuser changes nothing until a test sets it.
    explicit Refuser(ControlListener& listener) : ControlBase(listener) {}
    // Returns false only for ANY_PARAMETER while `refuse` is set; every other number passes, so
    // only that probe is turned down.
    bool OnParameterEditing(const Parameter& parameter) override {
        return !(refuse && parameter.number == ANY_PARAMETER);
    }
    bool refuse = false;
};

class MainPanelTest : public EmulatorProteusTest {
protected:
    // Adds a second virtual pair and sends everything it carries into the port's B input, so a
    // B-side MidiPort opened later reaches the same virtual module.
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        bSide = backend->AddPair("Virtual Module B");
        bSide->SetReceiver(
            [this](const std::vector<std::uint8_t>& bytes) { port->ReceiveOnB(bytes); });
        ConnectArpModuleWithoutCache();
        // An ASSERT inside the connect helper ends only the helper. This check stops SetUp itself
        // before `source` is built on a module that never connected.
        ASSERT_FALSE(HasFatalFailure());
        source = std::make_unique<ProteusNameSource>(*proteus);
        factory.source = source.get();
    }
    // The panel is reset first, while the alternate port and the module object it uses still
    // exist. The module then drops its pointer to the alternate port before that port is
    // destroyed. Finally the B pair stops calling into this fixture, whose `port` the receiver
    // captured.
    void TearDown() override {
        view.reset();
        if (proteus) {
            proteus->SetAlternatePort(nullptr);
        }
        altPort.reset();
        bSide->SetReceiver(nullptr);
        EmulatorProteusTest::TearDown();
    }

    // Gives the module a second output, the B side. The panel sees it only when made afterwards,
    // or through SetAltPort.
    void OpenBSide() {
        altPort = std::make_unique<MidiPort>(false, devices, clock);
        ASSERT_TRUE(altPort->OpenPort(-1, 1, 1000));
        proteus->SetAlternatePort(altPort.get());
    }

    // The panel as the window makes it once the module is connected.
    void MakePanel() {
        // `altPort` is null unless OpenBSide ran first; the panel is then made for the A side
        // alone. `factory.view` is set only once the presenter exists.
        view = std::make_unique<MainPanelPresenter>(*proteus, altPort.get(), factory);
        factory.view = view.get();
        view->OnWindowCreated();
        view->OnModuleConnected();
        SettleAll();
    }

    // Three rounds of flushing B and settling, so that traffic caused by one round is delivered in
    // the next. It is a fixed count, not a wait until the link is quiet.
    void SettleAll() {
        for (int round = 0; round < 3; ++round) {
            bSide->Flush();
            Settle();
        }
    }

    // Settles first, so messages still queued are in the log, then keeps only the entries headed
    // to the module and drops its replies.
    std::vector<emulator::TrafficEntry> ToModule() {
        SettleAll();
        std::vector<emulator::TrafficEntry> out;
        for (auto& entry : port->Traffic().Entries()) {
            if (entry.direction == emulator::TrafficEntry::Direction::kToModule) {
                out.push_back(std::move(entry));
            }
        }
        return out;
    }

    // Where the edit of number to value went in the traffic, or -1.
    static int Find(const std::vector<emulator::TrafficEntry>& traffic, const SysExBytes& message,
                    int from = 0) {
        // Gives the first exact match at or after `from`. Tests start each search at the previous
        // hit to prove order, e.g. the basic-channel edit must come after the edit-buffer select.
        for (int i = from; i < static_cast<int>(traffic.size()); ++i) {
            if (traffic[static_cast<std::size_t>(i)].bytes == message) {
                return i;
            }
        }
        return -1;
    }
    static SysExBytes Edit(int number, int value) {
        return *BuildParameterEdit(kDevice, number, value);
    }
    // An entry whose note is "B" went out on the B side. Counting one side at a time lets a case
    // expect 1 on A and 0 on B for the same bytes.
    static int Count(const std::vector<emulator::TrafficEntry>& traffic, const SysExBytes& bytes,
                     bool bSide) {
        return static_cast<int>(
            std::count_if(traffic.begin(), traffic.end(), [&](const emulator::TrafficEntry& e) {
                return e.bytes == bytes && (e.note == "B") == bSide;
            }));
    }

    std::shared_ptr<VirtualMidiPair> bSide;
    std::unique_ptr<MidiPort> altPort;
    std::unique_ptr<ProteusNameSource> source;
    FakeFactory factory;
    std::unique_ptr<MainPanelPresenter> view;
};

// Clearing the log first keeps only what the connection itself sends. Select, basic channel and
// channel select are found in that order, each search starting from the last hit.
TEST_F(MainPanelTest, AConnectionSelectsTheEditBufferThenReadsTheChannelAndLeavesNoUndo) {
    port->Traffic().Clear();
    MakePanel();
    const auto traffic = ToModule();
    const int channel = proteus->FindParameter(MULTIMODE_BASIC_CHANNEL).value;
    const int select = Find(traffic, Edit(PRESET_SELECT, -1));
    ASSERT_GE(select, 0);
    const int basic = Find(traffic, Edit(MULTIMODE_BASIC_CHANNEL, channel), select);
    ASSERT_GT(basic, select);
    EXPECT_GT(Find(traffic, Edit(MULTIMODE_CHANNEL_SELECT, channel), basic), basic);
    // Work done on connecting leaves both undo and redo empty.
    EXPECT_TRUE(view->History().UndoEntries().empty());
    EXPECT_TRUE(view->History().RedoEntries().empty());
    // Every control can be used, and every popup is in the registry in name order.
    EXPECT_TRUE(view->VolumeSlider().CanEdit());
    std::vector<std::string> names;
    for (const auto& [name, popup] : view->Popups()) {
        names.push_back(name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"ArpEdit", "ArpSelection", "Controllers", "DemoSelection",
                                        "Edit", "InstrumentSelection", "Master", "PresetSelection",
                                        "RiffSelection", "SetupInfo", "SetupSelection"}));
    // Kinds in the order the selection popups were made, one each.
    EXPECT_EQ(factory.kinds, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(view->ArpControlsShown());
}

TEST_F(MainPanelTest, SoundsOffStopsAuditionThenSilencesEveryChannelOnItsSide) {
    struct Case {
        bool bPort;
        int aChannels;
        int bChannels;
    };
    // The first case opens B and the second does not, so the loop ends by resetting the panel and
    // closing B. Otherwise the A-only case would still see the first case's B port.
    for (const Case& c : {Case{true, 16, 16}, Case{false, 16, 0}}) {
        SCOPED_TRACE(c.bPort);
        if (c.bPort) {
            OpenBSide();
        }
        MakePanel();
        view->AuditionSwitch().Click();
        ASSERT_TRUE(view->AuditionSwitch().IsOn());
        port->Traffic().Clear();
        view->SoundsOffButton().Click();
        const auto traffic = ToModule();
        EXPECT_FALSE(view->AuditionSwitch().IsOn());
        // The audition stops first.
        const int session = Find(traffic, *BuildOpenSession(kDevice));
        ASSERT_GE(session, 0);
        for (int n = 0; n < 16; ++n) {
            // Control-change status for channel n+1. 0x7B and 0x78 are the standard all-notes-off
            // and all-sound-off controllers.
            const auto status = static_cast<std::uint8_t>(0xB0 + n);
            for (const bool onB : {false, true}) {
                // On A each channel gets each message once. On B it gets one only when the case
                // has B channels, so with B closed the expected count is 0.
                const int expected = onB ? (c.bChannels > 0) : 1;
                EXPECT_EQ(Count(traffic, {status, 0x7B, 0x00}, onB), expected) << n;
                EXPECT_EQ(Count(traffic, {status, 0x78, 0x00}, onB), expected) << n;
            }
        }
        // The lone 0xFF byte is counted per side and must equal that side's channel count: 16 on
        // A, and 16 or 0 on B.
        EXPECT_EQ(Count(traffic, {0xFF}, false), c.aChannels);
        EXPECT_EQ(Count(traffic, {0xFF}, true), c.bChannels);
        // The first all-notes-off on channel 1, on either side, must come after the session
        // message, so silencing starts only after the audition has stopped.
        const auto firstOff = std::find_if(traffic.begin(), traffic.end(), [](const auto& e) {
            return e.bytes == SysExBytes{0xB0, 0x7B, 0x00};
        });
        EXPECT_GT(firstOff - traffic.begin(), session);
        // The button is no undo step; stopping the audition is.
        const auto& undo = view->History().UndoEntries();
        ASSERT_FALSE(undo.empty());
        // 9018 is the Sounds Off record (named SOUNDS_OFF_BUTTON in the last test). The last undo
        // entry must be the audition button, and no entry may be the Sounds Off button.
        EXPECT_EQ(undo.back().number, AUDITION_BUTTON);
        EXPECT_TRUE(std::none_of(undo.begin(), undo.end(),
                                 [](const Parameter& p) { return p.number == 9018; }));
        view.reset();
        proteus->SetAlternatePort(nullptr);
        altPort.reset();
    }
}

// Under audition, changing to channel 3 sends the session message once before the basic-channel
// edit and once after it, and the switch ends on. The whole change is a single undo step named
// after the basic channel.
TEST_F(MainPanelTest, AChannelChangeUnderAuditionStopsItChangesAndStartsItAgain) {
    MakePanel();
    view->AuditionSwitch().Click();
    port->Traffic().Clear();
    ASSERT_TRUE(view->ChannelSlider().Commit(3));
    const auto traffic = ToModule();
    const int basic = Find(traffic, Edit(MULTIMODE_BASIC_CHANNEL, 3));
    ASSERT_GE(basic, 0);
    EXPECT_GT(Find(traffic, Edit(MULTIMODE_CHANNEL_SELECT, 3), basic), basic);
    const int before = Find(traffic, *BuildOpenSession(kDevice));
    EXPECT_TRUE(before >= 0 && before < basic);
    EXPECT_GT(Find(traffic, *BuildOpenSession(kDevice), basic), basic);
    EXPECT_TRUE(view->AuditionSwitch().IsOn());
    EXPECT_EQ(view->History().UndoDescription(), "MULTIMODE_BASIC_CHANNEL");
}

TEST_F(MainPanelTest, ARefusedChangeProbeLeavesChannelAndPresetAlone) {
    MakePanel();
    // The editor is registered while it still agrees. It refuses only from the line after, so the
    // audition click below still goes through.
    Refuser editor(*view);
    view->RegisterControl(editor);
    editor.refuse = true;
    const std::int32_t channel = proteus->FindParameter(MULTIMODE_BASIC_CHANNEL).value;
    view->AuditionSwitch().Click();
    const auto undoBefore = view->History().UndoEntries().size();
    port->Traffic().Clear();
    // Both the channel commit and the preset pick report failure when the probe is refused.
    EXPECT_FALSE(view->ChannelSlider().Commit(channel + 1));
    EXPECT_FALSE(view->PresetSelector().OnSelect(kObjectPreset, 0, 5));
    // Nothing is changed or selected on the module (a name may be read for the selector).
    for (const auto& entry : ToModule()) {
        // The first check rejects the SysEx shape that the preset test reads as a parameter edit.
        // The second rejects any channel message (status 0x80 to 0xEF), so neither a program
        // change nor a controller went out.
        EXPECT_FALSE(entry.bytes.size() > 5 && entry.bytes[0] == 0xF0 && entry.bytes[5] == 0x01);
        EXPECT_FALSE(!entry.bytes.empty() && entry.bytes[0] >= 0x80 && entry.bytes[0] < 0xF0);
    }
    EXPECT_EQ(proteus->FindParameter(MULTIMODE_BASIC_CHANNEL).value, channel);
    EXPECT_EQ(view->History().UndoEntries().size(), undoBefore);
    // Unregistered while the panel still lives and before the local editor is destroyed.
    view->UnregisterControl(editor);
}

TEST_F(MainPanelTest, APresetPickSelectsByBankAndProgramWithoutSysEx) {
    MakePanel();
    port->Traffic().Clear();
    // Preset 130 of ROM 0 goes out as a bank and program pick. The loop below needs a program
    // change (status 0xCn, two bytes) and no SysEx edit of MULTIMODE_PRESET, compared by its low
    // seven bits at byte 7.
    ASSERT_TRUE(view->PresetSelector().OnSelect(kObjectPreset, 0, 130));
    const auto traffic = ToModule();
    bool programChange = false;
    for (const auto& entry : traffic) {
        EXPECT_FALSE(entry.bytes.size() > 5 && entry.bytes[0] == 0xF0 && entry.bytes[5] == 0x01 &&
                     entry.bytes[7] == (MULTIMODE_PRESET & 0x7F))
            << "an edit of the panel's own preset number went out";
        programChange |= entry.bytes.size() == 2 && (entry.bytes[0] & 0xF0) == 0xC0;
    }
    EXPECT_TRUE(programChange);
    EXPECT_EQ(view->ChannelPresetRecord().value, 130);
    // The dialogs that start from the channel's preset (Copy Preset, Export) read it through the
    // panel: they start from the preset picked, and from the one before after an undo.
    ASSERT_TRUE(view->PresetSelector().OnSelect(kObjectPreset, 3, 45));
    const struct {
        bool undo;
        std::int32_t value;
        std::int32_t romId;
    } cases[] = {{false, 45, 3}, {true, 130, 0}};
    for (const auto& c : cases) {
        if (c.undo) {
            view->History().Undo();
        }
        const Parameter* read = view->GetParameter(MULTIMODE_PRESET);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->value, c.value) << c.undo;
        EXPECT_EQ(read->romId, c.romId) << c.undo;
    }
}

TEST_F(MainPanelTest, VolumePageUpAt120Sends127AndUndoSends120) {
    MakePanel();
    // The history is emptied after setting 120, so the only step left to undo is the PageUp.
    ASSERT_TRUE(view->VolumeSlider().Commit(120));
    view->History().EmptyHistory();
    port->Traffic().Clear();
    // From 120 a PageUp stops at 127 instead of passing it. Undo then sends 120 again and moves
    // the slider back.
    ASSERT_TRUE(view->VolumeSlider().KeyPress(ControlKeyCode::kPageUp, {}));
    auto traffic = ToModule();
    EXPECT_GE(Find(traffic, Edit(MULTIMODE_VOLUME, 127)), 0);
    port->Traffic().Clear();
    view->History().Undo();
    traffic = ToModule();
    EXPECT_GE(Find(traffic, Edit(MULTIMODE_VOLUME, 120)), 0);
    EXPECT_EQ(view->VolumeSlider().Value(), 120);
}

TEST_F(MainPanelTest, ControllerMessagesMoveVolumeAndPanOnly) {
    MakePanel();
    struct Case {
        std::uint32_t message;
        std::int32_t volume;
        std::int32_t pan;
    };
    ASSERT_TRUE(view->PanSlider().Commit(10));
    // Any channel; the controller's value is the slider's (pan's centre is 64 on both).
    for (const Case& c :
         {Case{0x4007B0, 0x40, 10}, Case{0x200AB3, 0x40, 0x20}, Case{0x400ABF, 0x40, 64},
          Case{0x7F0AB0, 0x40, 127}, Case{0x0001B0, 0x40, 127}, Case{0x000790, 0x40, 127}}) {
        SCOPED_TRACE(c.message);
        view->OnShortMessageSent(c.message);
        EXPECT_EQ(view->VolumeSlider().Value(), c.volume);
        EXPECT_EQ(view->PanSlider().Value(), c.pan);
    }
    // The module's own volume record ends at 0x40 as well, not only the slider.
    EXPECT_EQ(proteus->FindParameter(MULTIMODE_VOLUME).value, 0x40);
}

TEST_F(MainPanelTest, TheStatusBarShowsEachSysExSent) {
    MakePanel();
    std::vector<std::string> status;
    MainPanelHooks hooks;
    hooks.showStatus = [&status](const std::string& text) { status.push_back(text); };
    view->SetHooks(hooks);
    // Chooses a volume different from the current one, so the commit surely sends an edit.
    const std::int32_t target = view->VolumeSlider().Value() == 100 ? 99 : 100;
    ASSERT_TRUE(view->VolumeSlider().Commit(target));
    SettleAll();
    const SysExBytes edit = Edit(MULTIMODE_VOLUME, target);
    // The status bar must have shown the text made from that exact edit's bytes.
    EXPECT_NE(std::find(status.begin(), status.end(), SysExStatusText(edit.data(), edit.size())),
              status.end());
}

TEST_F(MainPanelTest, WhileTheModuleIsReadTheWindowSaysSoAndNotThatNothingIsConnected) {
    MakePanel();
    std::vector<std::string> status;
    std::vector<std::string> display;
    std::vector<std::string> connection;
    MainPanelHooks hooks;
    hooks.showStatus = [&status](const std::string& text) { status.push_back(text); };
    hooks.displayChanged = [&] { display.push_back(view->DisplayTexts().name); };
    hooks.connectionChanged = [&](bool connected) {
        connection.push_back(view->ConnectionText(connected));
    };
    view->SetHooks(hooks);
    // Closing the port gives one connection notice, "Not connected", and the display says the
    // same.
    proteus->ClosePort();
    Settle();
    EXPECT_EQ(connection, (std::vector<std::string>{"Not connected"}));
    EXPECT_EQ(view->DisplayTexts().name, "Not connected");
    // The hooks' logs are cleared, so the checks below see only what the reconnection did.
    status.clear();
    display.clear();
    connection.clear();
    ASSERT_TRUE(proteus->OpenPort(TestPortSettings(kDevice)));
    SettleAll();
    ASSERT_TRUE(proteus->IsInitialised());
    // The first words after the port opened tell of the reading, before any of its traffic.
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.front(), "Reading the module...");
    ASSERT_FALSE(display.empty());
    EXPECT_EQ(display.front(), "Reading the module...");
    // At no point during the reading does the display fall back to "Not connected".
    EXPECT_EQ(std::count(display.begin(), display.end(), "Not connected"), 0);
    EXPECT_EQ(connection, (std::vector<std::string>{"Connected"}));
    // Once the reading ends, the display shows something other than the reading notice.
    EXPECT_NE(view->DisplayTexts().name, "Reading the module...");
}

TEST_F(MainPanelTest, ThePortLabelsNameTheDevicesTheSourceGivesAndTellTheWindow) {
    MakePanel();
    int shown = 0;
    MainPanelHooks hooks;
    hooks.portsChanged = [&shown] { ++shown; };
    view->SetHooks(hooks);
    // With no names source set, the input label carries no device name.
    EXPECT_EQ(view->InputPortLabel(), "MIDI In: ");
    view->SetPortNamesSource([] { return std::pair<std::string, std::string>{"In 1", ""}; });
    view->UpdatePortLabels();
    EXPECT_EQ(view->InputPortLabel(), "MIDI In: In 1");
    // A port without a device is named by nothing.
    EXPECT_EQ(view->OutputPortLabel(), "MIDI Out: ");
    // One window notice for setting the source and updating the labels together.
    EXPECT_EQ(shown, 1);
}

TEST_F(MainPanelTest, TheChannelsPresetComesFromTheDisplayOrTheSetupAlike) {
    // ROM names are loaded for every SIMM before the panel is made.
    for (std::size_t i = 0; i < proteus->Simms().count; ++i) {
        StackedProgress progress(proteus->Link(), false, 0, 0, "names");
        ASSERT_TRUE(proteus->RomNames().LoadRomNames(progress, proteus->Simms().rows[i].id));
    }
    MakePanel();
    for (const bool useLcd : {false, true}) {
        SCOPED_TRACE(useLcd);
        GetConfigurations().SetBool(ConfigOption::UseLCD, useLcd);
        // The display path follows channel 2 and the setup path channel 1, so each case commits a
        // channel change.
        const std::int32_t channel = useLcd ? 2 : 1;
        port->Traffic().Clear();
        ASSERT_TRUE(view->ChannelSlider().Commit(channel));
        Parameter expected = proteus->FindParameter(MULTIMODE_PRESET);
        // The expected preset is read fresh from the module, and the panel's record must match
        // both its value and its ROM.
        ASSERT_TRUE(proteus->ParameterRequest(expected));
        EXPECT_EQ(view->ChannelPresetRecord().value, expected.value);
        EXPECT_EQ(view->ChannelPresetRecord().romId, expected.romId);
        // Following the channel selects nothing on the module.
        for (const auto& entry : ToModule()) {
            EXPECT_FALSE(entry.bytes.size() == 2 && (entry.bytes[0] & 0xF0) == 0xC0);
        }
    }
    // The configuration is shared by all tests, so UseLCD is set back.
    GetConfigurations().SetBool(ConfigOption::UseLCD, false);
}

TEST_F(MainPanelTest, AnAuditionPressTheModuleDidNotTakeRestoresTheSwitchAndRecordsNothing) {
    MakePanel();
    // The module echoes its buttons: it is known to.
    view->AuditionSwitch().Click();
    view->AuditionSwitch().Click();
    ASSERT_FALSE(view->AuditionSwitch().IsOn());
    // The two earlier clicks are removed from the history, so any entry left afterwards comes from
    // the dropped press.
    view->History().EmptyHistory();
    port->WithFaults([](emulator::FaultPlan& faults) {
        // Drops the module's reply that matches button 4 pressed, so this one press gets no echo.
        faults.AddReplyFault({emulator::ReplyFault::kDrop, *BuildButton(kDevice, {4, true})});
    });
    view->AuditionSwitch().Click();
    // With no echo, the switch goes back to off and no undo step is recorded.
    EXPECT_FALSE(view->AuditionSwitch().IsOn());
    EXPECT_TRUE(view->History().UndoEntries().empty());
}

TEST_F(MainPanelTest, ADisconnectionDisablesAndClosesAndAReconnectionReusesThePopups) {
    MakePanel();
    PopupSwitchCtrl& master = view->PopupSwitch(panel_item::kMaster);
    PopupSwitchCtrl& edit = view->PopupSwitch(panel_item::kEditPreset);
    master.Click();
    edit.Click();
    ASSERT_TRUE(view->FindPanelPopup("Master")->IsShown());
    ASSERT_TRUE(view->FindPanelPopup("Edit")->IsShown());
    // A disconnection turns both switches off and hides both popups.
    view->OnModuleDisconnected();
    EXPECT_FALSE(master.IsOn());
    EXPECT_FALSE(edit.IsOn());
    EXPECT_FALSE(view->FindPanelPopup("Master")->IsShown());
    EXPECT_FALSE(view->FindPanelPopup("Edit")->IsShown());
    // Every control of the table ends disabled.
    for (const auto& [row, control] : view->ControlsInOrder()) {
        EXPECT_FALSE(control->IsEnabledSelf()) << row->item;
    }
    // The popup object held before reconnecting must be the one found afterwards, and `made` stays
    // at the 11 popups of the first connection.
    PanelPopup* before = view->FindPanelPopup("Master");
    view->OnModuleConnected();
    EXPECT_EQ(view->FindPanelPopup("Master"), before);
    EXPECT_EQ(factory.made, 11);
    EXPECT_TRUE(view->VolumeSlider().IsEnabledSelf());
}

TEST_F(MainPanelTest, TheSetupSwitchFollowsTheSetupDumpCapability) {
    MakePanel();
    // Enabled exactly when the module reports capability 0x0200. The check is repeated after an
    // unrelated volume edit, which must not change it.
    EXPECT_EQ(view->SetupSwitchEnabled(), proteus->HasCapability(0x0200));
    ASSERT_TRUE(view->VolumeSlider().Commit(90));
    EXPECT_EQ(view->SetupSwitchEnabled(), proteus->HasCapability(0x0200));
}

TEST_F(MainPanelTest, ChannelRangeAndTextsFollowTheBSide) {
    MakePanel();
    // Sixteen channels on A alone give a maximum of 15. Adding B and updating the range gives 31,
    // with 0 shown as "1A" and 31 as "16B".
    EXPECT_EQ(proteus->FindParameter(MULTIMODE_BASIC_CHANNEL).maximum, 15);
    OpenBSide();
    view->SetAltPort(altPort.get());
    view->UpdateChannelRange();
    EXPECT_EQ(proteus->FindParameter(MULTIMODE_BASIC_CHANNEL).maximum, 31);
    EXPECT_EQ(view->ChannelSlider().ValueText(0), "1A");
    EXPECT_EQ(view->ChannelSlider().ValueText(31), "16B");
}

TEST_F(MainPanelTest, CtrlTabVisitsShownPopupsInNameOrderThenTheMainWindow) {
    MakePanel();
    int mainWindow = 0;
    MainPanelHooks hooks;
    hooks.focusMainWindow = [&] { ++mainWindow; };
    view->SetHooks(hooks);
    // None shown: the main window keeps it.
    EXPECT_EQ(view->CycleFocus(std::nullopt), std::nullopt);
    EXPECT_EQ(mainWindow, 1);
    // Setup is opened before Master, but the cycle visits Master first, then SetupInfo, since it
    // follows name order, not opening order. After the last popup it returns to the main window,
    // the hook's second call.
    view->PopupSwitch(panel_item::kSetup).Click();
    view->PopupSwitch(panel_item::kMaster).Click();
    EXPECT_EQ(view->CycleFocus(std::nullopt), "Master");
    EXPECT_EQ(view->CycleFocus("Master"), "SetupInfo");
    EXPECT_EQ(view->CycleFocus("SetupInfo"), std::nullopt);
    EXPECT_EQ(mainWindow, 2);
    EXPECT_EQ(factory.focused, (std::vector<std::string>{"Master", "SetupInfo"}));
}

TEST_F(MainPanelTest, ProgressLowersOnlyTheCursorsItRaisedAndStopsAtTheMaximum) {
    MakePanel();
    // An end with no progress started leaves the cursor count at 0, since the count does not go
    // below zero.
    view->OnProgressEnd();
    EXPECT_EQ(view->ProgressCursors(), 0u);
    // Five steps on a range of 0 to 2 stop at 2.
    view->OnProgressStart(0, 2, "Reading");
    for (int step = 0; step < 5; ++step) {
        view->OnProgressStep();
    }
    EXPECT_EQ(view->Progress().position, 2);
    EXPECT_EQ(view->ProgressCursors(), 1u);
    view->OnProgressEnd();
    // Two ends for one start: the second one finds nothing left to lower.
    view->OnProgressEnd();
    EXPECT_EQ(view->ProgressCursors(), 0u);
    EXPECT_FALSE(view->Progress().active);
}

// A long operation keeps the thread away from the event loop: while the module is awaited the
// whole window is asked to repaint (where a message box stood, too), not only the progress bar.
TEST_F(MainPanelTest, TheWholeWindowIsAskedToRepaintWhileALongOperationWaits) {
    MakePanel();
    int repaintsWhileBusy = 0;
    int steps = 0;
    MainPanelHooks hooks;
    // Both hooks count only while progress is active, so calls before or after the read are not
    // counted.
    hooks.progressChanged = [&] { steps += view->Progress().active ? 1 : 0; };
    hooks.repaint = [&] { repaintsWhileBusy += view->Progress().active ? 1 : 0; };
    view->SetHooks(hooks);
    ArpPattern pattern;
    ASSERT_TRUE(proteus->OtherDumps().ReadArpData(pattern));
    EXPECT_GT(steps, 0);
    // At least once for each value read.
    EXPECT_GE(repaintsWhileBusy, steps - 1);
}

TEST_F(MainPanelTest, UndoOfAKeyboardSwitchGivesTheKeyboardItsModeBack) {
    MakePanel();
    ManualTicker ticker;
    ModuleTickOutput output(*proteus);
    KeyBoardCtrl keyboard(*view, ticker, output);
    KeyboardPanel strip(*view, keyboard.Engine());
    view->AttachKeyboard(&strip, &keyboard);
    Parameter& latch = strip.Latch();
    // Switching on Latch through the strip sets the keyboard mode and makes one undo entry. Undo
    // must restore both the mode and the switch's value, and redo both again.
    latch.ChangeValue(1);
    ASSERT_TRUE(strip.ParameterEdit(latch));
    EXPECT_EQ(keyboard.Engine().Mode(), KeyboardEngine::kLatch);
    ASSERT_EQ(view->History().UndoEntries().size(), 1u);
    view->History().Undo();
    EXPECT_EQ(keyboard.Engine().Mode(), KeyboardEngine::kNormal);
    EXPECT_EQ(latch.value, 0);
    EXPECT_TRUE(view->History().UndoEntries().empty());
    view->History().Redo();
    EXPECT_EQ(keyboard.Engine().Mode(), KeyboardEngine::kLatch);
    EXPECT_EQ(latch.value, 1);
    EXPECT_EQ(view->History().UndoEntries().size(), 1u);
    // Detached before the local keyboard and strip are destroyed, since the panel outlives them
    // until TearDown.
    view->AttachKeyboard(nullptr, nullptr);
}

// Every control of the table is of its row's kind, as the window places its widget, and bound to
// its row's record; when the module object reports a change of that record, whether the
// module's or one of the panel's own buttons, the control takes the new value, except a push
// button (Sounds Off), which holds no state.
TEST_F(MainPanelTest, EveryControlOfTheTableTakesItsRecordsChange) {
    MakePanel();
    ASSERT_FALSE(view->ControlsInOrder().empty());
    for (const auto& [row, control] : view->ControlsInOrder()) {
        SCOPED_TRACE(std::string(row->caption));
        // The control found by item must be the one the typed accessor gives for that row's kind;
        // any kind not named here is reached as a button.
        EXPECT_EQ(view->Control(row->item), control);
        switch (row->kind) {
            case PanelClass::kTracker:
                EXPECT_EQ(&view->Tracker(row->item), control);
                break;
            case PanelClass::kMixMenu:
            case PanelClass::kArpMenu:
                EXPECT_EQ(&view->Menu(row->item), control);
                break;
            case PanelClass::kSelect:
                EXPECT_EQ(&view->PresetSelector(), control);
                break;
            default:
                EXPECT_EQ(&view->Button(row->item), control);
                break;
        }
        Parameter* record = control->Own();
        // Rows with record 0 have no record of their own; only the rest are checked for changes.
        if (row->record == 0) {
            EXPECT_EQ(record, nullptr);
            continue;
        }
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->number, row->record);
        const std::int32_t before = record->value;
        Parameter changed = *record;
        changed.previousValue = changed.value;
        // Flips between 0 and 1, so the new value always differs: 5 becomes 0 and 0 becomes 1.
        changed.value = changed.value == 0 ? 1 : 0;
        view->OnParameterChanged(changed);
        // A push button keeps its value. Every other control takes the changed value, and a
        // tracker also shows it as its slider value.
        EXPECT_EQ(record->value, row->kind == PanelClass::kButton ? before : changed.value);
        if (row->kind == PanelClass::kTracker) {
            EXPECT_EQ(view->Tracker(row->item).Value(), changed.value);
        }
    }
    EXPECT_EQ(view->GetParameter(9018)->name, "SOUNDS_OFF_BUTTON");
}

}  // namespace
}  // namespace tonarch
