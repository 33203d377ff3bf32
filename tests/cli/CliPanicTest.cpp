// panic against the built-in virtual module: what reaches each of its inputs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CliMemoryFixture.h"

namespace tonarch {
namespace {

using emulator::TrafficEntry;
using ::testing::HasSubstr;

// For each of 16 channels: all notes off, all sound off, then the reset byte.
std::vector<std::vector<std::uint8_t>> SilenceOfSixteenChannels() {
    // Three messages per channel make 48 in all. The channel goes in the low nibble of the status
    // byte, so channel 5 gives 0xB5.
    std::vector<std::vector<std::uint8_t>> expected;
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        const auto status = static_cast<std::uint8_t>(0xB0 | channel);
        expected.push_back({status, 0x7B, 0x00});
        expected.push_back({status, 0x78, 0x00});
        expected.push_back({0xFF});
    }
    return expected;
}

// Checks the traffic the module recorded during the last run.
class CliPanicTest : public CliModuleMemoryTest {
protected:
    // The short messages that reached one input of the module in the last run, in order.
    std::vector<Bytes> ShortMessagesOn(bool bInput) const {
        // Keeps only messages sent to the module on the chosen input, where the note "B" marks the
        // B input. Empty messages and SysEx (first byte 0xF0) are left out.
        std::vector<Bytes> found;
        for (const TrafficEntry& entry : traffic) {
            if (entry.direction == TrafficEntry::Direction::kToModule &&
                (entry.note == "B") == bInput && !entry.bytes.empty() &&
                entry.bytes.front() != 0xF0) {
                found.push_back(entry.bytes);
            }
        }
        return found;
    }
};

// On the 32-channel default, both inputs receive the full 48 messages. On small16, the B input
// receives nothing.
TEST_F(CliPanicTest, EveryChannelOfTheModuleIsSilencedOnTheInputThatServesIt) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool bSide;
        std::string printed;
    };
    const Case cases[] = {
        {"32 channels, the B side on the virtual module's B input",
         {"panic"},
         true,
         "channels 1A to 16B (1B to 16B on 'Tonarch Virtual Module B')"},
        {"16 channels", {"--virtual", "small16", "panic"}, false, "channels 1 to 16\n"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        const CliResult result = Run(one.args);
        EXPECT_EQ(result.status, kCliOk) << result.err;
        EXPECT_THAT(result.out, HasSubstr(one.printed));
        // The A input receives the whole sequence in both cases.
        EXPECT_EQ(ShortMessagesOn(false), SilenceOfSixteenChannels());
        EXPECT_EQ(ShortMessagesOn(true),
                  one.bSide ? SilenceOfSixteenChannels() : std::vector<Bytes>{});
    }
}

// An extra operand gives a usage status with one error line, and no traffic at all, so nothing was
// sent.
TEST_F(CliPanicTest, OperandsAreRefusedBeforeAnythingIsOpened) {
    const CliResult result = Run({"panic", "now"});
    EXPECT_EQ(result.status, kCliUsage);
    EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
    EXPECT_TRUE(traffic.empty());
}

}  // namespace
}  // namespace tonarch
