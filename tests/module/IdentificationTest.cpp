// Identification against the virtual module: the device enquiry, the ROM list with its object
// counts, the capability probe, and the enumeration of several modules on one port.
#include <functional>

#include "EmulatorProteusFixture.h"
#include "protocol/ProteusProtocol.h"
#include "services/GlobalConfigurations.h"
#include "support/ScratchFolder.h"

namespace tonarch {
namespace {

// Counts what the module object tells its listeners.
class ConnectionListener : public ProteusEvents {
public:
    void OnModuleConnected() override { ++connected; }
    void OnModuleDisconnected() override { ++disconnected; }
    void OnProgressStart(int, int, const std::string& text) override { progress.push_back(text); }
    int connected = 0;
    int disconnected = 0;
    std::vector<std::string> progress;
};

struct ProfileCase {
    emulator::ModuleProfile profile;
    int member;
    const char* revision;
    // Channels, arps, controllers, the display and every dump the module answers.
    std::uint32_t capabilities;
};

class IdentificationTest : public EmulatorProteusTest,
                           public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(IdentificationTest, IdentifiesTheModuleLearnsItsRomsAndProbesOnlyOnce) {
    const ProfileCase& c = GetParam();
    AddModule(c.profile);
    ConnectionListener listener;
    proteus = std::make_unique<ConnectingProteus>(devices, clock);
    proteus->AddListener(&listener);
    ASSERT_TRUE(proteus->OpenPort(TestPortSettings(kDevice)));
    Settle();

    const auto received = port->Traffic().Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front(), (Bytes{0xF0, 0x7E, 0x10, 0x06, 0x01, 0xF7}));
    EXPECT_TRUE(proteus->IsUsable());
    EXPECT_EQ(listener.connected, 1);
    EXPECT_EQ(proteus->Hardware().member, c.member);
    EXPECT_EQ(proteus->Hardware().revision, c.revision);
    EXPECT_EQ(proteus->Capabilities(), c.capabilities);
    EXPECT_EQ(GetConfigurations().GetNumber(ConfigOption::Capabilities), c.capabilities);

    const SimmTable& simms = proteus->Simms();
    ASSERT_EQ(simms.count, c.profile.roms.size() + 1);
    for (std::size_t i = 0; i < c.profile.roms.size(); ++i) {
        const auto& rom = c.profile.roms[i];
        const SimmEntry& row = simms.rows[i];
        EXPECT_EQ(row.id, rom.id);
        EXPECT_EQ(row.presets, rom.presets);
        EXPECT_EQ(row.instruments, rom.instruments);
        EXPECT_EQ(row.arps, c.profile.arps ? rom.arps : 0);
        EXPECT_EQ(row.demos, rom.demos);
        EXPECT_EQ(row.riffs, rom.riffs);
        EXPECT_TRUE(row.isRom);
    }
    const SimmEntry& user = simms.rows[simms.count - 1];
    EXPECT_EQ(user.id, 0);
    EXPECT_EQ(user.presets, c.profile.UserPresets());
    EXPECT_EQ(user.setups, 64);
    // As many as the module holds: the arpeggiator members 100, the small one 2.
    EXPECT_EQ(user.arps, c.profile.UserArps());
    EXPECT_FALSE(user.isRom);
    proteus->RemoveListener(&listener);

