// Sounds Off against the virtual module: what reaches its A and B inputs, channel by channel,
// with and without a B port.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EmulatorProteusFixture.h"
#include "emulator/VirtualModule.h"
#include "module/transfers/SoundsOff.h"

namespace tonarch {
namespace {

using Bytes = std::vector<std::uint8_t>;
using emulator::TrafficEntry;

// What one side of the module should hear: for each of its 16 channels, all notes off, all
// sound off, then the reset byte.
std::vector<Bytes> SilenceOfSixteenChannels() {
    std::vector<Bytes> expected;
    // A channel's three messages all come before the next channel's, 48 messages in all.
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        // Control change status for the channel; in MIDI controller 0x7B is All Notes Off and 0x78
        // All Sound Off.
        const auto status = static_cast<std::uint8_t>(0xB0 | channel);
        expected.push_back({status, 0x7B, 0x00});
        expected.push_back({status, 0x78, 0x00});
        // 0xFF is the MIDI System Reset status byte, here sent once per channel.
        expected.push_back({0xFF});
    }
    return expected;
}

// kNone hands Sounds Off no B port, kClosed hands it one never opened, kOpen one that is open.
enum class BPort { kNone, kClosed, kOpen };

struct SoundsOffCase {
    std::string name;
    std::function<emulator::ModuleProfile()> profile;
    BPort bPort;
    bool expectB;  // whether channels 16-31 go out on the B port
};

class SoundsOffTest : public EmulatorProteusTest,
                      public ::testing::WithParamInterface<SoundsOffCase> {
protected:
    void SetUp() override {
        EmulatorProteusTest::SetUp();
        // A second virtual pair whose bytes reach the module's B input, set up before the module
        // is added and connected.
        bSide = backend->AddPair("Virtual Module B");
        bSide->SetReceiver([this](const Bytes& bytes) { port->ReceiveOnB(bytes); });
        AddModule(GetParam().profile());
        Connect();
        ASSERT_TRUE(proteus->IsInitialised());
        // Built in every case; only kOpen opens it.
        altPort = std::make_unique<MidiPort>(false, devices, clock);
        if (GetParam().bPort == BPort::kOpen) {
            ASSERT_TRUE(altPort->OpenPort(-1, 1, 1000));
        }
        // Cleared so the tests see only what follows set-up.
        port->Traffic().Clear();
    }
    void TearDown() override {
        // The B port and the receiver go before the base teardown, so no bytes reach the module
        // after it.
        altPort.reset();
        bSide->SetReceiver(nullptr);
        EmulatorProteusTest::TearDown();
    }

    // A closed B port is still handed over, to show that an unopened port sends nothing.
    MidiPort* AltPort() { return GetParam().bPort == BPort::kNone ? nullptr : altPort.get(); }

    void SettleBoth() {
        // B's queued bytes are flushed before settling, so both inputs have received everything
        // sent.
        bSide->Flush();
        Settle();
    }

    // Short messages that reached one input of the module, in order.
    std::vector<Bytes> ShortMessagesOn(bool bInput) {
        std::vector<Bytes> found;
        for (const TrafficEntry& entry : port->Traffic().Entries()) {
            // Only entries to the module on the chosen input count; a "B" note marks the B input,
            // and anything starting with 0xF0 is SysEx and left out.
            if (entry.direction == TrafficEntry::Direction::kToModule &&
                (entry.note == "B") == bInput && !entry.bytes.empty() &&
                entry.bytes.front() != 0xF0) {
                found.push_back(entry.bytes);
            }
        }
        return found;
    }

    std::shared_ptr<VirtualMidiPair> bSide;
    std::unique_ptr<MidiPort> altPort;
};

TEST_P(SoundsOffTest, EachChannelHearsNotesOffSoundOffAndResetOnTheInputThatServesIt) {
    // The A input always hears all 16 channels; the B input hears them only with a 32-channel
    // module and an open B port.
    EXPECT_TRUE(SendSoundsOff(*proteus, AltPort()));
    SettleBoth();
    EXPECT_EQ(ShortMessagesOn(false), SilenceOfSixteenChannels());
    EXPECT_EQ(ShortMessagesOn(true),
              GetParam().expectB ? SilenceOfSixteenChannels() : std::vector<Bytes>{});
}

TEST_P(SoundsOffTest, NotesHeldOnEitherSideStopSounding) {
    ASSERT_TRUE(proteus->Send(0x7F3C90));  // channel 1, key 60
    if (GetParam().bPort == BPort::kOpen) {
        ASSERT_TRUE(altPort->Send(0x7F4095));  // channel 22, key 64
    }
    SettleBoth();
    // Asked of the virtual module itself: how many voices sound.
    const auto sounding = [this] {
        return port->WithModule(
            0, [](emulator::VirtualModule& module) { return module.Voices().SoundingCount(); });
    };
    // The A note at least must sound before Sounds Off.
    ASSERT_GT(sounding(), 0u);
    EXPECT_TRUE(SendSoundsOff(*proteus, AltPort()));
    SettleBoth();
    // On a 16-channel module the B input serves nothing: a note there is not the module's.
    EXPECT_EQ(sounding(), GetParam().bPort == BPort::kOpen && !GetParam().expectB ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    ChannelsAndBPort, SoundsOffTest,
    ::testing::Values(
        SoundsOffCase{"SixteenChannelsNoBPort", emulator::SmallRackProfile, BPort::kNone, false},
        SoundsOffCase{"SixteenChannelsWithBPort", emulator::SmallRackProfile, BPort::kOpen, false},
        SoundsOffCase{"ThirtyTwoChannelsWithBPort", emulator::TinyArpProfile, BPort::kOpen, true},
        SoundsOffCase{"ThirtyTwoChannelsNoBPort", emulator::TinyArpProfile, BPort::kNone, false},
        SoundsOffCase{"ThirtyTwoChannelsBPortClosed", emulator::TinyArpProfile, BPort::kClosed,
                      false}),
    [](const ::testing::TestParamInfo<SoundsOffCase>& param) { return param.param.name; });

class SoundsOffClosedPortTest : public EmulatorProteusTest {};

TEST_F(SoundsOffClosedPortTest, AClosedModulePortReportsFailure) {
    AddModule(emulator::SmallRackProfile());
    Connect();
    ASSERT_TRUE(proteus->IsInitialised());
    // Closed after connecting, so Sounds Off finds no open port.
    proteus->ClosePort();
    port->Traffic().Clear();
    EXPECT_FALSE(SendSoundsOff(*proteus, nullptr));
    Settle();
    // Nothing reached the module.
    EXPECT_TRUE(port->Traffic().Received().empty());
}

}  // namespace
}  // namespace tonarch
