// Setup, arp, tuning and bank-map dumps between the module object and the virtual module: the
// device id a setup carries, error replies, the bytes an upload rewrites, the bank map's length,
// the FX bank and the edit buffer's arp pattern.
#include <gtest/gtest.h>

#include <functional>

#include "EmulatorProteusFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/VirtualModule.h"
#include "protocol/ProteusProtocol.h"

namespace tonarch {
namespace {

using emulator::VirtualModule;

Bytes BlockBytes(const TPtr<_ByteBlock>& block) {
    return Bytes(block->Bytes().begin(), block->Bytes().end());
}

class OtherDumpsTest : public EmulatorProteusTest {
protected:
    void Start(const emulator::ModuleProfile& profile) {
        AddModule(profile);
        Connect();
        ASSERT_TRUE(proteus->IsUsable());
        port->Traffic().Clear();
    }
    // What the module received with this command byte (module messages) or universal sub-id.
    std::vector<Bytes> ReceivedByModule(std::uint8_t first, std::uint8_t command) {
        Settle();
        std::vector<Bytes> found;
        for (const auto& bytes : port->Traffic().Received()) {
            const bool universal = first == 0x7E && bytes.size() > 4 && bytes[1] == 0x7E &&
                                   bytes[3] == 0x08 && bytes[4] == command;
            const bool module =
                first == 0x18 && bytes.size() > 5 && bytes[1] == 0x18 && bytes[5] == command;
            if (universal || module) {
                found.push_back(bytes);
            }
        }
        return found;
    }
    void WithModule(const std::function<void(VirtualModule&)>& action) {
        port->WithModule(0, [&](VirtualModule& module) { action(module); });
    }
    std::string LastBoxText() {
        const auto shown = messages.Shown();
        return shown.empty() ? std::string() : shown.back().text;
    }
};

struct DeviceIdCase {
    const char* name;
    emulator::ModuleProfile profile;
    std::size_t idAt;  // 36 + 2 x the general count + 4
};

class SetupDeviceIdTest : public OtherDumpsTest,
                          public ::testing::WithParamInterface<DeviceIdCase> {};

TEST_P(SetupDeviceIdTest, TheIdIsFoundByTheCountsAndAdoptedOnlyAfterTheSend) {
    Start(GetParam().profile);
    const std::size_t idAt = GetParam().idAt;
    DumpList dump;
    ASSERT_TRUE(proteus->OtherDumps().DownloadSetup(dump));
    ASSERT_EQ(dump.size(), 1u);
    Bytes setup = BlockBytes(dump.front());
    EXPECT_EQ(setup[idAt], kDevice);
    EXPECT_EQ(setup[idAt + 1], 0);

    // A dump carrying id 3, sent without keeping the id: the module and the editor take 3.
    setup[idAt] = 3;
    std::uint32_t before = clock.NowMs();
    ASSERT_TRUE(proteus->OtherDumps().UploadSetup({MakeByteBlock(setup)}, false));
    EXPECT_EQ(clock.NowMs() - before, 1000u);  // LongTimeout, once
    EXPECT_EQ(proteus->DeviceId(), 3);
    Settle();
    WithModule([](VirtualModule& module) { EXPECT_EQ(module.DeviceId(), 3); });
    ASSERT_TRUE(proteus->OtherDumps().DownloadSetup(dump));

    // Kept: the dump's id 9 is replaced by the current one, and nothing waits.
    setup[idAt] = 9;
    port->Traffic().Clear();
    before = clock.NowMs();
    ASSERT_TRUE(proteus->OtherDumps().UploadSetup({MakeByteBlock(setup)}, true));
    EXPECT_LT(clock.NowMs() - before, 1000u);
    const auto sent = ReceivedByModule(0x18, ProteusCommand::kSetupDump);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], 3);
    EXPECT_EQ(sent[0][idAt], 3);
    EXPECT_EQ(proteus->DeviceId(), 3);

    // A send that fails adopts nothing.
    pair->SetFaults({.failSends = 1});
    EXPECT_FALSE(proteus->OtherDumps().UploadSetup({MakeByteBlock(setup)}, false));
    EXPECT_EQ(proteus->DeviceId(), 3);
    EXPECT_NE(LastBoxText().find("failed to send dump data"), std::string::npos);

