// The editor's MIDI port over a real JACK server, talking to the virtual module that sits on the
// same server as a program of its own would.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "emulator/attachments/MidiServerAttachment.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "emulator/model/ModuleProfile.h"
#include "midi/RtMidiBackend.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusRequests.h"
#include "support/TestSettingsEnvironment.h"
#include "transport/MidiPort.h"

namespace tonarch {
namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TestSettingsEnvironment);

// Keeps every complete message that arrives.
class CollectingPort : public MidiPort {
public:
    explicit CollectingPort(MidiDevices& midiDevices) : MidiPort(true, midiDevices) {}
    void OnIncomingMessage() override {
        TPtr<_MidiBuffer> buffer;
        while (GetIncomingMessage(buffer)) {
            const auto bytes = buffer->Recorded();
            received.emplace_back(bytes.begin(), bytes.end());
            ReleaseIncomingMessage(buffer);
        }
    }
    std::vector<std::vector<std::uint8_t>> received;
};

int IndexOfPart(const std::vector<std::string>& names, const std::string& part) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].find(part) != std::string::npos) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Pumps the port's messages until done() or a generous real-time limit: the server's traffic is
// the one thing here that runs on real time.
template <typename Done>
bool PumpUntil(MidiPort& port, Done done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        port.PumpMessages();
    }
    return true;
}

TEST(MidiPortOverJack, IdentityRequestReachesTheVirtualModuleAndItsReplyComesBack) {
    emulator::VirtualModulePort modules;
    modules.AddModule(emulator::ArpModuleProfile(), 0x10);
    RtMidiBackend serverSide(MidiApi::Jack);
    emulator::MidiServerAttachment attachment(modules, serverSide);
    std::string error;
    ASSERT_TRUE(attachment.Open("Tonarch Test Module", error)) << error;

    MidiDevices devices;
    devices.AddBackend(std::make_shared<RtMidiBackend>(MidiApi::Jack));
    const int input = IndexOfPart(devices.InputNames(), "Tonarch Test Module out");
    const int output = IndexOfPart(devices.OutputNames(), "Tonarch Test Module in");
    ASSERT_GE(input, 0);
    ASSERT_GE(output, 0);

    CollectingPort port(devices);
    ASSERT_TRUE(port.OpenPort(input, output, 5000));
    ASSERT_TRUE(PumpUntil(port, [&] { return port.IsConnected(); }));

    const auto request = BuildIdentityRequest(0x10);
    ASSERT_TRUE(port.Send(request->data(), request->size()));
    ASSERT_TRUE(PumpUntil(port, [&] { return !port.received.empty(); }));
    const auto identity = DecodeIdentityReply(port.received.front());
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(identity->family, 0x204);
    EXPECT_EQ(identity->member, 13);

    EXPECT_TRUE(port.ClosePort());
    attachment.Close();
}

}  // namespace
}  // namespace tonarch
