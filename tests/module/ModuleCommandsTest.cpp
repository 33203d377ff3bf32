// The module commands against the virtual module: the bytes on the wire, the pauses, the
// button echo, the display, the device-id recovery of a loaded setup, the reselection after a
// preset dump and the beat data cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "CapturedLog.h"
#include "EmulatorProteusFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/VirtualModule.h"
#include "module/transfers/ModuleCommands.h"
#include "protocol/ProteusRequests.h"

namespace tonarch {
namespace {

using emulator::FaultPlan;
using emulator::ReplyFault;
using emulator::ReplyFaultRule;
using emulator::VirtualModule;

class DataChangedListener : public ProteusEvents {
public:
    // Counted for each case of the command table. The count is reset before each command, so a
    // case expects exactly 0 or 1.
    void OnModuleDataChanged() override { ++changes; }
    int changes = 0;
};

// The module object with its protected steps in reach, and a setup buffer that knows the preset
// of each channel given to it.
class CommandsProteus : public ConnectingProteus {
public:
    using ConnectingProteus::ConnectingProteus;
    using Proteus::ReadDisplayBankScope;
    // Makes the protected update callable from the tests by forwarding to the module object's own
    // version.
    void UpdateBeatDataCache() override { Proteus::UpdateBeatDataCache(); }

    // Maps a channel to the pair that SetupBufferPresetOfChannel puts into romId and value.
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> channelPresets;
    // Every channel SetupBufferPresetOfChannel was asked for, in order, including channels it did
    // not know.
    std::vector<std::int32_t> channelsAsked;

protected:
    // Stands in for the setup buffer. An unknown channel returns false and leaves the parameter
    // untouched, which is how GetBeatData(9) below fails.
    bool SetupBufferPresetOfChannel(std::int32_t channel, Parameter& preset) override {
        channelsAsked.push_back(channel);
        const auto found = channelPresets.find(channel);
        if (found == channelPresets.end()) {
            return false;
        }
        preset.romId = found->second.first;
        preset.value = found->second.second;
        return true;
    }
};

class ModuleCommandsTest : public EmulatorProteusTest {
protected:
    // The arp module is added before any test calls Open, so a test can change the module's
    // behaviour or stored data before the connection.
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
    }
    void TearDown() override {
        // The module object goes first, before the fixture it was built from is torn down.
        module.reset();
        EmulatorProteusTest::TearDown();
    }

    // Three rounds of flushing and dispatching let the connection exchange complete before
    // usability is checked. Clearing the traffic then leaves the tests seeing only their own
    // messages.
    void Open() {
        module = std::make_unique<CommandsProteus>(devices, clock);
        ASSERT_TRUE(module->OpenPort(TestPortSettings(kDevice)));
        for (int round = 0; round < 3; ++round) {
            pair->Flush();
            module->Window().DispatchPending();
        }
        ASSERT_TRUE(module->IsUsable());
        port->Traffic().Clear();
    }

    // Everything the module received since the traffic was last cleared.
    std::vector<Bytes> Received() {
        // Flushes and dispatches first, so messages still in flight are counted.
        pair->Flush();
        module->Window().DispatchPending();
        return port->Traffic().Received();
    }
    // Counts exact matches of the whole message, so a message that differs in any byte is not
    // counted.
    std::size_t Count(const Bytes& message) {
        std::size_t count = 0;
        for (const Bytes& bytes : Received()) {
            count += bytes == message;
        }
        return count;
    }
    // Parameter-value messages carrying this many id/value pairs.
    std::size_t EditsWithPairs(std::size_t pairs) {
        // Matches on byte 6 equal to twice the pair count, as each pair takes two counted units.
        // For example, the three-pair reselection has byte 6 equal to 6.
        std::size_t count = 0;
        for (const Bytes& bytes : Received()) {
            count +=
                bytes.size() > 6 && bytes[1] == 0x18 && bytes[5] == 0x01 && bytes[6] == 2 * pairs;
        }
        return count;
    }
    // Runs the action on the first module of the port and returns its result.
    template <typename Result>
    Result WithModule(const std::function<Result(VirtualModule&)>& action) {
        return port->WithModule(0, action);
    }
    // Returns an empty string when no message has been shown, so a search in it finds nothing
    // rather than failing.
    std::string LastShown() {
        const auto shown = messages.Shown();
        return shown.empty() ? std::string() : shown.back().text;
    }