    // An id no module answers to, or a dump cut inside its sections, is never sent.
    setup[idAt] = 0x7F;
    Bytes cut(setup.begin(), setup.begin() + static_cast<std::ptrdiff_t>(idAt + 8));
    cut.push_back(0xF7);
    port->Traffic().Clear();
    EXPECT_FALSE(proteus->OtherDumps().UploadSetup({MakeByteBlock(setup)}, false));
    EXPECT_FALSE(proteus->OtherDumps().UploadSetup({MakeByteBlock(cut)}, true));
    EXPECT_TRUE(ReceivedByModule(0x18, ProteusCommand::kSetupDump).empty());
    EXPECT_EQ(proteus->DeviceId(), 3);
}

INSTANTIATE_TEST_SUITE_P(Profiles, SetupDeviceIdTest,
                         ::testing::Values(DeviceIdCase{"arp32", emulator::ArpModuleProfile(), 80},
                                           DeviceIdCase{"rack16", emulator::RackModuleProfile(),
                                                        62}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(OtherDumpsTest, AnErrorReplyIsNoDumpAndFailsWithItsText) {
    Start(emulator::ArpModuleProfile());
    struct Case {
        const char* what;
        std::uint8_t command;
        std::function<bool(DumpList&)> download;
        const char* text;
    };
    const Case cases[] = {
        {"setup", ProteusCommand::kSetupDumpRequest,
         [this](DumpList& dump) { return proteus->OtherDumps().DownloadSetup(dump); },
         "Failed to reading sysex data with Failed to recive the incoming dump"},
        {"arp", ProteusCommand::kArpDumpRequest,
         [this](DumpList& dump) { return proteus->OtherDumps().DownloadArp(0, 1, dump); },
         "Failed to reading sysex data with Failed to receive the incoming dump"},
        {"tuning", SysExByte::kBulkTuningDumpRequest,
         [this](DumpList& dump) { return proteus->OtherDumps().DownloadTuning(2, dump); },
         "Failed to reading sysex data with Failed to recive the incoming dump"},
        {"bank map", ProteusCommand::kBankMapRequest,
         [this](DumpList& dump) { return proteus->OtherDumps().DownloadBankMap(dump); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port->WithFaults(
            [&c](emulator::FaultPlan& faults) { faults.FailRequests({.command = c.command}); });
        const std::size_t boxes = messages.Shown().size();
        DumpList dump;
        EXPECT_FALSE(c.download(dump));
        EXPECT_TRUE(dump.empty());
        if (c.text != nullptr) {
            EXPECT_EQ(LastBoxText(), c.text);
        } else {
            EXPECT_EQ(messages.Shown().size(), boxes);
        }
        // The next request gets the dump.
        EXPECT_TRUE(c.download(dump));
        EXPECT_EQ(dump.size(), 1u);
    }
}

TEST_F(OtherDumpsTest, ATuningFromAnotherModuleGoesToTheProgramAskedWithItsChecksumRight) {
    Start(emulator::ArpModuleProfile());
    emulator::TuningTable table = emulator::EqualTemperament("Stretched");
    table.fraction[60] = 1234;
    WithModule([&table](VirtualModule& module) {
        module.Model().StoreTuning(3, table);
        module.Behaviours().checkTuningChecksums = true;
    });
    DumpList dump;
    ASSERT_TRUE(proteus->OtherDumps().DownloadTuning(3, dump));
    ASSERT_EQ(dump.size(), 1u);
    Bytes tuning = BlockBytes(dump.front());
    ASSERT_EQ(tuning.size(), kTuningDumpLength);
    // As a file saved from a module at device id 5.
    tuning[2] = 5;
    tuning[406] = TuningDumpChecksum(tuning);

    ASSERT_TRUE(proteus->OtherDumps().UploadTuning(7, {MakeByteBlock(tuning)}));
    const auto sent = ReceivedByModule(0x7E, 0x01);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][2], kDevice);
    EXPECT_EQ(sent[0][5], 7);
    EXPECT_EQ(sent[0][406], TuningDumpChecksum(sent[0]));
    WithModule([&table](VirtualModule& module) { EXPECT_EQ(module.Model().TuningAt(7), table); });
}

TEST_F(OtherDumpsTest, AnArpGoesToAUserArpWithItsTrailingFieldCleared) {
    Start(emulator::ArpModuleProfile());
    DumpList dump;
    ASSERT_TRUE(proteus->OtherDumps().DownloadArp(3, 4, dump));
    Bytes arp = BlockBytes(dump.front());
    const std::size_t trailer = arp.size() - 3;
    arp[trailer] = 0x05;

    ASSERT_TRUE(proteus->OtherDumps().UploadArp(12, {MakeByteBlock(arp)}));
    const auto sent = ReceivedByModule(0x18, ProteusCommand::kArpDump);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][6], 12);
    EXPECT_EQ(sent[0][trailer], 0);
    EXPECT_EQ(sent[0][trailer + 1], 0);
    WithModule([](VirtualModule& module) {
        EXPECT_EQ(module.Model().ArpAt(0, 12), module.Model().ArpAt(3, 4));
    });

    // Step counts that put the trailing field outside the message, or a ROM arp as the
    // destination: refused before anything is sent.
    Bytes outside = arp;
    outside[10] = 0x7F;
    port->Traffic().Clear();
    EXPECT_FALSE(proteus->OtherDumps().UploadArp(12, {MakeByteBlock(outside)}));
    EXPECT_EQ(LastBoxText(),
              "Failed to upload sysex dump file with File is not a previously saved Proteus "
              "dump file");
    EXPECT_FALSE(proteus->OtherDumps().UploadArp(100, {MakeByteBlock(arp)}));
    EXPECT_FALSE(proteus->OtherDumps().UploadArp(-1, {MakeByteBlock(arp)}));
    EXPECT_TRUE(ReceivedByModule(0x18, ProteusCommand::kArpDump).empty());
}

