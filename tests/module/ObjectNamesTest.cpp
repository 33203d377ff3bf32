// Object names from the module: the two ways of asking, and what is made of the answer.
#include "ProteusFixture.h"

namespace tonarch {
namespace {

TEST_F(ProteusTest, NameRequestBytesAndTheNameMadeOfTheReply) {
    const Bytes request = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x0C, 0x01, 0x2A, 0x00, 0x03, 0x00, 0xF7};
    // Windows-1252 0xE9 is an e with an acute accent; the name is padded with spaces.
    Bytes reply = {0xF0, 0x18, 0x0F, 0x10, 0x55, 0x0B, 0x01, 0x2A, 0x00, 0x03, 0x00};
    for (const char c : std::string("Caf\xE9 Pad        ")) {
        reply.push_back(static_cast<std::uint8_t>(c));
    }
    reply.push_back(0xF7);
    responder->On(request, {reply});
    std::string name;
    ASSERT_TRUE(proteus->GetObjectName(kObjectPreset, 3, 42, name));
    EXPECT_EQ(name, "Caf\xC3\xA9 Pad");
    EXPECT_EQ(responder->Requests().back(), request);
}

TEST_F(ProteusTest, ArpsOfARomAreNamedByTheirDumpAndUserArpsByANameRequest) {
    ArpDumpContents arp;
    arp.header.number = 5;
    arp.header.stepWidth = 1;
    arp.header.stepCount = 2;
    arp.header.name = "Rolling Up";
    arp.steps = {1, 2};
    responder->On(*BuildArpDumpRequest(kDevice, {5, 2}), {*BuildArpDump(kDevice, arp)});
    std::string name;
    ASSERT_TRUE(proteus->GetObjectName(kObjectArp, 2, 5, name));
    EXPECT_EQ(name, "Rolling Up");

    responder->On(*BuildNameRequest(kDevice, {kObjectArp, 7, 0}),
                  {*BuildNameReply(kDevice, {kObjectArp, 7, 0, "My Arp"})});
    ASSERT_TRUE(proteus->GetObjectName(kObjectArp, 0, 7, name));
    EXPECT_EQ(name, "My Arp");
    EXPECT_EQ(responder->Requests().back(), *BuildNameRequest(kDevice, {kObjectArp, 7, 0}));
}

TEST_F(ProteusTest, NameOfAnotherObjectIsNotTakenAsTheAnswer) {
    // The module answers the request for preset 9 with the name of preset 8 (a late reply).
    responder->On(*BuildNameRequest(kDevice, {kObjectPreset, 9, 0}),
                  {*BuildNameReply(kDevice, {kObjectPreset, 8, 0, "Eight"}),
                   *BuildNameReply(kDevice, {kObjectPreset, 9, 0, "Nine"})});
    std::string name;
    ASSERT_TRUE(proteus->GetObjectName(kObjectPreset, 0, 9, name));
    EXPECT_EQ(name, "Nine");
}

TEST(FormatObjectNumber, WritesBankAndPlace) {
    EXPECT_EQ(Proteus::FormatObjectNumber(0), "0:000");
    EXPECT_EQ(Proteus::FormatObjectNumber(130), "1:002");
    EXPECT_EQ(Proteus::FormatObjectNumber(511), "3:127");
}

}  // namespace
}  // namespace tonarch
