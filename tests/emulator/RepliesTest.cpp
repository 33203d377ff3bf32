// The module's answers to the editor's requests, byte for byte, as the codec builds and reads
// them.
#include "EmulatorFixture.h"
#include "emulator/model/NameGenerator.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusReplyBuilders.h"

namespace tonarch::emulator::test {
namespace {

// Turns text of two-digit hex pairs into bytes: spaces are skipped and each pair is read base 16
// by std::stoi. For example "F0 7E" gives {0xF0, 0x7E}. Because the loop needs i + 1 < size, a
// lone last character is ignored.
Bytes Hex(std::string_view text) {
    Bytes bytes;
    // The index moves inside the body, by one for a space and by two for a pair, so the loop
    // header has no increment.
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

using RepliesTest = EmulatorTest;

// The same reply comes for kDevice and for the id 0x7F. Any other id, here 0x11, gets no reply at
// all.
TEST_F(RepliesTest, IdentityAnswersItsOwnIdAndTheBroadcastOnly) {
    const Bytes expected = Hex("F0 7E 10 06 02 18 04 04 0D 00 32 2E 30 30 F7");
    // Comparing with a one-element vector means exactly one reply must come back, and it must
    // match byte for byte.
    EXPECT_EQ(Ask(BuildIdentityRequest(kDevice)), std::vector<Bytes>{expected});
    EXPECT_EQ(Ask(BuildIdentityRequest(0x7F)), std::vector<Bytes>{expected});
    EXPECT_TRUE(Ask(BuildIdentityRequest(0x11)).empty());
}

// The reply is checked whole against the expected bytes, so any change to the hardware
// configuration the profile reports shows up here.
TEST_F(RepliesTest, HardwareConfigurationListsTheRoms) {
    EXPECT_EQ(Ask(BuildHardwareConfigRequest(kDevice)),
              std::vector<Bytes>{Hex("F0 18 0F 10 55 09 02 00 04 02 06 03 00 00 04 00 08 09 00 "
                                     "00 03 00 05 F7")});
    // Requests for another device are not answered.
    EXPECT_TRUE(Ask(BuildHardwareConfigRequest(0x11)).empty());
}

TEST_F(RepliesTest, ValuesAndRangesFollowEditsAndTheTable) {
    // An edit draws no reply; its effect is seen only through the value request that follows.
    EXPECT_TRUE(Ask(BuildParameterEdit(kDevice, 1538, 200)).empty());
    EXPECT_EQ(Ask(BuildParameterRequest(kDevice, 1538)),
              std::vector<Bytes>{Hex("F0 18 0F 10 55 01 02 02 0C 48 01 F7")});
    // Out of range values are limited; negative values travel as 14-bit two's complement.
    // (The mix output runs from -1, "Use Preset Output".)
    Ask(BuildParameterEdit(kDevice, 133, -100));
    // -100 lies below the range's minimum of -1 checked below, so -1 is stored. In 14-bit two's
    // complement that is 0x3FFF, carried as the two 7-bit bytes 7F 7F.
    EXPECT_EQ(Ask(BuildParameterRequest(kDevice, 133)),
              std::vector<Bytes>{Hex("F0 18 0F 10 55 01 02 05 01 7F 7F F7")});
    // at(0) throws if no reply came instead of reading past the end, and the decoder's optional is
    // checked before use.
    const auto mix = DecodeMinMaxReply(Ask(BuildMinMaxRequest(kDevice, 133)).at(0));
    ASSERT_TRUE(mix);
    EXPECT_EQ(mix->minimum, -1);
    EXPECT_EQ(mix->maximum, 3);
    // Pan runs from 0 to 127 with its centre at 64, as the setup dump keeps it.
    Ask(BuildParameterEdit(kDevice, 132, 200));
    // 200 lies above pan's top of 127, so the stored value is 127.
    EXPECT_EQ(Ask(BuildParameterRequest(kDevice, 132)),
              std::vector<Bytes>{Hex("F0 18 0F 10 55 01 02 04 01 7F 00 F7")});
    // The unnamed channel value is read-only: its flag is set and edits leave it alone.
    const auto range = DecodeMinMaxReply(Ask(BuildMinMaxRequest(kDevice, 136)).at(0));
    ASSERT_TRUE(range);
    EXPECT_TRUE(range->readOnly);
    Ask(BuildParameterEdit(kDevice, 136, 0));
    // The edit to 0 is ignored, so the value read back is still 1.
    EXPECT_EQ(DecodeParameterValueReply(Ask(BuildParameterRequest(kDevice, 136)).at(0))->value, 1);
}

// Each case pairs a request with the one error reply it must draw. The request is kept as the
// builder's optional and handed to Ask as it is.
TEST_F(RepliesTest, UnknownParametersAndMissingObjectsGetErrorReplies) {
    const struct {
        std::optional<Bytes> request;
        const char* reply;
    } cases[] = {
        {BuildParameterRequest(kDevice, 410), "F0 18 0F 10 55 70 02 00 01 00 F7"},
        {BuildMinMaxRequest(kDevice, 1832), "F0 18 0F 10 55 70 04 00 01 00 F7"},
        {BuildParameterEdit(kDevice, 9000 % 8192, 1), "F0 18 0F 10 55 70 01 00 01 00 F7"},
        {BuildNameRequest(kDevice, {1, 512, 0}), "F0 18 0F 10 55 70 0C 00 02 00 F7"},
        {BuildNameRequest(kDevice, {1, 0, 99}), "F0 18 0F 10 55 70 0C 00 02 00 F7"},
        {BuildNameRequest(kDevice, {2, 0, 0}), "F0 18 0F 10 55 70 0C 00 02 00 F7"},
        {BuildNameRequest(kDevice, {7, 0, 3}), "F0 18 0F 10 55 70 0C 00 02 00 F7"},
        {BuildPresetDumpRequest(kDevice, {2, 600, 0, 0}), "F0 18 0F 10 55 70 11 00 02 00 F7"},
        {BuildArpDumpRequest(kDevice, {100, 0}), "F0 18 0F 10 55 70 19 00 02 00 F7"},
    };
    // Streaming c.reply into the failure message names the case that failed.
    for (const auto& c : cases) {
        EXPECT_EQ(Ask(c.request), std::vector<Bytes>{Hex(c.reply)}) << c.reply;
    }
}

// A generated name arrives in a 28-byte reply that decodes back to the same kind and slot numbers.
TEST_F(RepliesTest, NamesAreGeneratedPlausibleAndStable) {
    const auto reply = Ask(BuildNameRequest(kDevice, {1, 5, 3}));
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].size(), 28u);
    const auto name = DecodeNameReply(reply[0]);
    ASSERT_TRUE(name);
    // Request {1, 5, 3} must give GeneratedName(1, 3, 5), so the generator takes the request's
    // first and third fields before its second.
    EXPECT_EQ(*name, (ObjectName{1, 5, 3, GeneratedName(1, 3, 5)}));
    EXPECT_FALSE(name->name.empty());
    // Changing one argument changes the name, so neighbouring slots get different names.
    EXPECT_NE(GeneratedName(1, 3, 5), GeneratedName(1, 3, 6));
    // Empty slots answer the names the editor's probes look for.
    const struct {
        // Each entry is a name request for a slot with nothing in it, paired with the exact name
        // the reply must carry.
        NameRequest request;
        const char* name;
    } empty[] = {{{3, 300, 3}, "(not instld)"},
                 {{5, 8, 3}, "SSSSSSSSSSSSSSSS"},
                 {{6, 128, 3}, "ffffffffffffffff"}};
    // Every empty slot's reply must decode, and its name must match exactly, padding included.
    for (const auto& e : empty) {
        const auto answer = DecodeNameReply(Ask(BuildNameRequest(kDevice, e.request)).at(0));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->name, e.name);
    }
}