TEST_F(OtherDumpsTest, ArpPatternsFromADumpAndFromTheEditBufferAgree) {
    Start(emulator::ArpModuleProfile());
    ArpPattern read;
    ASSERT_TRUE(proteus->OtherDumps().ReadArpData(read));
    int selected = -1;
    WithModule([&selected](VirtualModule& module) {
        EXPECT_EQ(module.Model().Selected().arpStep, 31);
        selected = module.Model().Selected().arpPattern;
    });
    EXPECT_EQ(proteus->FindParameter(ARP_PATTERN_STEP_SELECT).value, 31);

    ArpPattern dumped;
    ASSERT_TRUE(proteus->OtherDumps().DownloadArpPattern(0, selected, dumped));
    EXPECT_EQ(dumped, read);
    EXPECT_NE(dumped.steps[0], ArpStep{});
}

TEST_F(OtherDumpsTest, TheBankMapRoundTripsAndAReplyOfTheWrongLengthIsRefused) {
    Start(emulator::ArpModuleProfile());
    BankMapValues values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<std::int32_t>(i * 37 % 300) - 20;
    }
    ASSERT_TRUE(proteus->OtherDumps().SetBankMap(values));
    BankMapValues read{};
    ASSERT_TRUE(proteus->OtherDumps().GetBankMap(read));
    EXPECT_EQ(read, values);

    DumpList dump;
    ASSERT_TRUE(proteus->OtherDumps().DownloadBankMap(dump));
    Bytes map = BlockBytes(dump.front());
    map.erase(map.end() - 3, map.end() - 1);
    EXPECT_FALSE(proteus->OtherDumps().UploadBankMap({MakeByteBlock(map)}));

    // A file saved from a module at another device id goes to this one.
    Bytes otherDevice = BlockBytes(dump.front());
    otherDevice[3] = static_cast<std::uint8_t>(kDevice + 5);
    port->Traffic().Clear();
    ASSERT_TRUE(proteus->OtherDumps().UploadBankMap({MakeByteBlock(otherDevice)}));
    const std::vector<Bytes> sent = ReceivedByModule(0x18, ProteusCommand::kBankMap);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front()[3], kDevice);

    // A reply of the wrong length is asked for again; one that never comes right fails.
    port->WithFaults([](emulator::FaultPlan& faults) {
        faults.AddReplyFault({.fault = emulator::ReplyFault::kShorten,
                              .prefix = {0xF0, 0x18, 0x0F, kDevice, 0x55, 0x16}});
    });
    read = {};
    EXPECT_TRUE(proteus->OtherDumps().GetBankMap(read));
    EXPECT_EQ(read, values);
    port->WithFaults([](emulator::FaultPlan& faults) {
        faults.AddReplyFault({.fault = emulator::ReplyFault::kShorten,
                              .prefix = {0xF0, 0x18, 0x0F, kDevice, 0x55, 0x16},
                              .count = 99});
    });
    read = {};
    EXPECT_FALSE(proteus->OtherDumps().GetBankMap(read));
    EXPECT_EQ(read, BankMapValues{});
}

