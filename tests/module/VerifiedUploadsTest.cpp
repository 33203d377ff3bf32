// Jobs that write to the module read back what they sent: an upload lost on the way is sent
// again, a damaged download is asked for again, and the handshakes of a preset upload cannot
// send a wrong block or wait without end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "EmulatorProteusFixture.h"
#include "emulator/VirtualModule.h"
#include "protocol/PresetDumpCodec.h"

namespace tonarch {
namespace {

using emulator::FaultPlan;
using emulator::IncomingFault;
using emulator::ReplyFault;
using emulator::VirtualModule;

constexpr int kHandshaken = PresetDumpSubCode::kHandshakenData;
constexpr int kRom = 3;

class VerifiedUploadsTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsUsable());
    }
    template <typename Action>
    auto WithModule(Action action) {
        return port->WithModule(0, [&](VirtualModule& module) { return action(module); });
    }
    // How many messages starting with prefix the module received.
    std::size_t Received(const Bytes& prefix) {
        std::size_t count = 0;
        for (const Bytes& message : port->Traffic().Received()) {
            count += message.size() >= prefix.size() &&
                     std::equal(prefix.begin(), prefix.end(), message.begin());
        }
        return count;
    }
    static Bytes ModulePrefix(std::uint8_t command) {
        return {0xF0, 0x18, 0x0F, kDevice, 0x55, command};
    }
    // Loses the first message starting with prefix on its way to the module: send must still
    // end with the module holding what it sent, the message having gone out once more.
    void ExpectSentAgain(const Bytes& prefix, const std::function<bool()>& send,
                         const std::function<bool()>& holds) {
        port->WithFaults([&](FaultPlan& faults) {
            faults.AddIncomingFault({.fault = IncomingFault::kLose, .prefix = prefix});
        });
        port->Traffic().Clear();
        EXPECT_TRUE(send());
        Settle();
        EXPECT_TRUE(holds()) << "the module does not hold what was sent";
        EXPECT_EQ(Received(prefix), 2u);
        EXPECT_TRUE(messages.Shown().empty());
        port->WithFaults([](FaultPlan& faults) { faults.Clear(); });
    }
    // Loses every one: send fails, and the message shown names object.
    void ExpectFailsNaming(const Bytes& prefix, const std::function<bool()>& send,
                           const std::string& object) {
        port->WithFaults([&](FaultPlan& faults) {
            faults.AddIncomingFault({.fault = IncomingFault::kLose, .prefix = prefix, .count = 99});
        });
        EXPECT_FALSE(send());
        ASSERT_FALSE(messages.Shown().empty());
        EXPECT_NE(messages.Shown().back().text.find(object), std::string::npos)
            << messages.Shown().back().text;
        port->WithFaults([](FaultPlan& faults) { faults.Clear(); });
    }
};

TEST_F(VerifiedUploadsTest, ALostSetupUploadIsSentAgainUntilTheCurrentSetupIsTheOneSent) {
    DumpList dump;
    ASSERT_TRUE(proteus->OtherDumps().DownloadSetup(dump));
    const auto wanted = WithModule([](VirtualModule& module) {
        const emulator::SetupState current = module.Model().CurrentSetup();
        module.Model().CurrentSetup() = *module.Model().StoredSetup(9);
        return current;
    });
    const Bytes prefix = ModulePrefix(ProteusCommand::kSetupDump);
    const auto send = [&] { return proteus->OtherDumps().UploadSetupConfirmed(dump, true); };
    ExpectSentAgain(prefix, send, [&] {
        return WithModule(
            [&](VirtualModule& module) { return module.Model().CurrentSetup() == wanted; });
    });
    WithModule([](VirtualModule& module) {
        module.Model().CurrentSetup() = *module.Model().StoredSetup(9);
        return 0;
    });
    ExpectFailsNaming(prefix, send, "the current setup");
}