    std::unique_ptr<CommandsProteus> module;
};

// One command with the exact first message it must send. sleptMs is the pause expected on the
// fixture clock; changesData says whether the listener must hear one data change.
struct CommandCase {
    const char* name;
    std::function<bool(Proteus&)> command;
    Bytes wire;
    std::uint32_t sleptMs;
    bool changesData;
};

TEST_F(ModuleCommandsTest, CommandsSendTheirBytesThenPauseAndMarkChangesAsTheModuleNeeds) {
    Open();
    // A key number beyond the 0-127 range of a single data byte, used to check how such a key goes
    // on the wire.
    const TuningChange highKey{130, 200, 1, 2};
    const CommandCase cases[] = {
        {"whole preset from a ROM",
         [](Proteus& p) { return p.Commands().CopyPreset(0x20, 300, 3, 5); },
         {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x20, 0x2C, 0x02, 0x05, 0x00, 0x03, 0x00, 0xF7},
         500,
         false},
        {"preset part through the long form",
         [](Proteus& p) { return p.Commands().CopyPreset(0x23, 7, 0, -1, 9, -1); },
         {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x23, 0x07, 0x00, 0x09, 0x00, 0x00, 0x00, 0xF7},
         500,
         false},
        {"preset into the edit buffer",
         [](Proteus& p) { return p.Commands().CopyPreset(0x20, 7, 3, -1); },
         {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x20, 0x07, 0x00, 0x7F, 0x7F, 0x03, 0x00, 0xF7},
         0,
         false},
        {"layer",
         [](Proteus& p) { return p.Commands().CopyPreset(0x25, 300, 3, 1, 5, 2); },
         {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x25, 0x2C, 0x02, 0x01, 0x00, 0x05, 0x00, 0x02, 0x00, 0x03,
          0x00, 0xF7},
         0,
         true},
        {"all layers' filters",
         [](Proteus& p) { return p.Commands().CopyPreset(0x27, 4, 0, -1, 6, -1); },
         {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x27, 0x04, 0x00, 0x7F, 0x7F, 0x06, 0x00, 0x7F, 0x7F, 0x00,
          0x00, 0xF7},
         0,
         true},
        {"arp",
         [](Proteus& p) { return p.Commands().CopyArp(5, 50, 9); },
         {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x2B, 0x32, 0x00, 0x05, 0x00, 0x09, 0x00, 0xF7},
         500,
         true},
        {"setup to a stored setup",
         [](Proteus& p) { return p.Commands().CopySetup(3, 10); },
         {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x2C, 0x03, 0x00, 0x0A, 0x00, 0xF7},
         0,
         true},
        {"randomise",
         [](Proteus& p) { return p.Commands().RandomiseEditBuffer(); },
         {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x71, 0x7F, 0x7F, 0x00, 0x00, 0xF7},
         500,
         true},
        {"single-note tuning with a key beyond 127",
         [&highKey](Proteus& p) {
             return p.Commands().SendSingleNoteTuningChanges(3, std::span(&highKey, 1));
         },
         {0xF0, 0x7F, 0x10, 0x08, 0x02, 0x03, 0x01, 0x7F, 0x7F, 0x01, 0x02, 0xF7},
         0,
         true},
    };
    DataChangedListener listener;
    module->AddListener(&listener);
    // The cases share one module and listener. Traffic and the change count are reset for each
    // case, so each case judges only itself.
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        port->Traffic().Clear();
        listener.changes = 0;
        const std::uint32_t start = clock.NowMs();
        {
            ProteusTransaction transaction(*module);
            EXPECT_TRUE(c.command(*module));
        }
        // In these cases the pause is either 500 or 0: copies of whole presets from a ROM, arps
        // and randomising wait, while edit-buffer copies, layers, setups and tuning do not.
        EXPECT_EQ(TicksBetween(start, clock.NowMs()), c.sleptMs);
        ASSERT_FALSE(Received().empty());
        // Only the first message is compared with the expected bytes; anything the command sends
        // after it is not checked here.
        EXPECT_EQ(Received().front(), c.wire);
        EXPECT_EQ(listener.changes, c.changesData ? 1 : 0);
    }
    module->RemoveListener(&listener);
}

