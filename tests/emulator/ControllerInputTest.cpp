// The volume and pan controllers: the module sets the channel's multimode volume and pan from
// them, on either of its inputs, and a later read answers the new value.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "EmulatorFixture.h"
#include "protocol/ProteusReplies.h"

namespace tonarch::emulator::test {
namespace {

constexpr int kChannelSelect = 129;
constexpr int kVolume = 131;
constexpr int kPan = 132;
constexpr int kChannelEnable = 135;

class ControllerInputTest : public EmulatorTest {
protected:
    // The channel's value of a multimode parameter, read as the editor reads it.
    std::optional<int> ReadOnChannel(int channel, int number) {
        Ask(BuildParameterEdit(kDevice, kChannelSelect, channel));
        const auto reply = Ask(BuildParameterRequest(kDevice, number));
        if (reply.empty()) {
            return std::nullopt;
        }
        const auto decoded = DecodeParameterValueReply(reply.front());
        return decoded ? std::optional<int>(decoded->value) : std::nullopt;
    }
};

TEST_F(ControllerInputTest, VolumeAndPanSetTheChannelsMultimodeValues) {
    struct Case {
        std::string name;
        int channel;
        int controller;
        int value;
        int number;    // the parameter that follows
        int expected;  // its value afterwards
    };
    const Case cases[] = {
        {"volume on the A input", 3, 7, 100, kVolume, 100},
        {"volume down to nothing", 0, 7, 0, kVolume, 0},
        {"pan hard left", 5, 10, 0, kPan, 0},
        {"pan centre", 5, 10, 64, kPan, 64},
        {"pan hard right", 15, 10, 127, kPan, 127},
        {"volume on the B input", 20, 7, 33, kVolume, 33},
        {"pan on the B input's last channel", 31, 10, 96, kPan, 96},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        port->ReceiveController(one.channel, one.controller, one.value);
        EXPECT_EQ(ReadOnChannel(one.channel, one.number), one.expected);
    }
}

TEST_F(ControllerInputTest, OnlyTheControllersChannelAndParameterChange) {
    const auto volumeBefore = ReadOnChannel(4, kVolume);
    const auto panBefore = ReadOnChannel(4, kPan);
    ASSERT_TRUE(volumeBefore && panBefore);
    // The same low four bits on the other input, other controllers, and the other of the two
    // parameters all leave channel 4's values alone.
    port->ReceiveController(20, 7, 1);
    port->ReceiveController(20, 10, 1);
    port->ReceiveController(4, 11, 5);
    port->ReceiveController(4, 1, 5);
    EXPECT_EQ(ReadOnChannel(4, kVolume), volumeBefore);
    EXPECT_EQ(ReadOnChannel(4, kPan), panBefore);
    port->ReceiveController(4, 10, 0);
    EXPECT_EQ(ReadOnChannel(4, kVolume), volumeBefore);
}

TEST_F(ControllerInputTest, AChannelWithItsMidiOffTakesNoController) {
    Ask(BuildParameterEdit(kDevice, kChannelSelect, 6));
    Ask(BuildParameterEdit(kDevice, kChannelEnable, 0));
    const auto before = ReadOnChannel(6, kVolume);
    port->ReceiveController(6, 7, 12);
    EXPECT_EQ(ReadOnChannel(6, kVolume), before);
}

TEST_F(ControllerInputTest, ASixteenChannelModuleHasNothingBehindItsBInput) {
    UseProfile(RackModuleProfile());
    const auto before = ReadOnChannel(4, kVolume);
    // Channel 20 is not this module's; its low four bits must not reach channel 4 or 15.
    port->ReceiveController(20, 7, 9);
    EXPECT_EQ(ReadOnChannel(4, kVolume), before);
    EXPECT_EQ(ReadOnChannel(15, kVolume), before);
}

}  // namespace
}  // namespace tonarch::emulator::test