TEST_F(VerifiedUploadsTest, ALostArpTuningOrBankMapUploadIsSentAgain) {
    DumpList arp;
    ASSERT_TRUE(proteus->OtherDumps().DownloadArp(kRom, 2, arp));
    ExpectSentAgain(
        ModulePrefix(ProteusCommand::kArpDump),
        [&] { return proteus->OtherDumps().UploadArp(1, arp); },
        [&] {
            return WithModule([](VirtualModule& module) {
                return *module.Model().ArpAt(0, 1) == *module.Model().ArpAt(kRom, 2);
            });
        });

    WithModule([](VirtualModule& module) {
        return module.Model().StoreTuning(5, emulator::EqualTemperament("Other"));
    });
    DumpList tuning;
    ASSERT_TRUE(proteus->OtherDumps().DownloadTuning(5, tuning));
    ExpectSentAgain(
        {0xF0, 0x7E, kDevice, 0x08, 0x01},
        [&] { return proteus->OtherDumps().UploadTuning(4, tuning); },
        [&] {
            return WithModule([](VirtualModule& module) {
                return module.Model().TuningAt(4) == module.Model().TuningAt(5);
            });
        });

    DumpList banks;
    ASSERT_TRUE(proteus->OtherDumps().DownloadBankMap(banks));
    const BankMap wanted = WithModule([](VirtualModule& module) {
        const BankMap before = module.Model().Banks();
        BankMap other = before;
        other.first.fill(3);
        module.Model().SetBanks(other);
        return before;
    });
    const Bytes bankPrefix = ModulePrefix(ProteusCommand::kBankMap);
    ExpectSentAgain(
        bankPrefix, [&] { return proteus->OtherDumps().UploadBankMap(banks); },
        [&] {
            return WithModule(
                [&](VirtualModule& module) { return module.Model().Banks() == wanted; });
        });
    WithModule([](VirtualModule& module) {
        BankMap other = module.Model().Banks();
        other.first.fill(3);
        module.Model().SetBanks(other);
        return 0;
    });
    ExpectFailsNaming(
        bankPrefix, [&] { return proteus->OtherDumps().UploadBankMap(banks); }, "the bank map");
}

// The module answers an EOF with nothing, and a read after it whether or not it came: only the
// preset it holds tells.
TEST_F(VerifiedUploadsTest, APresetWhoseEofWasLostIsSentAgainAndTheSamePresetTwiceIsNoFailure) {
    DumpList dump;
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(kHandshaken, kRom, 5, -1, false, dump));
    // The same dump written where nothing goes wrong: what preset 1 must become.
    ASSERT_TRUE(proteus->Dumps().UploadPreset(true, 2, -1, dump, true));
    const Bytes eof = ModulePrefix(ProteusCommand::kHandshakeEof);
    const auto same = [&] {
        return WithModule([](VirtualModule& module) {
            return *module.Model().PresetAt(0, 1) == *module.Model().PresetAt(0, 2);
        });
    };
    ASSERT_FALSE(same());
    ExpectSentAgain(
        eof, [&] { return proteus->Dumps().UploadPreset(true, 1, -1, dump, true); }, same);

    // Sent once more, its EOF lost: the module holds that preset already, as the read says.
    port->WithFaults([&](FaultPlan& faults) {
        faults.AddIncomingFault({.fault = IncomingFault::kLose, .prefix = eof});
    });
    port->Traffic().Clear();
    EXPECT_TRUE(proteus->Dumps().UploadPreset(true, 1, -1, dump, true));
    EXPECT_EQ(Received(eof), 1u);
    port->WithFaults([](FaultPlan& faults) { faults.Clear(); });

    WithModule([](VirtualModule& module) {
        return module.Model().StorePreset(1, *module.Model().PresetAt(kRom, 9));
    });
    ExpectFailsNaming(
        eof, [&] { return proteus->Dumps().UploadPreset(true, 1, -1, dump, true); }, "preset");
}

