// Reads that lose their reply on the way are asked again; everything else is not. Against the
// virtual module, on the injected clock, with faults on the replies it sends.
#include <functional>

#include "CapturedLog.h"
#include "EmulatorProteusFixture.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/FaultPlan.h"
#include "protocol/ProteusProtocol.h"
#include "protocol/ReplyPrefixes.h"
#include "protocol/SysExValue.h"
#include "support/DumpHex.h"

namespace tonarch {
namespace {

using emulator::ReplyFault;

// One kind of read: the request it sends, the start of its reply, and the read itself, which
// describes what it got (empty when it failed).
struct ReadKind {
    const char* name;
    Bytes request;
    Bytes replyStart;
    std::function<std::string(Proteus&)> read;
    const char* failureText;  // logged when the last try went unanswered
};

Bytes WithValue(Bytes bytes, int value) {
    const auto encoded = EncodeValue14(value);
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    return bytes;
}

std::vector<ReadKind> ReadKinds(std::uint8_t device) {
    Bytes nameStart = ModuleCommandPrefix(device, ProteusCommand::kNameReply);
    nameStart.push_back(kObjectPreset);
    nameStart = WithValue(WithValue(nameStart, 5), 3);
    return {
        {"identity", *BuildIdentityRequest(device), IdentityReplyPrefix(device),
         [](Proteus& p) {
             Proteus::DeviceDetails details;
             return p.Identification().GetDeviceDetails(details) ? std::to_string(details.member)
                                                                 : std::string();
         },
         "WARNING: No response to send Device Enquiry"},
        {"hardware configuration", *BuildHardwareConfigRequest(device),
         ModuleCommandPrefix(device, ProteusCommand::kHardwareConfigReply),
         [](Proteus& p) {
             std::vector<SimmEntry> rows;
             if (!p.Identification().GetHardwareConfiguration(rows)) {
                 return std::string();
             }
             std::string text;
             for (const auto& row : rows) {
                 text += std::to_string(row.id) + ":" + std::to_string(row.presets) + " ";
             }
             return text;
         },
         "WARNING: No response to Hardware Configuration Request"},
        {"parameter value", *BuildParameterRequest(device, LAYER_VOLUME),
         WithValue(ParameterValueReplyPrefix(device), LAYER_VOLUME),
         [](Proteus& p) {
             std::int32_t value = 0;
             return p.LowLevelParameterRequest(LAYER_VOLUME, value) ? std::to_string(value)
                                                                    : std::string();
         },
         "WARNING: No response to Parameter Request LAYER_VOLUME"},
        {"parameter range", *BuildMinMaxRequest(device, MASTER_TUNE),
         WithValue(ModuleCommandPrefix(device, ProteusCommand::kParameterMinMaxReply), MASTER_TUNE),
         [](Proteus& p) {
             Parameter tune = p.FindParameter(MASTER_TUNE);
             return p.LowLevelParameterMinMaxRequest(tune)
                        ? std::to_string(tune.minimum) + ".." + std::to_string(tune.maximum)
                        : std::string();
         },
         "WARNING: No response received for Parameter Min/Max Request MASTER_TUNE"},
        {"object name", *BuildNameRequest(device, NameRequest{kObjectPreset, 5, 3}), nameStart,
         [](Proteus& p) {
             std::string name;
             return p.LowLevelNameRequest(kObjectPreset, 5, 3, name) ? name : std::string();
         },
         "WARNING: No response for Name Request for Preset SIMM 3 Object 5"},
        {"arp name (a dump request)", *BuildArpDumpRequest(device, ArpDumpRequest{7, 3}),
         ModuleCommandPrefix(device, ProteusCommand::kArpDump),
         [](Proteus& p) {
             std::string name;
             return p.GetArpName(3, 7, name) ? name : std::string();
         },
         "WARNING: No response to Arp Name Request"},
    };
}

class ReadRetryTest : public EmulatorProteusTest {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        AddModule(emulator::ArpModuleProfile());
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        ASSERT_TRUE(port->WithModule(0, [](emulator::VirtualModule& module) {
            return module.Model().Write(LAYER_VOLUME, -7);
        }));
    }

    std::size_t TimesSent(const Bytes& request) {
        pair->Flush();
        std::size_t count = 0;
        for (const auto& bytes : port->Traffic().Received()) {
            count += bytes == request;
        }
        return count;
    }

