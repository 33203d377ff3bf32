// The editor's module object against the virtual module instead of scripted replies.
#include <gtest/gtest.h>

#include <memory>

#include "ProteusFixture.h"
#include "emulator/attachments/PairAttachment.h"
#include "emulator/model/NameGenerator.h"
#include "midi/VirtualMidiBackend.h"
#include "module/Proteus.h"
#include "platform/UserMessages.h"
#include "platform/time/ManualClock.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"
#include "protocol/ReplyPrefixes.h"

namespace tonarch {
namespace {

// Each test runs twice, once for each attach mode given in the instantiation at the end, so the
// virtual module answers on the device's thread or on its own thread; the editor's object must
// read the same results either way.
class ProteusAgainstEmulatorTest : public ::testing::TestWithParam<emulator::AttachMode> {
protected:
    // The virtual module is added under this device id, and the port settings, requests and reply
    // prefixes use it too.
    static constexpr std::uint8_t kDevice = 0x10;

    void SetUp() override {
        backend = std::make_shared<VirtualMidiBackend>(clock);
        pair = backend->AddPair("Virtual Module");
        devices.AddBackend(backend);
        port = std::make_unique<emulator::VirtualModulePort>(clock);
        port->AddModule(emulator::ArpModuleProfile(), kDevice);
        attachment = std::make_unique<emulator::PairAttachment>(*port, pair, GetParam(), clock);
        SetUserMessages(&messages);
        // The user message sink is installed before the module object is made, and the object is
        // connected before any test runs.
        proteus = std::make_unique<ConnectingProteus>(devices, clock);
        ASSERT_TRUE(proteus->OpenPort(TestPortSettings(kDevice)));
        // Flushing the pair delivers the module's replies to the connection requests, and
        // dispatching the window's pending work lets the object finish connecting before usability
        // is asserted.
        pair->Flush();
        proteus->Window().DispatchPending();
        ASSERT_TRUE(proteus->IsUsable());
    }
    void TearDown() override {
        // The module object is released before the attachment it talks through, and the message
        // sink is unhooked last.
        proteus.reset();
        attachment.reset();
        SetUserMessages(nullptr);
    }

    // Sends the request and waits as the editor does; the bytes after the prefix come back.
    bool Ask(const std::optional<Bytes>& request, const Bytes& prefix, int command, bool& ok,
             Bytes& response) {
        // The builders return an optional, and an empty one fails the test here.
        EXPECT_TRUE(request.has_value());
        EXPECT_TRUE(proteus->Send(request->data(), request->size()));
        // Returns true when the wait ended with an answer, whether a reply or the module's error,
        // with ok telling which; response receives the bytes after prefix, up to its own size.
        return proteus->WaitForResponse(command, *request, prefix, ok, response);
    }

    ManualClock clock;
    MidiDevices devices;
    std::shared_ptr<VirtualMidiBackend> backend;
    std::shared_ptr<VirtualMidiPair> pair;
    std::unique_ptr<emulator::VirtualModulePort> port;
    std::unique_ptr<emulator::PairAttachment> attachment;
    ScriptedUserMessages messages;
    std::unique_ptr<ConnectingProteus> proteus;
};

TEST_P(ProteusAgainstEmulatorTest, ParameterRequestReadsWhatAnEditWrote) {
    const auto edit = BuildParameterEdit(kDevice, 1538, 123);
    ASSERT_TRUE(proteus->Send(edit->data(), edit->size()));
    bool ok = false;
    Bytes response(4);
    ASSERT_TRUE(Ask(BuildParameterRequest(kDevice, 1538), ParameterValueReplyPrefix(kDevice),
                    WaitCommand::kParameterRequest, ok, response));
    EXPECT_TRUE(ok);
    // 1538 is 12 * 128 + 2, so the id goes out low seven bits first as 0x02 0x0C; 123 is 0x7B with
    // a high part of 0x00.
    EXPECT_EQ(response, (Bytes{0x02, 0x0C, 0x7B, 0x00}));  // 1538 = 123

    // A parameter the module lacks ends the wait with the module's error at once.
    const auto start = clock.NowMs();
    // The module answers parameter 410 with an error, so Ask still returns true but ok is false,
    // and the clock moves less than the 1000 ms response time-out.
    ASSERT_TRUE(Ask(BuildParameterRequest(kDevice, 410), ParameterValueReplyPrefix(kDevice),
                    WaitCommand::kParameterRequest, ok, response));
    EXPECT_FALSE(ok);
    EXPECT_LT(TicksBetween(start, clock.NowMs()), 1000u);
}

TEST_P(ProteusAgainstEmulatorTest, NameRequestGetsTheGeneratedName) {
    bool ok = false;
    Bytes response(21);
    ASSERT_TRUE(Ask(BuildNameRequest(kDevice, {1, 42, 3}),
                    ModuleCommandPrefix(kDevice, ProteusCommand::kNameReply), WaitCommand::kName,
                    ok, response));
    EXPECT_TRUE(ok);
    // After the prefix come the kind byte, a two-byte number and a two-byte SIMM id, so the name
    // fills bytes 5 to 20; trailing spaces are trimmed before comparing.
    std::string name(response.begin() + 5, response.begin() + 21);
    name.erase(name.find_last_not_of(' ') + 1);
    EXPECT_EQ(name, emulator::GeneratedName(1, 3, 42));
}

INSTANTIATE_TEST_SUITE_P(BothThreads, ProteusAgainstEmulatorTest,
                         ::testing::Values(emulator::AttachMode::kDeviceThread,
                                           emulator::AttachMode::kOwnThread));

}  // namespace
}  // namespace tonarch