TEST_F(OtherDumpsTest, WithoutAModuleTheBankMapMapsEachBankToItself) {
    Start(emulator::ArpModuleProfile());
    GetConfigurations().SetBool(ConfigOption::TestUI, true);
    BankMapValues values{};
    values.fill(-5);
    EXPECT_TRUE(proteus->OtherDumps().GetBankMap(values));
    GetConfigurations().SetBool(ConfigOption::TestUI, false);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i], i < 128 ? static_cast<std::int32_t>(i) : 0) << i;
    }
}

struct FxBankCase {
    const char* name;
    emulator::ModuleProfile profile;
    std::size_t messages;
};

class FxBankTest : public OtherDumpsTest, public ::testing::WithParamInterface<FxBankCase> {};

TEST_P(FxBankTest, RestoresTheFxChannelsEffectsAndControllers) {
    Start(GetParam().profile);
    proteus->FindParameter(MULTIMODE_FX_CTRL_CHANNEL).value = 5;
    for (std::int32_t n = 1153; n <= 1168; ++n) {
        proteus->FindParameter(n).value = n - 1150;
    }
    proteus->FindParameter(1160).value = -1;
    for (const auto& [first, last] : {std::pair{915, 927}, std::pair{967, 970}}) {
        for (std::int32_t n = first; n <= last; ++n) {
            proteus->FindParameter(n).value = n - 900;
        }
    }
    DumpList dump;
    ASSERT_TRUE(proteus->OtherDumps().BuildFxBankDump(dump));
    ASSERT_EQ(dump.size(), GetParam().messages);

    EXPECT_EQ(BlockBytes(dump[0]),
              (Bytes{0xF0, 0x18, 0x0F, kDevice, 0x55, 0x01, 0x02, 0x0B, 0x01, 5, 0x00, 0xF7}));
    Bytes effects = {0xF0, 0x18, 0x0F, kDevice, 0x55, 0x10, 0x13, 0x7F, 0x7F, 0x10, 0x00};
    for (std::int32_t n = 1153; n <= 1168; ++n) {
        const bool negative = n == 1160;
        effects.insert(effects.end(), {static_cast<std::uint8_t>(negative ? 0x7F : n - 1150),
                                       static_cast<std::uint8_t>(negative ? 0x7F : 0x00)});
    }
    effects.insert(effects.end(), {0x00, 0x00, 0xF7});
    EXPECT_EQ(BlockBytes(dump[1]), effects);

    auto pairs = [](std::initializer_list<std::pair<int, int>> ranges, std::uint8_t count) {
        Bytes message = {0xF0, 0x18, 0x0F, kDevice, 0x55, 0x01, count};
        for (const auto& [first, last] : ranges) {
            for (int n = first; n <= last; ++n) {
                message.insert(message.end(), {static_cast<std::uint8_t>(n & 0x7F),
                                               static_cast<std::uint8_t>(n >> 7),
                                               static_cast<std::uint8_t>(n - 900), 0x00});
            }
        }
        message.push_back(0xF7);
        return message;
    };
    EXPECT_EQ(BlockBytes(dump[2]), pairs({{915, 922}, {924, 927}}, 24));
    if (dump.size() == 4) {
        EXPECT_EQ(BlockBytes(dump[3]), pairs({{967, 970}}, 8));
    }
}

INSTANTIATE_TEST_SUITE_P(Controllers, FxBankTest,
                         ::testing::Values(FxBankCase{"twelve", emulator::RackModuleProfile(), 3},
                                           FxBankCase{"sixteen", emulator::ArpModuleProfile(), 4}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tonarch