// A reply that lost two bytes on the wire still ends in F7: it is asked for again, not kept for
// a backup whose restore would refuse it.
TEST_F(VerifiedUploadsTest, ADownloadThatLostBytesOnTheWireIsAskedForAgain) {
    struct Case {
        const char* what;
        std::uint8_t command;
        std::function<bool(DumpList&)> download;
    };
    const Case cases[] = {
        {"setup", ProteusCommand::kSetupDump,
         [&](DumpList& dump) { return proteus->OtherDumps().DownloadSetup(dump); }},
        {"arp", ProteusCommand::kArpDump,
         [&](DumpList& dump) { return proteus->OtherDumps().DownloadArp(kRom, 2, dump); }},
        {"bank map", ProteusCommand::kBankMap,
         [&](DumpList& dump) { return proteus->OtherDumps().DownloadBankMap(dump); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DumpList clean;
        ASSERT_TRUE(c.download(clean));
        port->WithFaults([&](FaultPlan& faults) {
            faults.AddReplyFault(
                {.fault = ReplyFault::kShorten, .prefix = ModulePrefix(c.command)});
        });
        DumpList damaged;
        EXPECT_TRUE(c.download(damaged));
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_TRUE(std::ranges::equal(damaged.front()->Bytes(), clean.front()->Bytes()));
        port->WithFaults([](FaultPlan& faults) { faults.Clear(); });
    }
}

TEST_F(VerifiedUploadsTest, AnUnmuteThatFailedKeepsTheInstrumentToUnmuteWith) {
    LayerData layer;
    ASSERT_TRUE(proteus->Dumps().DownloadLayerData(0, -1, 0, layer));
    ASSERT_NE(layer.instrument, 0);
    ASSERT_TRUE(proteus->Dumps().MuteLayer(0, true));
    port->WithFaults(
        [](FaultPlan& faults) { faults.FailRequests({.command = ProteusCommand::kPresetDump}); });
    EXPECT_FALSE(proteus->Dumps().MuteLayer(0, false));
    EXPECT_EQ(proteus->Dumps().MutedInstrument(0), layer.instrument);
    EXPECT_TRUE(proteus->Dumps().AnyLayerMuted());

    proteus->Dumps().UnmuteAllLayers();
    LayerData unmuted;
    ASSERT_TRUE(proteus->Dumps().DownloadLayerData(0, -1, 0, unmuted));
    EXPECT_EQ(unmuted.instrument, layer.instrument);
    EXPECT_FALSE(proteus->Dumps().AnyLayerMuted());
}

// The module NAKs block 1 and the NAK comes twice: the second, late, names block 1 while block 2
// waits for its answer, and must not send block 2 again.
TEST_F(VerifiedUploadsTest, ALateNakSendsOnlyTheBlockItNames) {
    DumpList dump;
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(kHandshaken, kRom, 5, -1, false, dump));
    ASSERT_GT(dump.size(), 3u);
    const Bytes blocks = ModulePrefix(ProteusCommand::kPresetDump);
    port->Traffic().Clear();
    ASSERT_TRUE(proteus->Dumps().UploadPreset(true, 1, -1, dump, true));
    const std::size_t clean = Received(blocks);

    port->WithFaults([](FaultPlan& faults) {
        faults.AddHandshakeFault({.code = Handshake::kNak, .block = 1, .count = 1});
        faults.AddReplyFault(
            {.fault = ReplyFault::kDuplicate,
             .prefix = {0xF0, 0x18, 0x0F, kDevice, 0x55, ProteusCommand::kHandshakeNak}});
    });
    port->Traffic().Clear();
    EXPECT_TRUE(proteus->Dumps().UploadPreset(true, 1, -1, dump, true));
    // Block 1 once for the NAK and once for its copy; every other block once.
    EXPECT_EQ(Received(blocks), clean + 2);
}

// A module that keeps asking to wait ends the try as lost: the upload ends in a bounded time.
TEST_F(VerifiedUploadsTest, AModuleThatWaitsWithoutEndEndsTheUploadInTime) {
    DumpList dump;
    ASSERT_TRUE(proteus->Dumps().DownloadPreset(kHandshaken, kRom, 5, -1, false, dump));
    port->WithFaults([](FaultPlan& faults) {
        faults.AddHandshakeFault(
            {.code = Handshake::kWait, .block = 1, .count = 20000, .waitMs = 100});
    });
    const std::uint32_t start = clock.NowMs();
    EXPECT_FALSE(proteus->Dumps().UploadPreset(true, 1, -1, dump, true));
    EXPECT_LT(clock.NowMs() - start, 200000u);
    EXPECT_FALSE(messages.Shown().empty()) << "failed without telling the user";
}

}  // namespace
}  // namespace tonarch