// The module answers a command with nothing, or refuses it with an error reply: a round trip
// after the command brings that. An error reply to something sent before the command is none of
// its business.
TEST_F(ModuleCommandsTest, ACommandTheModuleRefusesFailsAndAnEarlierRefusalFailsNone) {
    struct Refusable {
        const char* name;
        std::uint8_t command;
        std::function<bool(Proteus&)> run;
    };
    const Refusable commands[] = {
        {"preset copy", ProteusCommand::kCopyPreset,
         [](Proteus& p) { return p.Commands().CopyPreset(0x20, 7, 3, 5); }},
        {"layer copy", ProteusCommand::kCopyLayer,
         [](Proteus& p) { return p.Commands().CopyPreset(0x25, 7, 3, 1, 5, 2); }},
        {"arp copy", ProteusCommand::kCopyArp,
         [](Proteus& p) { return p.Commands().CopyArp(1, 5, 3); }},
        {"setup copy", ProteusCommand::kCopySetup,
         [](Proteus& p) { return p.Commands().CopySetup(3, 10); }},
        {"setup loaded into the current setup", ProteusCommand::kCopySetup,
         [](Proteus& p) { return p.Commands().CopySetup(3, -1); }},
        {"randomise", ProteusCommand::kRandomise,
         [](Proteus& p) { return p.Commands().RandomiseEditBuffer(); }},
    };
    Open();
    CapturedLog log;
    for (const Refusable& c : commands) {
        SCOPED_TRACE(c.name);
        // The module refuses this case's command with an error reply. The command must then fail,
        // and the log must name the refused command.
        port->WithFaults([&c](FaultPlan& faults) { faults.FailRequests({.command = c.command}); });
        EXPECT_FALSE(c.run(*module));
        EXPECT_GE(log.Count("Error received for cmd " + std::to_string(c.command)), 1u);

        // A randomise sent on its own and refused: its error reply comes with the next read
        // and stays there, as nobody asks for it.
        port->WithFaults([](FaultPlan& faults) {
            faults.FailRequests({.command = ProteusCommand::kRandomise});
        });
        // Sent as raw bytes through Send, not as a command, so nothing waits for this randomise's
        // reply.
        const Bytes randomise = *BuildRandomise(kDevice);
        ASSERT_TRUE(module->Send(randomise.data(), randomise.size()));
        std::int32_t value = 0;
        // The refusal of the raw randomise arrives with this read and is left unclaimed. The next
        // command must still succeed, so it must not take that older error as its own refusal.
        ASSERT_TRUE(module->LowLevelParameterRequest(MULTIMODE_BASIC_CHANNEL, value));
        EXPECT_TRUE(c.run(*module));
    }
}

TEST_F(ModuleCommandsTest, ManyTuningChangesGoIn127s) {
    Open();
    // 300 changes go out as 127 + 127 + 46. Each message is 8 bytes plus 4 per change, so the last
    // one is 8 + 4 × 46 = 192 bytes.
    std::vector<TuningChange> changes(300, TuningChange{60, 61, 0, 0});
    ASSERT_TRUE(module->Commands().SendSingleNoteTuningChanges(0, changes));
    std::vector<int> counts;
    for (const Bytes& bytes : Received()) {
        counts.push_back(bytes[6]);
        EXPECT_EQ(bytes.size(), 8u + 4u * bytes[6]);
    }
    EXPECT_EQ(counts, (std::vector<int>{127, 127, 46}));
}

TEST_F(ModuleCommandsTest, AuditionOpensPressesReleasesAndCloses) {
    Open();
    // An audition is a whole session: open, press button 4, release it, close. The panel counts
    // one audition.
    ASSERT_TRUE(module->Commands().PlayAudition());
    const std::vector<Bytes> expected = {
        *BuildOpenSession(kDevice), *BuildButton(kDevice, {4, true}),
        *BuildButton(kDevice, {4, false}), *BuildCloseSession(kDevice)};
    EXPECT_EQ(Received(), expected);
    EXPECT_EQ(WithModule<int>([](VirtualModule& m) { return m.Panel().Auditions(); }), 1);
}

