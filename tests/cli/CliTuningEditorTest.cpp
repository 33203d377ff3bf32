// tuning import and show against the built-in virtual module.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "CliMemoryFixture.h"
#include "cli/session/CliSession.h"
#include "emulator/attachments/StateFile.h"
#include "emulator/attachments/VirtualModulePort.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

// The module keeps its memory from one run to the next; what it received is kept.
class CliTuningEditorTest : public CliModuleMemoryTest {
protected:
    // Written in binary mode so the text reaches the parser with no newline translation.
    std::string Write(const char* name, const std::string& text) {
        const auto path = folder.Path() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // The tuning messages (bulk dumps and single-note changes) the module received in the last
    // run.
    std::size_t TuningMessagesReceived() const {
        std::size_t count = 0;
        for (const auto& bytes : received) {
            // The bool adds 0 or 1 per message; the length test keeps bytes[3] and bytes[4] in
            // range.
            count += bytes.size() > 4 && bytes[3] == 0x08 && bytes[4] != 0x00;
        }
        return count;
    }
};

TEST_F(CliTuningEditorTest, ImportStoresTheScaleAndShowShowsIt) {
    const std::string scale = Write("quarter.scl",
                                    "! quarter.scl\nQuarter tones\n12\n150.0\n200.0\n300.0\n5/4\n"
                                    "500.0\n600.0\n3/2\n800.0\n900.0\n1000.0\n1100.0\n2/1\n");
    // Scale degree 1 is 150 cents instead of 100, degree 4 is 5/4 and degree 7 is 3/2; every other
    // step stays equal-tempered.
    const CliResult imported = Run({"--virtual", "tuning", "import", "2", scale});
    ASSERT_EQ(imported.status, kCliOk) << imported.err;
    EXPECT_THAT(imported.out, HasSubstr("user tuning 2 (\"Tuning 3\")"));

    const CliResult shown = Run({"--virtual", "tuning", "show", "2"});
    ASSERT_EQ(shown.status, kCliOk) << shown.err;
    const auto lines = Lines(shown.out);
    // Two header lines and then one line per note 0 to 127, so the line for note n is lines[2 +
    // n].
    ASSERT_EQ(lines.size(), 130u);
    EXPECT_EQ(lines[2 + 60], " 60  C3      60  C3        0.000");
    EXPECT_EQ(lines[2 + 61], " 61  C#3     61  C#3      50.000");
    // 5/4 is about 386.3 cents, which is shown as Eb3 (300 cents above C3) plus the rest.
    EXPECT_EQ(lines[2 + 64], " 64  E3      63  Eb3      86.310");
    // 3/2 is about 702 cents, so G3 plus about 2 cents.
    EXPECT_EQ(lines[2 + 67], " 67  G3      67  G3        1.953");

    // Another tuning is untouched.
    const CliResult other = Run({"--virtual", "tuning", "show", "3"});
    ASSERT_EQ(other.status, kCliOk) << other.err;
    EXPECT_EQ(Lines(other.out)[2 + 61], " 61  C#3     61  C#3       0.000");
}

TEST_F(CliTuningEditorTest, AKeyboardMappingRetunesOnlyItsKeys) {
    const std::string scale =
        Write("whole.scl", "Whole\n6\n200.0\n400.0\n600.0\n800.0\n1000.0\n2/1\n");
    // Keys 60 to 71 follow the scale linearly from 60 at 261.6 Hz; keys outside that range keep
    // their tuning.
    const std::string map = Write("map.kbm", "0\n60\n71\n60\n60\n261.6255653\n0\n");
    const CliResult imported = Run({"--virtual", "tuning", "import", "0", scale, "--kbm", map});
    ASSERT_EQ(imported.status, kCliOk) << imported.err;
    const auto lines = Lines(Run({"--virtual", "tuning", "show", "0"}).out);
    // Key 61 takes the first whole step, 200 cents, and so sounds as D3, while 59 and 72, outside
    // the mapped range, stay as they were.
    EXPECT_EQ(lines[2 + 61], " 61  C#3     62  D3        0.000");
    EXPECT_EQ(lines[2 + 59], " 59  B2      59  B2        0.000");
    EXPECT_EQ(lines[2 + 72], " 72  C4      72  C4        0.000");
}

TEST_F(CliTuningEditorTest, ABrokenScaleIsOneLineAndNoTraffic) {
    // The file promises 12 degrees but gives one.
    const std::string broken = Write("broken.scl", "Broken\n12\n100.0\n");
    const CliResult result = Run({"--virtual", "tuning", "import", "2", broken});
    EXPECT_EQ(result.status, kCliFailed);
    EXPECT_EQ(Lines(result.err), std::vector<std::string>{"tonarch-cli: " + broken +
                                                          ": Could not read Scala scale file"});
    EXPECT_EQ(TuningMessagesReceived(), 0u);

    // Tuning 12 is refused as a usage error, which is a different status from a failed import.
    const CliResult usage = Run({"--virtual", "tuning", "import", "12", broken});
    EXPECT_EQ(usage.status, kCliUsage);
}

TEST_F(CliTuningEditorTest, ShowReadsATuningFile) {
    const std::string file = (folder.Path() / "t.syx").string();
    // The tuning is fetched into a file with --virtual; the show below has no --virtual and reads
    // only the file.
    ASSERT_EQ(Run({"--virtual", "tuning", "get", "5", file}).status, kCliOk);
    const CliResult shown = Run({"tuning", "show", file});
    ASSERT_EQ(shown.status, kCliOk) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr(file));
    EXPECT_EQ(Lines(shown.out)[2 + 127], "127  G8     127  G8        0.000");
}

}  // namespace
}  // namespace tonarch