    // The next connection knows the capabilities and the counts: no probe, no name request.
    proteus.reset();
    port->Traffic().Clear();
    Connect();
    EXPECT_TRUE(proteus->IsUsable());
    EXPECT_EQ(proteus->Capabilities(), c.capabilities);
    EXPECT_EQ(Sent(ProteusCommand::kParameterRequestMessage), 0u);
    EXPECT_EQ(Sent(ProteusCommand::kNameRequest), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, IdentificationTest,
    ::testing::Values(ProfileCase{emulator::ArpModuleProfile(), 13, "2.00", 0x1FF1},
                      ProfileCase{emulator::RackModuleProfile(), 2, "1.07", 0x1F41},
                      ProfileCase{emulator::TinyArpProfile(), 13, "2.00", 0x1FF1}));

// A module with two user arps is backed up whole: the backup asks for no arp it does not hold.
TEST_F(EmulatorProteusTest, AModuleWithFewerUserArpsIsBackedUpWhole) {
    AddModule(emulator::TinyArpProfile());
    Connect();
    ASSERT_TRUE(proteus->IsUsable());
    ScratchFolder scratch;
    EXPECT_TRUE(proteus->Backup().BackupModule(scratch.Path() / "backup", true, BackupKinds{}))
        << proteus->Backup().StoppedAt() << ": " << proteus->Backup().StopReason();
    EXPECT_TRUE(proteus->Backup().StoppedAt().empty());
}

// A ROM of the test's own making, to count its objects.
emulator::ModuleProfile CountingProfile() {
    emulator::ModuleProfile profile = emulator::RackModuleProfile();
    profile.roms = {{5, "TEST", 100, 1500, 0, 0, 0}};
    return profile;
}

TEST_F(EmulatorProteusTest, CountsObjectsAndRemembersTheCounts) {
    AddModule(CountingProfile());
    Connect();
    ASSERT_TRUE(proteus->IsUsable());
    struct CountCase {
        int kind;
        std::int32_t romId;
        std::int32_t expected;
        bool asksTheModule;
    };
    const CountCase cases[] = {
        {kObjectPreset, 5, 100, true},
        {kObjectInstrument, 5, 1001, true},
        // The rack module has no arpeggiator: its user arps, never counted at connection, are
        // asked for and found none.
        {kObjectDemo, 5, 0, false},
        {kObjectArp, 0, 0, true},
        {kObjectSetup, 0, 64, false},
        {kObjectSetup, 5, 0, false},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.kind);
        port->Traffic().Clear();
        EXPECT_EQ(proteus->CountRomObjects(c.kind, c.romId), c.expected);
        EXPECT_EQ(Sent(ProteusCommand::kNameRequest) > 0, c.asksTheModule);
        // Asked once, remembered afterwards.
        port->Traffic().Clear();
        EXPECT_EQ(proteus->CountRomObjects(c.kind, c.romId), c.expected);
        EXPECT_EQ(Sent(ProteusCommand::kNameRequest), 0u);
    }
    // A count already stored is used without asking.
    GetSettingsStore().Write(GetConfigurations().ConfigurationKey() + "\\ROMData\\5", "Riff",
                             SettingValue::Number(12));
    port->Traffic().Clear();
    EXPECT_EQ(proteus->CountRomObjects(kObjectRiff, 5), 12);
    EXPECT_EQ(Sent(ProteusCommand::kNameRequest), 0u);
}

TEST_F(EmulatorProteusTest, CountCutShortByALostPortIsNotRemembered) {
    AddModule(CountingProfile());
    Connect();
    ASSERT_TRUE(proteus->IsUsable());
    pair->UnplugOutput();
    Settle();
    EXPECT_EQ(proteus->CountRomObjects(kObjectPreset, 5), 0);
    EXPECT_FALSE(GetSettingsStore()
                     .Read(GetConfigurations().ConfigurationKey() + "\\ROMData\\5", "Preset")
                     .has_value());
}

TEST_F(EmulatorProteusTest, EnumeratesTheModulesOnThePortAndTheirRoms) {
    AddModule(emulator::ArpModuleProfile(), 0x10);
    AddModule(emulator::RackModuleProfile(), 0x11);
    Connect();
    ASSERT_TRUE(proteus->IsUsable());
    std::vector<Proteus::EnumeratedDevice> found;
    bool duplicates = true;
    ASSERT_TRUE(proteus->Identification().EnumerateDevices(found, duplicates));
    EXPECT_FALSE(duplicates);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].deviceId, 0x10);
    EXPECT_EQ(found[0].member, 13);
    EXPECT_EQ(found[0].simmIds, (std::vector<std::int32_t>{3, 9, 0}));
    EXPECT_EQ(found[1].deviceId, 0x11);
    EXPECT_EQ(found[1].simmIds, (std::vector<std::int32_t>{3, 6, 0}));
}