TEST_F(ModuleCommandsTest, ModuleThatDoesNotEchoCostsOneTimeOutPerConnection) {
    // Set before Open, so the module never echoes a button from the start of the connection.
    WithModule<int>([](VirtualModule& m) {
        m.Behaviours().silentButtons = true;
        return 0;
    });
    Open();
    CapturedLog log;
    std::uint32_t start = clock.NowMs();
    ASSERT_TRUE(module->Commands().PlayAudition());
    // The first audition waits out one echo timeout, between 1000 and 2000 ticks.
    EXPECT_GE(TicksBetween(start, clock.NowMs()), 1000u);
    EXPECT_LT(TicksBetween(start, clock.NowMs()), 2000u);
    start = clock.NowMs();
    // Once the missing echo is known for this connection, the second audition and the button click
    // cost no time, and the log notes it only once.
    ASSERT_TRUE(module->Commands().PlayAudition());
    EXPECT_TRUE(module->Commands().ClickButton(2));
    EXPECT_EQ(TicksBetween(start, clock.NowMs()), 0u);
    EXPECT_EQ(log.Count("does not echo"), 1u);
    // Each of the two auditions ends with a close-session message.
    EXPECT_EQ(Count(*BuildCloseSession(kDevice)), 2u);
    EXPECT_EQ(WithModule<int>([](VirtualModule& m) { return m.Panel().Auditions(); }), 2);
}

TEST_F(ModuleCommandsTest, PressWhoseEchoIsLostIsStillReleasedAndTheSessionClosed) {
    Open();
    // The first click shows the module does echo, so the lost echo below is not taken as a module
    // that never echoes.
    ASSERT_TRUE(module->Commands().ClickButton(2));  // the module echoes
    port->Traffic().Clear();
    port->WithFaults([](FaultPlan& faults) {
        faults.AddReplyFault({ReplyFault::kDrop, *BuildButton(kDevice, {4, true})});
    });
    // The dropped echo of the press fails the audition. The release and the close are still sent,
    // so the module is not left with a held button or an open session.
    EXPECT_FALSE(module->Commands().PlayAudition());
    const std::vector<Bytes> expected = {
        *BuildOpenSession(kDevice), *BuildButton(kDevice, {4, true}),
        *BuildButton(kDevice, {4, false}), *BuildCloseSession(kDevice)};
    EXPECT_EQ(Received(), expected);
}

TEST_F(ModuleCommandsTest, ScreenOfSixFromColumn19GivesTheBankInFiveCharacters) {
    Open();
    const std::string row =
        WithModule<std::string>([](VirtualModule& m) { return m.Panel().Rows(m.Model())[0]; });
    std::string text;
    // Six display units from column 19 give five characters of the first row, exactly as the
    // virtual panel shows them.
    ASSERT_TRUE(module->Commands().ScreenDump(text, 6, 0, 19));
    EXPECT_EQ(text, row.substr(19, 5));
    std::string scope;
    // Reading the bank scope gives the same text as this screen dump.
    ASSERT_TRUE(module->ReadDisplayBankScope(scope));
    EXPECT_EQ(scope, text);
}

TEST_F(ModuleCommandsTest, CheckModeLeavesMenusWithTheHomeButtonAndGivesUpAfterFourLooks) {
    Open();
    struct MenuCase {
        int depth;
        bool normal;
        std::size_t presses;
    };
    // Depth 0 is normal at once: no presses and one look. Depth 2 needs two home presses and three
    // looks. Depth 5 is given up after four looks and four presses, and CheckMode returns false.
    for (const MenuCase c : {MenuCase{0, true, 0}, MenuCase{2, true, 2}, MenuCase{5, false, 4}}) {
        SCOPED_TRACE(c.depth);
        WithModule<int>([&c](VirtualModule& m) {
            m.Panel().SetMenuDepth(c.depth);
            return 0;
        });
        port->Traffic().Clear();
        EXPECT_EQ(module->Commands().CheckMode(), c.normal);
        EXPECT_EQ(Count(*BuildButton(kDevice, {1, true})), c.presses);
        EXPECT_EQ(Count(*BuildButton(kDevice, {1, false})), c.presses);
        EXPECT_EQ(Count(*BuildScreenDumpRequest(kDevice)), c.normal ? c.presses + 1 : 4u);
        // Every case ends with the session closed, including the one that gives up.
        EXPECT_EQ(Received().back(), *BuildCloseSession(kDevice));
    }
}

