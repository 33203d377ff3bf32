// Identification rules on scripted replies: which devices are accepted, what a silent or foreign
// device shows, and how a hardware configuration the table cannot hold is handled.
#include "ProteusFixture.h"
#include "support/ScopedSettingsFile.h"

namespace tonarch {
namespace {

class IdentificationRulesTest : public ::testing::Test {
protected:
    static constexpr std::uint8_t kDevice = 0x10;

    void SetUp() override {
        backend = std::make_shared<VirtualMidiBackend>(clock);
        pair = backend->AddPair("Module");
        devices.AddBackend(backend);
        responder = std::make_unique<ScriptedResponder>(pair);
        SetUserMessages(&messages);
        // Known capabilities and user demo count: only the enquiry and the ROM list are asked.
        auto& options = GetConfigurations();
        options.SetNumber(ConfigOption::Capabilities, 0x0041);
        GetSettingsStore().Write(options.ConfigurationKey() + "\\ROMData\\0", "Demo",
                                 SettingValue::Number(0));
    }
    // The module object is destroyed first, then the responder, and the message sink is detached
    // last, so no box shown during teardown reaches the fixture's messages object.
    void TearDown() override {
        proteus.reset();
        responder.reset();
        SetUserMessages(nullptr);
    }

    // Scripts one identity reply for kDevice to the identity request; member 4 and revision "1.00"
    // are fixed, so a case differs only by maker and family.
    void AnswerIdentity(int manufacturer, int family) {
        IdentityInfo identity;
        identity.deviceId = kDevice;
        identity.manufacturer = static_cast<std::uint8_t>(manufacturer);
        identity.family = family;
        identity.member = 4;
        identity.revision = "1.00";
        responder->On(*BuildIdentityRequest(kDevice), {*BuildIdentityReply(identity)});
    }

    void AnswerHardware(const std::vector<Bytes>& replies) {
        responder->On(*BuildHardwareConfigRequest(kDevice), replies);
    }

    // Builds a hardware reply with 512 user presets and one SIMM record per ROM, with ids counting
    // up from 10; for example, three ROMs give ids 10, 11 and 12.
    static Bytes Hardware(int roms) {
        HardwareConfigReply config;
        config.userPresets = 512;
        for (int i = 0; i < roms; ++i) {
            config.simms.push_back({10 + i, 128, 256});
        }
        return *BuildHardwareConfigReply(kDevice, config);
    }

    // Each call makes a fresh module object; any replies it needs must be scripted first.
    void Connect() {
        proteus = std::make_unique<ConnectingProteus>(devices, clock);
        ASSERT_TRUE(proteus->OpenPort(TestPortSettings(kDevice)));
        // Three rounds of flushing the pair and dispatching pending window messages let the
        // requests and their replies advance; a failed ASSERT above leaves only this helper, so
        // the caller runs on.
        for (int round = 0; round < 3; ++round) {
            pair->Flush();
            proteus->Window().DispatchPending();
        }
    }

    ScopedSettingsFile settings;
    ManualClock clock;
    MidiDevices devices;
    std::shared_ptr<VirtualMidiBackend> backend;
    std::shared_ptr<VirtualMidiPair> pair;
    std::unique_ptr<ScriptedResponder> responder;
    ScriptedUserMessages messages;
    std::unique_ptr<ConnectingProteus> proteus;
};

TEST_F(IdentificationRulesTest, AcceptsTheMakerOrTheFamilyAndRefusesAnythingElse) {
    struct Case {
        int manufacturer;
        int family;
        bool accepted;
    };
    // The maker 0x18 is accepted with any family, the family 0x204 is accepted from the maker
    // 0x22, and 0x22 with 0x100 is refused.
    for (const Case c : {Case{0x18, 0x204, true}, Case{0x18, 0x100, true}, Case{0x22, 0x204, true},
                         Case{0x22, 0x100, false}}) {
        // The trace packs both numbers into one value; for example, 0x18 and 0x204 give 24 * 1000
        // + 516 = 24516.
        SCOPED_TRACE(c.manufacturer * 1000 + c.family);
        ScriptedUserMessages boxes;
        // Each case collects its boxes in its own sink, so the count of one is checked per case;
        // the fixture's sink is put back at the end of the loop.
        SetUserMessages(&boxes);
        AnswerIdentity(c.manufacturer, c.family);
        AnswerHardware({Hardware(1)});
        Connect();
        EXPECT_EQ(proteus->IsUsable(), c.accepted);
        const auto shown = boxes.Shown();
        if (c.accepted) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, "Device is not a Emu Proteus");
            EXPECT_FALSE(proteus->IsInputOpen());
        }
        proteus.reset();
        SetUserMessages(&messages);
    }
}

// Nothing is scripted, so no request gets an answer.
TEST_F(IdentificationRulesTest, SilentDeviceShowsDeviceNotRespondingAndIsClosed) {
    Connect();
    EXPECT_FALSE(proteus->IsUsable());
    EXPECT_FALSE(proteus->IsOutputOpen());
    const auto shown = messages.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Device not responding");
    EXPECT_EQ(shown[0].type, kMessageBoxIconExclamation);
}

// Ten ROM records are sent, but the table keeps seven of them, ids 10 to 16, and the user bank in
// the last row.
TEST_F(IdentificationRulesTest, RomListIsKeptWithinTheTableWithTheUserBankLast) {
    AnswerIdentity(0x18, 0x204);
    // Ten ROMs: seven fit beside the user bank. Counts are known, so nothing is probed.
    for (int i = 0; i < 10; ++i) {
        const std::string key =
            GetConfigurations().ConfigurationKey() + "\\ROMData\\" + std::to_string(10 + i);
        for (const char* kind : {"Demo", "Riff"}) {
            GetSettingsStore().Write(key, kind, SettingValue::Number(0));
        }
    }
    AnswerHardware({Hardware(10)});
    Connect();
    ASSERT_TRUE(proteus->IsUsable());
    const SimmTable& simms = proteus->Simms();
    ASSERT_EQ(simms.count, SimmTable::kCapacity);
    // Row 6 is the seventh ROM: 10 + 6 = 16.
    EXPECT_EQ(simms.rows[6].id, 16);
    EXPECT_EQ(simms.rows[7].id, 0);
    // The user bank takes its 512 presets from the userPresets that Hardware sets.
    EXPECT_EQ(simms.rows[7].presets, 512);
}

TEST_F(IdentificationRulesTest, ShortHardwareReplyKeepsOnlyWholeRecords) {
    AnswerIdentity(0x18, 0x204);
    for (int id : {10, 11}) {
        const std::string key =
            GetConfigurations().ConfigurationKey() + "\\ROMData\\" + std::to_string(id);
        for (const char* kind : {"Demo", "Riff"}) {
            GetSettingsStore().Write(key, kind, SettingValue::Number(0));
        }
    }
    // Dropping four bytes cuts the end byte and part of the third record; putting the end byte
    // back keeps the message well formed.
    Bytes reply = Hardware(3);
    reply.resize(reply.size() - 4);  // the third record is cut off
    reply.push_back(0xF7);
    AnswerHardware({reply});
    Connect();
    ASSERT_TRUE(proteus->IsUsable());
    const SimmTable& simms = proteus->Simms();
    // Three rows remain: the two whole records, ids 10 and 11, plus the user bank.
    ASSERT_EQ(simms.count, 3u);
    EXPECT_EQ(simms.rows[0].id, 10);
    EXPECT_EQ(simms.rows[1].id, 11);
    EXPECT_EQ(simms.rows[2].id, 0);
}

}  // namespace
}  // namespace tonarch
