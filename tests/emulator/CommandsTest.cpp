// Bank map, copies, randomising, the front panel and tunings.
#include "EmulatorFixture.h"
#include "emulator/model/TuningTable.h"
#include "protocol/ProteusReplies.h"
#include "protocol/ProteusReplyBuilders.h"

namespace tonarch::emulator::test {
namespace {

using CommandsTest = EmulatorTest;

std::string NameOf(const std::vector<Bytes>& reply) {
    const auto name = reply.empty() ? std::nullopt : DecodeNameReply(reply[0]);
    return name ? name->name : "<none>";
}

// After the upload a second request returns the changed map. Dropping one byte makes the upload
// 518 bytes, which is expected to get error reply {0x16, 3}.
TEST_F(CommandsTest, BankMapIs519BytesAndIsReplacedByAnUpload) {
    const auto reply = Ask(BuildBankMapRequest(kDevice));
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(reply[0].size(), 519u);
    BankMap map = *DecodeBankMap(reply[0]);
    EXPECT_EQ(map.first[5], 5);
    map.first[5] = 9;
    map.second[127] = -1;
    EXPECT_TRUE(Ask(BuildBankMap(kDevice, map)).empty());
    EXPECT_EQ(DecodeBankMap(Ask(BuildBankMapRequest(kDevice)).at(0)), map);
    Bytes cut = *BuildBankMap(kDevice, map);
    cut.erase(cut.begin() + 10);
    EXPECT_EQ(DecodeErrorReply(Ask(cut).at(0)), (ErrorReply{0x16, 3}));
}

TEST_F(CommandsTest, CopiesMoveObjectsAndRefuseMissingSources) {
    // The copy sends no reply; the name at {1, 4, 0} must then match the one at {1, 12, 3}.
    EXPECT_TRUE(Ask(BuildPresetCopy(kDevice, {0x20, 12, 4, 3})).empty());
    EXPECT_EQ(NameOf(Ask(BuildNameRequest(kDevice, {1, 4, 0}))),
              NameOf(Ask(BuildNameRequest(kDevice, {1, 12, 3}))));
    // Layer 2 of a ROM preset into layer 0 of user preset 6.
    EXPECT_TRUE(Ask(BuildLayerCopy(kDevice, {0x25, 12, -1, 6, 0, 3})).empty());
    WithModule([](VirtualModule& module) {
        const auto rom = module.Model().PresetAt(3, 12);
        const auto user = module.Model().PresetAt(0, 6);
        EXPECT_EQ(user->Get(1409, 0), rom->Get(1409, 0));
        EXPECT_EQ(user->Get(1538, 3), rom->Get(1538, 3));
        return 0;
    });
    EXPECT_TRUE(Ask(BuildArpCopy(kDevice, {7, 2, 9})).empty());
    EXPECT_EQ(NameOf(Ask(BuildNameRequest(kDevice, {3, 2, 0}))),
              NameOf(Ask(BuildNameRequest(kDevice, {3, 7, 9}))));
    // Store the current setup, change it, load the stored one back.
    Ask(BuildParameterEdit(kDevice, 257, 90));
    EXPECT_TRUE(Ask(BuildSetupCopy(kDevice, {-1, 3})).empty());
    Ask(BuildParameterEdit(kDevice, 257, 140));
    EXPECT_TRUE(Ask(BuildSetupCopy(kDevice, {3, -1})).empty());
    EXPECT_EQ(DecodeParameterValueReply(Ask(BuildParameterRequest(kDevice, 257)).at(0))->value, 90);

    // A source preset of 999 and a stored setup of 64 are refused with error replies instead of
    // silence.
    EXPECT_EQ(DecodeErrorReply(Ask(BuildPresetCopy(kDevice, {0x20, 999, 4, 3})).at(0)),
              (ErrorReply{0x20, 2}));
    EXPECT_EQ(DecodeErrorReply(Ask(BuildSetupCopy(kDevice, {64, 1})).at(0)), (ErrorReply{0x2C, 2}));
}

// Each randomise must change the edit-buffer dump, so two calls in a row are expected to give
// different buffers.
TEST_F(CommandsTest, RandomiseChangesTheEditBufferEachTime) {
    const Bytes before = Ask(BuildPresetDumpRequest(kDevice, {0x22, -1, 0, 0})).at(0);
    EXPECT_TRUE(Ask(BuildRandomise(kDevice)).empty());
    const Bytes once = Ask(BuildPresetDumpRequest(kDevice, {0x22, -1, 0, 0})).at(0);
    Ask(BuildRandomise(kDevice));
    const Bytes twice = Ask(BuildPresetDumpRequest(kDevice, {0x22, -1, 0, 0})).at(0);
    EXPECT_NE(before, once);
    EXPECT_NE(once, twice);
}

TEST_F(CommandsTest, ButtonsAreEchoedAndDriveTheScreen) {
    const auto press = *BuildButton(kDevice, {2, true});
    const auto release = *BuildButton(kDevice, {2, false});
    // Opening the session comes first; after it each button message is echoed byte for byte.
    EXPECT_TRUE(Ask(BuildOpenSession(kDevice)).empty());
    EXPECT_EQ(Ask(press), std::vector<Bytes>{press});
    EXPECT_EQ(Ask(release), std::vector<Bytes>{release});
    auto screen = DecodeScreenDumpReply(Ask(BuildScreenDumpRequest(kDevice)).at(0));
    ASSERT_TRUE(screen);
    // Bytes 11 to 34 are the first row and 35 to 58 the second: two rows of 24 characters, the
    // width given in byte 1.
    ASSERT_EQ(screen->size(), 3u + 8u + 48u);
    EXPECT_EQ((*screen)[1], 24);
    EXPECT_EQ((*screen)[2], 8);
    EXPECT_EQ((*screen)[11], 0);  // a custom character, shown through the map
    EXPECT_EQ(std::string(screen->begin() + 12, screen->begin() + 23), "MASTER MENU");
    // Pressing and releasing button 1 leaves the master menu for the normal screen read below.
    Ask(BuildButton(kDevice, {1, true}));
    Ask(BuildButton(kDevice, {1, false}));
    screen = DecodeScreenDumpReply(Ask(BuildScreenDumpRequest(kDevice)).at(0));
    const std::string row0(screen->begin() + 11, screen->begin() + 35);
    const std::string row1(screen->begin() + 35, screen->end());
    // The normal screen: "C", two digits and the side's letter; the bank from column 19.
    EXPECT_EQ(row0.substr(0, 4), "C01A");
    EXPECT_EQ(row0.substr(19, 5), "CORE ");
    EXPECT_EQ(row1.substr(0, 4), "000 ");
    WithModule([&](VirtualModule& module) {
        EXPECT_EQ(row1.substr(4, 16), module.Model().EditBuffer().Name());
        return 0;
    });
}

TEST_F(CommandsTest, TuningDumpsAndSingleNoteChanges) {
    const auto reply = Ask(BuildTuningDumpRequest(kDevice, 2));
    ASSERT_EQ(reply.size(), 1u);
    // Byte 406 holds the XOR of bytes 1 to 405 with the top bit cleared. Three bytes per note
    // start at byte 22, so byte 202 holds note 60's semitone, 60 in the untouched table.
    ASSERT_EQ(reply[0].size(), 408u);
    std::uint8_t checksum = 0;
    for (std::size_t i = 1; i < 406; ++i) {
        checksum ^= reply[0][i];
    }
    EXPECT_EQ(reply[0][406], checksum & 0x7F);
    EXPECT_EQ(reply[0][22 + 3 * 60], 60);
    const TuningChange change{60, 61, 0x20, 0x01};
    EXPECT_TRUE(Ask(BuildSingleNoteTuningChange(kDevice, 2, std::span(&change, 1))).empty());
    const auto tuning = ParseTuningDump(Ask(BuildTuningDumpRequest(kDevice, 2)).at(0));
    ASSERT_TRUE(tuning);
    EXPECT_EQ(tuning->table.semitone[60], 61);
    // The two 7-bit fraction bytes combine high first: 0x20 * 128 + 1 = 4097.
    EXPECT_EQ(tuning->table.fraction[60], 0x20 * 128 + 1);
    // A bulk dump sent back replaces the tuning (its checksum byte 0x7F is not checked).
    Bytes dump = Ask(BuildTuningDumpRequest(kDevice, 2)).at(0);
    // Byte 5 retargets the dump to tuning 4 and byte 52 sets note 10's semitone to 11. Reading
    // tuning 4 back shows both took effect.
    dump[5] = 4;
    dump[22 + 3 * 10] = 11;
    dump[406] = 0x7F;
    EXPECT_TRUE(Ask(dump).empty());
    EXPECT_EQ(ParseTuningDump(Ask(BuildTuningDumpRequest(kDevice, 4)).at(0))->table.semitone[10],
              11);
    // The probe's program 12 is answered too.
    EXPECT_EQ(Ask(BuildTuningDumpRequest(kDevice, 12)).size(), 1u);
}

}  // namespace
}  // namespace tonarch::emulator::test