TEST_F(ModuleCommandsTest, SetupLoadedAtTheSameDeviceIdNeedsNoSearch) {
    Open();
    // Passing -1 loads stored setup 5 into the current setup.
    ASSERT_TRUE(module->Commands().CopySetup(5, -1));
    EXPECT_EQ(Count(*BuildIdentityRequest(0x7F)), 0u);
    // One read of the device id, which finds it unchanged, is enough. No search over all ids is
    // made.
    EXPECT_EQ(Count(*BuildParameterRequest(kDevice, MASTER_MIDI_ID)), 1u);
    EXPECT_EQ(module->DeviceId(), kDevice);
}

// Stored setup 5 carries device id 0x22: loading it moves the module there. Other modules on
// the port are added before the connection, faults after it.
struct RecoveryCase {
    const char* name;
    std::function<void(emulator::VirtualModulePort&)> others;
    std::function<void(FaultPlan&)> faults;
    bool found;
    std::string text;  // a part of the message shown
};

class SetupRecoveryTest : public ModuleCommandsTest,
                          public ::testing::WithParamInterface<RecoveryCase> {};

// The stored setup carries a device id other than the connection's, so loading it makes the module
// search for where it moved. Each case makes exactly one search, and the module keeps its old id
// whenever the move is not followed.
TEST_P(SetupRecoveryTest, SetupThatMovesTheModuleIsFollowedOrReported) {
    const RecoveryCase& c = GetParam();
    if (c.others) {
        c.others(*port);
    }
    // Storing the current setup while the module is at 0x22 puts that id into setup 5. The module
    // is then put back at kDevice for the connection.
    WithModule<int>([](VirtualModule& m) {
        m.Model().SetDeviceId(0x22);
        m.Model().CopySetup({-1, 5});
        m.Model().SetDeviceId(kDevice);
        return 0;
    });
    Open();
    // The faults are set after Open so that the connection itself is not affected.
    if (c.faults) {
        port->WithFaults(c.faults);
    }
    EXPECT_EQ(module->Commands().CopySetup(5, -1), c.found);
    EXPECT_EQ(Count(*BuildIdentityRequest(0x7F)), 1u);
    EXPECT_EQ(module->DeviceId(), c.found ? 0x22 : kDevice);
    if (c.found) {
        EXPECT_TRUE(messages.Shown().empty());
    } else {
        // A failed follow-up is reported to the user, and the message must contain the row's text.
        EXPECT_NE(LastShown().find(c.text), std::string::npos) << LastShown();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, SetupRecoveryTest,
    ::testing::Values(
        RecoveryCase{"TheOneModule", {}, {}, true, ""},
        RecoveryCase{"AnotherModuleAlreadyAtTheNewId",
                     [](emulator::VirtualModulePort& port) {
                         port.AddModule(emulator::ArpModuleProfile(), 0x22);
                     },
                     {},
                     false,
                     "same device ID"},
        RecoveryCase{"ATwinElsewhereOnThePort",
                     [](emulator::VirtualModulePort& port) {
                         port.AddModule(emulator::ArpModuleProfile(), 0x30);
                     },
                     {},
                     false,
                     "more than one device"},
        RecoveryCase{"OnlyAnotherKindOfModuleAnswers",
                     [](emulator::VirtualModulePort& port) {
                         port.AddModule(emulator::RackModuleProfile(), 0x30);
                     },
                     [](FaultPlan& faults) {
                         // Drops the replies that begin with these bytes, so the only answer that
                         // arrives comes from the module of another kind.
                         faults.AddReplyFault({ReplyFault::kDrop, {0xF0, 0x7E, 0x22, 0x06, 0x02}});
                     },
                     false, "could not find this module"},
        RecoveryCase{"TheModuleDoesNotDescribeItself",
                     {},
                     // Every try of the request: an error from another device id ends no
                     // wait.
                     [](FaultPlan& faults) {
                         faults.FailRequests({ProteusCommand::kHardwareConfigRequest, 1, 0, 3});
                     },
                     false,
                     "unable to enumerate"}),
    [](const ::testing::TestParamInfo<RecoveryCase>& param) { return param.param.name; });

TEST_F(ModuleCommandsTest, EditAfterAPresetDumpIsPrecededByOneReselection) {
    // The module refuses edits after a preset dump until the edit buffer is selected again.
    WithModule<int>([](VirtualModule& m) {
        m.Behaviours().lockEditsAfterPresetDump = true;
        return 0;
    });
    Open();
    const auto channelBank = [this] {
        return WithModule<int>([](VirtualModule& m) {
            const auto& setup = m.Model().CurrentSetup();
            const int channel = setup.Global(emulator::ParameterNumber::kBasicChannel);
            return setup.channels[static_cast<std::size_t>(channel)]
                                 [emulator::ParameterNumber::kChannelPresetRomId -
                                  emulator::kFirstChannelParameter];
        });
    };
    // The channel's bank is read before the dump, so it can be checked to be unchanged after the
    // reselection.
    const int bank = channelBank();
    DumpList dump;
    ASSERT_TRUE(module->Dumps().DownloadPreset(0x02, 3, 1, -1, false, dump));
    Parameter frequency = module->FindParameter(LAYER_FILT_FREQ);
    // Two edits after one dump: the first pays for the reselection and waits 20 ticks, the second
    // goes straight through. Both values must reach the module.
    for (const int value : {77, 78}) {
        const std::uint32_t start = clock.NowMs();
        frequency.value = value;
        ASSERT_TRUE(module->ParameterEdit(frequency));
        pair->Flush();
        EXPECT_EQ(WithModule<int>([](VirtualModule& m) {
                      return m.Model().Read(LAYER_FILT_FREQ).value_or(-1);
                  }),
                  value);
        // Only the first edit after the dump waits for the module to take the reselection.
        EXPECT_EQ(TicksBetween(start, clock.NowMs()), value == 77 ? 20u : 0u);
    }
    // Exactly one three-pair message was sent: the reselection.
    EXPECT_EQ(EditsWithPairs(3), 1u);
    const std::vector<Bytes> received = Received();
    // Finds the reselection by byte 6 equal to 6, that is, three pairs.
    const auto reselection = std::find_if(received.begin(), received.end(), [](const Bytes& bytes) {
        return bytes.size() > 6 && bytes[5] == 0x01 && bytes[6] == 6;
    });
    ASSERT_NE(reselection, received.end());
    // The reselection selects the basic channel and then selects preset -1. The test's comment
    // below says this names the edit buffer.
    const std::vector<ParameterPair> pairs = {
        {MULTIMODE_CHANNEL_SELECT, module->FindParameter(MULTIMODE_BASIC_CHANNEL).value},
        {138, 0},
        {PRESET_SELECT, -1}};
    EXPECT_EQ(*reselection, *BuildParameterEdits(kDevice, pairs));
    EXPECT_FALSE(WithModule<bool>([](VirtualModule& m) { return m.EditsLocked(); }));
    // The reselection names the edit buffer: the channel keeps the bank of its preset.
    EXPECT_EQ(channelBank(), bank);

    // A dump sent to the module locks it as well; each dump costs one reselection.
    ASSERT_TRUE(module->Dumps().UploadPreset(true, 9, -1, dump, false));
    frequency.value = 79;
    ASSERT_TRUE(module->ParameterEdit(frequency));
    EXPECT_EQ(EditsWithPairs(3), 2u);
}

TEST_F(ModuleCommandsTest, BeatDataCacheHoldsEveryPartAndEndsOnPartZero) {
    Open();
    // The selection of part 5 is lost on the way once: read back, it is sent again before the
    // part's values are read, and they are not taken for part 4's.
    port->WithFaults([](FaultPlan& faults) {
        Bytes selectPart5 = *BuildParameterEdit(kDevice, LAYER_SELECT, 5);
        selectPart5.pop_back();
        faults.AddIncomingFault({.prefix = selectPart5});
    });
    // Each part's trigger key and, for parts 0-15, its velocity, as the module holds them.
    WithModule<int>([](VirtualModule& m) {
        // Part numbers give distinct values for each part, so a value read from the wrong part
        // shows up. The module is left at part 7, so ending on part 0 has to be done by the
        // update.
        for (int part = 0; part < 24; ++part) {
            m.Model().Write(LAYER_SELECT, part);
            m.Model().Write(BEAT_TRIGGER_KEY, 36 + part);
            m.Model().Write(BEAT_TRIGGER_LATCH, part % 2);
            if (part < 16) {
                m.Model().Write(BEATS_VELOCITY, part);
                m.Model().Write(BEATS_GROUP, part % 4);
            }
        }
        m.Model().Write(LAYER_SELECT, 7);
        return 0;
    });
    module->UpdateBeatDataCache();
    const Proteus::BeatData& beats = module->Beats();
    for (std::size_t part = 0; part < 24; ++part) {
        SCOPED_TRACE(part);
        EXPECT_EQ(beats.triggerKey[part], 36 + static_cast<int>(part));
        EXPECT_EQ(beats.triggerLatch[part], static_cast<int>(part % 2));
        // Parts 16-23 have no velocity or group; the cache holds 0 for them.
        EXPECT_EQ(beats.velocity[part], part < 16 ? static_cast<int>(part) : 0);
        EXPECT_EQ(beats.group[part], part < 16 ? static_cast<int>(part % 4) : 0);
    }
    // Parts 16-23 have no velocity, transposition or group to ask for.
    EXPECT_EQ(Count(*BuildParameterRequest(kDevice, BEATS_VELOCITY)), 16u);
    EXPECT_EQ(Count(*BuildParameterRequest(kDevice, BEAT_TRIGGER_KEY)), 24u);
    // Part 5 is selected twice: the lost selection, then its resend.
    EXPECT_EQ(Count(*BuildParameterEdit(kDevice, LAYER_SELECT, 5)), 2u);
    // Every selection is read back once, the last one too.
    EXPECT_EQ(Count(*BuildParameterRequest(kDevice, LAYER_SELECT)), 24u + 1u + 1u);
    const std::vector<Bytes> received = Received();
    ASSERT_GE(received.size(), 2u);
    // The last two messages are the selection of part 0 and its read-back, so the module and the
    // cache both end at layer 0.
    EXPECT_EQ(received[received.size() - 2], *BuildParameterEdit(kDevice, LAYER_SELECT, 0));
    EXPECT_EQ(received.back(), *BuildParameterRequest(kDevice, LAYER_SELECT));
    EXPECT_EQ(module->CurrentLayer(), 0);
    EXPECT_EQ(WithModule<int>([](VirtualModule& m) { return *m.Model().Read(LAYER_SELECT); }), 0);
}

TEST_F(ModuleCommandsTest, BeatChannelPresetAndItsRiffComeFromTheSetupAndTheModule) {
    Open();
    const int riff = WithModule<int>([](VirtualModule& m) {
        return m.Model().PresetAt(3, 1)->Get(emulator::ParameterNumber::kPresetRiff);
    });
    // Channel 0 answers ROM 3, preset 1; channel 5 answers ROM 0, preset 7. No other channel is
    // known.
    module->channelPresets[0] = {3, 1};
    module->channelPresets[5] = {0, 7};
    BeatPreset preset;
    ASSERT_TRUE(module->GetBeatData(-1, preset));  // the basic channel
    EXPECT_EQ(preset.simmId, 3);
    EXPECT_EQ(preset.preset, 1);
    // The riff is not in the setup; it is taken from the module's own copy of preset 1 in ROM 3.
    EXPECT_EQ(preset.riff, riff);
    EXPECT_FALSE(module->GetBeatData(9, preset));  // a channel the setup does not know

    // A new beat channel is read as itself, not as the basic channel.
    module->channelsAsked.clear();
    Parameter beatChannel = module->FindParameter(BEATS_CHANNEL);
    beatChannel.value = 5;
    // Editing the beat channel reads the preset of the new channel. Only channel 5 is asked, so
    // the basic channel is not read in its place.
    ASSERT_TRUE(module->ParameterEdit(beatChannel));
    EXPECT_EQ(module->channelsAsked, std::vector<std::int32_t>{5});
    EXPECT_EQ(module->Beats().channel, 5);
    EXPECT_EQ(module->Beats().preset.preset, 7);
}

}  // namespace
}  // namespace tonarch