TEST_F(EmulatorProteusTest, TwoModulesWithOneIdAreReportedWithoutAskingTheirRoms) {
    AddModule(emulator::ArpModuleProfile(), 0x10);
    AddModule(emulator::RackModuleProfile(), 0x10);
    GetConfigurations().SetNumber(ConfigOption::Capabilities, 0x00F1);
    Connect();
    ASSERT_TRUE(proteus->IsUsable());
    port->Traffic().Clear();
    std::vector<Proteus::EnumeratedDevice> found;
    bool duplicates = false;
    ASSERT_TRUE(proteus->Identification().EnumerateDevices(found, duplicates));
    EXPECT_TRUE(duplicates);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(Sent(ProteusCommand::kHardwareConfigRequest), 0u);
}

// A module object whose last loading step sees the module go away.
class VanishingProteus : public ConnectingProteus {
public:
    VanishingProteus(MidiDevices& devices, Clock& clock, std::shared_ptr<VirtualMidiPair> pair)
        : ConnectingProteus(devices, clock), pair_(std::move(pair)) {}

protected:
    bool LoadModuleData() override {
        pair_->UnplugInput();
        pair_->Flush();
        PumpMessages();
        return true;
    }

private:
    std::shared_ptr<VirtualMidiPair> pair_;
};

TEST_F(EmulatorProteusTest, ModuleGoneDuringTheSequenceIsNeverAnnouncedAsConnected) {
    AddModule(emulator::RackModuleProfile());
    ConnectionListener listener;
    auto vanishing = std::make_unique<VanishingProteus>(devices, clock, pair);
    vanishing->AddListener(&listener);
    ASSERT_TRUE(vanishing->OpenPort(TestPortSettings(kDevice)));
    pair->Flush();
    vanishing->Window().DispatchPending();
    EXPECT_EQ(listener.disconnected, 1);
    EXPECT_EQ(listener.connected, 0);
    EXPECT_FALSE(vanishing->IsInitialised());
    vanishing->RemoveListener(&listener);
}

// Closing the port through the port's own paths (as a port, or by opening it again) closes the
// module object its way: the disconnection is handled before the call returns.
TEST_F(EmulatorProteusTest, TheModulesCloseRunsWhicheverWayThePortIsClosed) {
    AddModule(emulator::RackModuleProfile());
    struct Case {
        const char* how;
        std::function<void(Proteus&)> close;
    };
    const Case cases[] = {
        {"closed as a port", [](Proteus& module) { static_cast<MidiPort&>(module).ClosePort(); }},
        {"opened again", [](Proteus& module) { module.OpenPort(TestPortSettings(kDevice)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        ConnectionListener listener;
        proteus->AddListener(&listener);
        c.close(*proteus);
        EXPECT_EQ(listener.disconnected, 1);
        EXPECT_FALSE(proteus->IsModuleConnected());
        proteus->RemoveListener(&listener);
        proteus->ClosePort();
    }
}

// The owner closes the module object while its listeners are still there; destroying one tells
// no one (a listener may be gone by then).
TEST_F(EmulatorProteusTest, DestroyingTheModuleObjectTellsNoOne) {
    AddModule(emulator::RackModuleProfile());
    Connect();
    ASSERT_TRUE(proteus->IsInitialised());
    ConnectionListener listener;
    proteus->AddListener(&listener);
    proteus.reset();
    EXPECT_EQ(listener.disconnected, 0);
}

}  // namespace
}  // namespace tonarch
