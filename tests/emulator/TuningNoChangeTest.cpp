// 7F 7F 7F for a key, in a single-note change or a bulk dump, leaves that key as it was.
#include "EmulatorFixture.h"
#include "emulator/model/TuningTable.h"

namespace tonarch::emulator::test {
namespace {

class TuningNoChangeTest : public EmulatorTest {
protected:
    // Reads a program's table back through a tuning dump, so every check goes through the module's
    // own dump and its parser.
    TuningTable Tuning(int program) {
        return ParseTuningDump(Ask(BuildTuningDumpRequest(kDevice, program)).at(0))->table;
    }
};

TEST_F(TuningNoChangeTest, SevenFsKeepTheKeyInChangesAndDumps) {
    // Each change is {key, semitone, high, low}. Key 62 sends 127 127 127 and stays at 62 with
    // fraction 0. Key 63 sends 127 127 126, which is not the no-change mark, so it becomes 127
    // with fraction 127 * 128 + 126 = 16382.
    const TuningChange changes[] = {{60, 61, 0x20, 0x01}, {62, 127, 127, 127}, {63, 127, 127, 126}};
    EXPECT_TRUE(Ask(BuildSingleNoteTuningChange(kDevice, 2, changes)).empty());
    TuningTable table = Tuning(2);
    EXPECT_EQ(table.semitone[60], 61);
    EXPECT_EQ(table.semitone[62], 62);
    EXPECT_EQ(table.fraction[62], 0);
    EXPECT_EQ(table.semitone[63], 127);
    EXPECT_EQ(table.fraction[63], 16382);

    Bytes dump = Ask(BuildTuningDumpRequest(kDevice, 2)).at(0);
    // Key data starts at byte 22, three bytes per key, so this sets all three bytes of key 60 to
    // 7F.
    for (std::size_t at = 22 + 3 * 60; at < 22 + 3 * 61; ++at) {
        dump[at] = 0x7F;
    }
    // Only the first byte of key 64 changes, which makes its semitone 70.
    dump[22 + 3 * 64] = 70;
    EXPECT_TRUE(Ask(dump).empty());
    table = Tuning(2);
    EXPECT_EQ(table.semitone[60], 61);
    // Key 60 keeps the fraction from the earlier change, 0x20 * 128 + 1 = 4097.
    EXPECT_EQ(table.fraction[60], 0x20 * 128 + 1);
    EXPECT_EQ(table.semitone[64], 70);
}

}  // namespace
}  // namespace tonarch::emulator::test