    void Fault(ReplyFault fault, const Bytes& start, int count, std::uint32_t delayMs = 0) {
        port->WithFaults([&](emulator::FaultPlan& faults) {
            faults.Clear();
            faults.AddReplyFault({fault, start, 0, count, delayMs, 9});
        });
    }
};

TEST_F(ReadRetryTest, EachReadSurvivesALostLateOrDoubledReplyAndFailsOnlyWhenEveryTryIsLost) {
    const auto requestText = [](const Bytes& request) {
        std::string text;
        for (const std::uint8_t byte : request) {
            text += Format("0x%02x ", byte);
        }
        return text;
    };
    for (const ReadKind& kind : ReadKinds(kDevice)) {
        SCOPED_TRACE(kind.name);
        const std::string expected = kind.read(*proteus);
        ASSERT_FALSE(expected.empty());
        CapturedLog log;
        const auto retriesBefore = proteus->RetryCount();

        // Lost once: asked again, with one warning naming the request.
        port->Traffic().Clear();
        Fault(ReplyFault::kDrop, kind.replyStart, 1);
        EXPECT_EQ(kind.read(*proteus), expected);
        EXPECT_EQ(TimesSent(kind.request), 2u);
        EXPECT_EQ(log.Count("WARNING"), 1u);
        EXPECT_EQ(log.Count("WARNING: No reply to " + requestText(kind.request) +
                            "- asking again (try 2 of 3)"),
                  1u);
        EXPECT_EQ(proteus->RetryCount(), retriesBefore + 1);

        // Lost on every try: the read fails with its own text after the last time-out.
        log.Clear();
        port->Traffic().Clear();
        Fault(ReplyFault::kDrop, kind.replyStart, 3);
        EXPECT_EQ(kind.read(*proteus), "");
        EXPECT_EQ(TimesSent(kind.request), 3u);
        EXPECT_EQ(log.Count("asking again"), 2u);
        EXPECT_EQ(
            log.Count("WARNING: Timeout waiting for response to " + requestText(kind.request)), 1u);
        EXPECT_EQ(log.Count(kind.failureText), 1u);

        // Late: the first reply comes after the time-out. The retry takes it (or its own), and
        // the copy left over is never taken for the next request, which asks only once.
        log.Clear();
        port->Traffic().Clear();
        Fault(ReplyFault::kDelay, kind.replyStart, 1, 1500);
        EXPECT_EQ(kind.read(*proteus), expected);
        EXPECT_EQ(TimesSent(kind.request), 2u);
        EXPECT_EQ(kind.read(*proteus), expected);
        EXPECT_EQ(TimesSent(kind.request), 3u);
        EXPECT_EQ(log.Count("WARNING"), 1u);

        // Doubled: the second copy is ignored, nothing is asked again.
        log.Clear();
        port->Traffic().Clear();
        Fault(ReplyFault::kDuplicate, kind.replyStart, 1);
        EXPECT_EQ(kind.read(*proteus), expected);
        EXPECT_EQ(kind.read(*proteus), expected);
        EXPECT_EQ(TimesSent(kind.request), 2u);
        EXPECT_EQ(log.Count("WARNING"), 0u);
        EXPECT_EQ(proteus->PendingWaits(), 0u);
    }
}

// A run of reads that differ only in what they ask for, and what they got.
struct ReadRun {
    const char* name;
    std::function<std::string(Proteus&)> run;
};

// A link slower than the response time-out: every read is answered only after its first try
// timed out, by the reply to that try, and the retry's own reply comes later still. That reply
// is never taken by the next read, which asks for something else with the same kind of reply.
TEST_F(ReadRetryTest, EachReadGetsItsOwnReplyWhenEveryReplyComesAfterTheTimeOut) {
    constexpr std::int32_t kRom = 3;
    const ReadRun runs[] = {
        {"user arp dumps, as a backup reads them",
         [](Proteus& p) {
             std::string text;
             for (int arp = 0; arp < 2; ++arp) {
                 DumpList dump;
                 text += p.OtherDumps().DownloadArp(0, arp, dump) ? DumpHex(dump) : "failed\n";
             }
             return text;
         }},
        {"tunings, as a backup reads them",
         [](Proteus& p) {
             std::string text;
             for (int program = 0; program < 4; ++program) {
                 DumpList dump;
                 text += p.OtherDumps().DownloadTuning(program, dump) ? DumpHex(dump) : "failed\n";
             }
             return text;
         }},
        {"a ROM's arp names",
         [](Proteus& p) {
             std::string text;
             for (int arp = 0; arp < 4; ++arp) {
                 std::string name;
                 text += (p.GetArpName(kRom, arp, name) ? name : "failed") + "\n";
             }
             return text;
         }},
        {"layer sections, as keymaps read them",
         [](Proteus& p) {
             std::string text;
             for (int preset = 0; preset < 2; ++preset) {
                 for (int layer = 0; layer < 4; ++layer) {
                     DumpList dump;
                     text += p.Dumps().DownloadShortPreset(0x21, kRom, preset, layer, dump)
                                 ? DumpHex(dump)
                                 : "failed\n";
                 }
             }
             return text;
         }},
        {"one value read after each edit of its selector",
         [](Proteus& p) {
             std::string text;
             for (int layer = 0; layer < 4; ++layer) {
                 Parameter select = p.FindParameter(LAYER_SELECT);
                 select.ChangeValue(layer);
                 std::int32_t value = 0;
                 text += p.ParameterEdit(select) && p.LowLevelParameterRequest(LAYER_VOLUME, value)
                             ? Format("%d\n", value)
                             : "failed\n";
             }
             return text;
         }},
    };
    ASSERT_TRUE(port->WithModule(0, [](emulator::VirtualModule& module) {
        for (int layer = 0; layer < 4; ++layer) {
            module.Model().Write(LAYER_SELECT, layer);
            module.Model().Write(LAYER_VOLUME, -10 * layer);
        }
        return true;
    }));
    for (const ReadRun& run : runs) {
        SCOPED_TRACE(run.name);
        port->WithFaults([](emulator::FaultPlan& faults) { faults.Clear(); });
        const std::string expected = run.run(*proteus);
        ASSERT_EQ(expected.find("failed"), std::string::npos) << expected;
        port->WithFaults([](emulator::FaultPlan& faults) {
            faults.AddReplyFault({ReplyFault::kDelay, {}, 0, 1000000, 1500, 9});
        });
        EXPECT_EQ(run.run(*proteus), expected);
        // The late replies of the last reads come and go before the next run starts.
        clock.Advance(10000);
        Settle();
    }
}

// Scripted: the first try's reply comes late and is taken by the retry; the retry's own reply
// then comes while the value is read again after it changed.
TEST_F(ProteusTest, ALateCopyOfAReplyIsNeverTakenForTheNextReadOfTheSameValue) {
    int asked = 0;
    pair->SetReceiver([&](const Bytes& message) {
        if (message != ParameterRequestBytes(20)) {
            return;
        }
        ++asked;
        if (asked == 2) {
            pair->Deliver(ParameterReplyBytes(20, -7));
        } else if (asked == 3) {
            pair->Deliver(ParameterReplyBytes(20, -7));
            pair->Deliver(ParameterReplyBytes(20, 30));
        }
    });
    std::int32_t value = 0;
    EXPECT_TRUE(proteus->LowLevelParameterRequest(20, value));
    EXPECT_EQ(value, -7);
    EXPECT_TRUE(proteus->LowLevelParameterRequest(20, value));
    EXPECT_EQ(value, 30);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(proteus->RetryCount(), 1u);
}

// A later firmware that adds bytes to its replies is still read, by position, at once.
TEST_F(ProteusTest, RepliesLongerThanTheShortestAreReadByPositionWithoutARetry) {
    const auto longer = [](Bytes reply) {
        reply.insert(reply.end() - 1, {0x01, 0x02});
        return reply;
    };
    IdentityInfo identity;
    identity.deviceId = kDevice;
    identity.member = 9;
    identity.revision = "3.01";
    responder->On(*BuildIdentityRequest(kDevice), {longer(*BuildIdentityReply(identity))});
    responder->On(ParameterRequestBytes(21), {longer(ParameterReplyBytes(21, 300))});
    responder->On(NameRequestBytes(6), {longer(NameReplyBytes(6, "Bright Piano    "))});

    Proteus::DeviceDetails details;
    ASSERT_TRUE(proteus->Identification().GetDeviceDetails(details));
    EXPECT_EQ(details.member, 9);
    EXPECT_EQ(details.revision, "3.01");
    std::int32_t value = 0;
    ASSERT_TRUE(proteus->LowLevelParameterRequest(21, value));
    EXPECT_EQ(value, 300);
    std::string name;
    ASSERT_TRUE(proteus->LowLevelNameRequest(kObjectPreset, 6, 0, name));
    EXPECT_EQ(name, "Bright Piano");
    EXPECT_EQ(proteus->RetryCount(), 0u);
}

TEST_F(ReadRetryTest, ErrorRepliesEditsAndTheOptionsCountAreNotRetried) {
    CapturedLog log;
    // The module's own refusal is an answer: asked once.
    port->Traffic().Clear();
    const Bytes unknown = *BuildParameterRequest(kDevice, 1999);
    std::int32_t value = 0;
    EXPECT_FALSE(proteus->LowLevelParameterRequest(1999, value));
    EXPECT_EQ(TimesSent(unknown), 1u);

    // An edit goes out once whatever happens to the traffic.
    Parameter volume = proteus->FindParameter(LAYER_VOLUME);
    volume.value = 12;
    port->WithFaults([](emulator::FaultPlan& faults) { faults.DropAtRandom(1, 1); });
    EXPECT_TRUE(proteus->LowLevelParameterEdit(volume));
    EXPECT_EQ(TimesSent(*BuildParameterEdit(kDevice, LAYER_VOLUME, 12)), 1u);

    // The number of retries is the option's, read when the port opens; 0 asks once.
    for (const int retries : {0, 4}) {
        GetConfigurations().SetNumber(ConfigOption::RequestRetries,
                                      static_cast<std::uint32_t>(retries));
        port->WithFaults([](emulator::FaultPlan& faults) { faults.Clear(); });
        proteus.reset();
        Connect();
        ASSERT_EQ(proteus->RequestRetries(), retries);
        port->Traffic().Clear();
        port->WithFaults([](emulator::FaultPlan& faults) { faults.DropAtRandom(1, 1); });
        EXPECT_FALSE(proteus->LowLevelParameterRequest(LAYER_VOLUME, value));
        EXPECT_EQ(TimesSent(*BuildParameterRequest(kDevice, LAYER_VOLUME)),
                  static_cast<std::size_t>(retries + 1));
    }
}

}  // namespace
}  // namespace tonarch
