// The setup dump as the editor's setup buffer reads it: counts in the header, sections after
// the name, channel blocks, then beat triggers and parts.
#include "EmulatorFixture.h"
#include "protocol/ProteusReplies.h"
#include "protocol/SysExValue.h"

namespace tonarch::emulator::test {
namespace {

// Reads the dump by the setup buffer's rules only.
struct SetupReader {
    const Bytes& dump;
    int Value(std::size_t at) const { return DecodeValue14(dump.at(at), dump.at(at + 1)); }
    int Count(int i) const { return Value(6 + 2 * static_cast<std::size_t>(i)); }
    std::size_t Section(int index) const {
        std::size_t at = 36;
        for (int i = 0; i < index; ++i) {
            at += 2 * static_cast<std::size_t>(Count(i));
        }
        return at;
    }
    std::size_t Channel(int channel) const {
        return Section(5) + 2 * static_cast<std::size_t>(channel * Count(6));
    }
    std::size_t Fixed() const { return Channel(Count(5)); }
};

using SetupDumpTest = EmulatorTest;

TEST_F(SetupDumpTest, LayoutMatchesTheSetupBufferRules) {
    Ask(BuildParameterEdit(kDevice, 129, 17));
    Ask(BuildParameterEdit(kDevice, 131, 55));
    Ask(BuildParameterEdit(kDevice, 898, 5));
    Ask(BuildParameterEdit(kDevice, 160, 48));
    Ask(BuildParameterEdit(kDevice, 278, 3));
    const auto reply = Ask(BuildSetupDumpRequest(kDevice));
    ASSERT_EQ(reply.size(), 1u);
    const Bytes& dump = reply[0];
    const SetupReader setup{dump};
    EXPECT_LT(dump.size(), 1024u);
    EXPECT_EQ(setup.Count(5), 32);  // the editor's probe reads 32 channels here
    EXPECT_EQ(setup.Count(0), 20);
    EXPECT_EQ(setup.Value(80), kDevice);                // MASTER_MIDI_ID, MIDI section offset 4
    EXPECT_EQ(setup.Value(setup.Section(0) + 36), 3);   // MASTER_BEATS_RIFF_NDX
    EXPECT_EQ(setup.Value(setup.Channel(17) + 2), 55);  // MULTIMODE_VOLUME of channel 17
    EXPECT_EQ(setup.Value(setup.Channel(17)), 17);      // its preset
    // Triggers and parts follow the channel blocks with their own counts.
    const std::size_t triggers = setup.Fixed();
    EXPECT_EQ(setup.Value(triggers), 24);
    EXPECT_EQ(setup.Value(triggers + 2), 2);
    EXPECT_EQ(setup.Value(triggers + 4 + 5 * 4), 48);  // BEAT_TRIGGER_KEY of part 5
    const std::size_t parts = triggers + 4 + 24 * 4;
    EXPECT_EQ(setup.Value(parts), 16);
    EXPECT_EQ(setup.Value(parts + 2), 3);
    EXPECT_EQ(dump.size(), parts + 4 + 16 * 6 + 1);
    EXPECT_EQ(std::string(dump.begin() + 20, dump.begin() + 36), "Default Setup   ");
}

TEST_F(SetupDumpTest, OlderFirmwareMovesTheDeviceIdAndEndsAfterTheChannels) {
    UseProfile(RackModuleProfile());
    const Bytes dump = Ask(BuildSetupDumpRequest(kDevice)).at(0);
    const SetupReader setup{dump};
    EXPECT_EQ(setup.Count(0), 11);
    EXPECT_EQ(setup.Count(5), 16);
    EXPECT_EQ(setup.Value(36 + 2 * 11 + 4), kDevice);
    EXPECT_EQ(dump.size(), setup.Fixed() + 1);
}

TEST_F(SetupDumpTest, ReceivedSetupIsTakenWithItsDeviceId) {
    Bytes dump = Ask(BuildSetupDumpRequest(kDevice)).at(0);
    const SetupReader setup{dump};
    const std::size_t volume = setup.Channel(3) + 2;
    dump[volume] = 12;
    dump[volume + 1] = 0;
    dump[80] = 0x22;
    dump[23] = 'Z';
    EXPECT_TRUE(Ask(dump).empty());
    // The module now answers to the new id only.
    EXPECT_TRUE(Ask(BuildParameterRequest(kDevice, 388)).empty());
    Ask(BuildParameterEdit(0x22, 129, 3));
    EXPECT_EQ(DecodeParameterValueReply(Ask(BuildParameterRequest(0x22, 131)).at(0))->value, 12);
    EXPECT_EQ(DecodeNameReply(Ask(BuildNameRequest(0x22, {4, 0, 0})).at(0))->name.size() > 0, true);
    const Bytes back = Ask(BuildSetupDumpRequest(0x22)).at(0);
    EXPECT_EQ(back[23], 'Z');
    // A dump shorter than its counts is refused.
    Bytes cut(back.begin(), back.begin() + 100);
    cut.push_back(0xF7);
    EXPECT_EQ(DecodeErrorReply(Ask(cut).at(0)), (ErrorReply{0x1C, 3}));
}

}  // namespace
}  // namespace tonarch::emulator::test