// An arp dump request names its arp and ROM, and the dump header carries the name.
TEST_F(RepliesTest, RomArpNamesComeThroughArpDumps) {
    const auto reply = Ask(BuildArpDumpRequest(kDevice, {7, 9}));
    ASSERT_EQ(reply.size(), 1u);
    const auto header = DecodeArpDumpHeader(reply[0]);
    ASSERT_TRUE(header);
    // Request {7, 9} must give GeneratedName(3, 9, 7): kind 3, with the request's second field
    // before its first.
    EXPECT_EQ(header->name, GeneratedName(3, 9, 7));
    // Past the last arp of an installed ROM the name marks the empty slot.
    EXPECT_EQ(DecodeArpDumpHeader(Ask(BuildArpDumpRequest(kDevice, {200, 9})).at(0))->name,
              "(not instld)");
}

TEST_F(RepliesTest, ScopedParametersFollowTheirSelectors) {
    // Channel settings through the channel selector, layer settings through the layer selector.
    Ask(BuildParameterEdit(kDevice, 129, 5));
    // 129 has just picked channel 5, so this value of 131 goes to channels[5][1] only.
    Ask(BuildParameterEdit(kDevice, 131, 33));
    // 898 picks layer 2 for the layer-scoped edit that follows.
    Ask(BuildParameterEdit(kDevice, 898, 2));
    // The -7 lands in layer 2 of the edit buffer, as the check through Get(1410, 2) shows.
    Ask(BuildParameterEdit(kDevice, 1410, -7));
    // Together with 770 and 785, this edit sets the velocity of step 3 of ArpAt(0, 4) to 77, as
    // checked below.
    Ask(BuildParameterEdit(kDevice, 769, 4));
    Ask(BuildParameterEdit(kDevice, 770, 3));
    Ask(BuildParameterEdit(kDevice, 785, 77));
    // WithModule hands the lambda the module itself so the model can be read directly. The lambda
    // returns 0 only because it must return a value.
    WithModule([](VirtualModule& module) {
        EXPECT_EQ(module.Model().CurrentSetup().channels[5][1], 33);
        // Channel 0 was never written, so it keeps 127.
        EXPECT_EQ(module.Model().CurrentSetup().channels[0][1], 127);
        EXPECT_EQ(module.Model().EditBuffer().Get(1410, 2), -7);
        EXPECT_EQ(module.Model().ArpAt(0, 4)->steps[3].velocity, 77);
        return 0;
    });
    // Moving the channel selector back to 0 makes the next request of 131 read channel 0 rather
    // than channel 5.
    Ask(BuildParameterEdit(kDevice, 129, 0));
    EXPECT_EQ(DecodeParameterValueReply(Ask(BuildParameterRequest(kDevice, 131)).at(0))->value,
              127);
    // Layer -1 writes every layer.
    Ask(BuildParameterEdit(kDevice, 898, -1));
    // With the layer selector at -1, this one edit must reach all four layers checked below.
    Ask(BuildParameterEdit(kDevice, 1539, 99));
    WithModule([](VirtualModule& module) {
        // Layers 0 to 3 are every layer of the edit buffer, and each must hold 99.
        for (int layer = 0; layer < 4; ++layer) {
            EXPECT_EQ(module.Model().EditBuffer().Get(1539, layer), 99);
        }
        return 0;
    });
}

TEST_F(RepliesTest, TheRackModuleRefusesWhatItLacks) {
    // From here on the module answers as the rack profile, which lacks what the requests below ask
    // for.
    UseProfile(RackModuleProfile());
    // Both parameters are missing on the rack module, and each must draw the same ErrorReply{2,
    // 1}.
    for (const int number : {641, 411}) {
        const auto reply = Ask(BuildParameterRequest(kDevice, number));
        ASSERT_EQ(reply.size(), 1u);
        // Exactly one reply must come, and it must decode as an error rather than as a value.
        EXPECT_EQ(DecodeErrorReply(reply[0]), (ErrorReply{2, 1}));
    }
    EXPECT_EQ(DecodeErrorReply(Ask(BuildArpDumpRequest(kDevice, {0, 0})).at(0)),
              (ErrorReply{25, 4}));
}

}  // namespace
}  // namespace tonarch::emulator::test
