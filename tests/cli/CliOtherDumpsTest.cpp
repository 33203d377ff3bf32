// setup, arp, tuning and bankmap against the built-in virtual module: each kind through a file
// and back, the files as the module sent them, and files that are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "CliMemoryFixture.h"
#include "cli/session/CliSession.h"
#include "emulator/attachments/StateFile.h"
#include "emulator/attachments/VirtualModulePort.h"
#include "module/transfers/OtherDumps.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Bytes = std::vector<std::uint8_t>;

// The module keeps its memory from one run to the next, and the messages it sent are kept.
class CliOtherDumpsTest : public CliModuleMemoryTest {
protected:
    // The last message of the last run the module sent that starts with prefix.
    Bytes LastSent(const Bytes& prefix) {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->size() >= prefix.size() &&
                std::equal(prefix.begin(), prefix.end(), it->begin())) {
                return *it;
            }
        }
        return {};
    }
};

TEST_F(CliOtherDumpsTest, EachKindGoesThroughAFileAndBack) {
    struct Case {
        const char* kind;
        std::vector<std::string> get;
        std::vector<std::string> put;
        std::vector<std::string> getAgain;
        Bytes prefix;  // of the dump the module sends
        // The change made to the file before it is sent, and what the module then sends back.
        std::function<void(Bytes&)> edit;
        std::function<void(Bytes&)> expectBack;
    };
    auto setName = [](Bytes& dump) { dump[20] = 'Z'; };
    auto none = [](Bytes&) {};
    const Case cases[] = {
        {"setup",
         {"setup", "get", "F"},
         {"setup", "put", "F"},
         {"setup", "get", "G"},
         {0xF0, 0x18, 0x0F, 0x00, 0x55, 0x1C},
         setName,
         none},
        {"arp",
         {"arp", "get", "4", "F", "--rom", "3"},
         {"arp", "put", "7", "F"},
         {"arp", "get", "7", "G"},
         {0xF0, 0x18, 0x0F, 0x00, 0x55, 0x18},
         none,
         [](Bytes& dump) { dump[6] = 7; }},
        {"tuning",
         {"tuning", "get", "2", "F"},
         {"tuning", "put", "5", "F"},
         {"tuning", "get", "5", "G"},
         {0xF0, 0x7E, 0x00, 0x08, 0x01},
         [](Bytes& dump) { dump[6] = 'Z'; },
         [](Bytes& dump) {
             dump[5] = 5;
             dump[406] = TuningDumpChecksum(dump);
         }},
        {"bank map",
         {"bankmap", "get", "F"},
         {"bankmap", "put", "F"},
         {"bankmap", "get", "G"},
         {0xF0, 0x18, 0x0F, 0x00, 0x55, 0x16},
         [](Bytes& dump) { dump[8] = 0x33; },
         none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string file = Path("F.syx");
        const std::string again = Path("G.syx");
        auto withPaths = [&](std::vector<std::string> args) {
            for (auto& arg : args) {
                arg = arg == "F" ? file : arg == "G" ? again : arg;
            }
            return args;
        };
        const CliResult got = Run(withPaths(c.get));
        ASSERT_EQ(got.status, kCliOk) << got.err;
        Bytes dump = ReadBytes(file);
        ASSERT_FALSE(dump.empty());
        EXPECT_EQ(dump, LastSent(c.prefix));

        c.edit(dump);
        WriteBytes(file, dump);
        const CliResult put = Run(withPaths(c.put));
        ASSERT_EQ(put.status, kCliOk) << put.err;
        const CliResult back = Run(withPaths(c.getAgain));
        ASSERT_EQ(back.status, kCliOk) << back.err;
        c.expectBack(dump);
        EXPECT_EQ(ReadBytes(again), dump);
    }
}

TEST_F(CliOtherDumpsTest, ASetupOfTheOlderFirmwareCarriesItsDeviceIdAtBytes62And63) {
    const std::string file = Path("s.syx");
    const CliResult got = Run({"--virtual", "rack16", "--device-id", "5", "setup", "get", file});
    ASSERT_EQ(got.status, kCliOk) << got.err;
    const Bytes dump = ReadBytes(file);
    ASSERT_GT(dump.size(), 64u);
    EXPECT_EQ(dump[62], 5);
    EXPECT_EQ(dump[63], 0);
    const CliResult put = Run({"--virtual", "rack16", "--device-id", "5", "setup", "put", file});
    EXPECT_EQ(put.status, kCliOk) << put.err;

    const CliResult show = Run({"--virtual", "rack16", "--device-id", "5", "setup", "show", "3"});
    ASSERT_EQ(show.status, kCliOk) << show.err;
    EXPECT_THAT(show.out, HasSubstr("16 channels"));
    EXPECT_THAT(show.out, HasSubstr("MASTER_MIDI_ID (388) = 5"));
    const CliResult beyond =
        Run({"--virtual", "rack16", "--device-id", "5", "setup", "show", "1B"});
    EXPECT_EQ(beyond.status, kCliFailed);
    EXPECT_THAT(beyond.err, HasSubstr("the setup has channels 1 to 16, not 1B"));
}

// Channels are typed and shown as the module's display names them, never counted from 0, and a
// preset names its ROM.
TEST_F(CliOtherDumpsTest, SetupShowNamesChannelsAsTheModuleShowsThem) {
    const CliResult show = Run({"setup", "show", "1", "2A", "16B"});
    ASSERT_EQ(show.status, kCliOk) << show.err;
    EXPECT_THAT(show.out, HasSubstr("\n     1A  "));
    EXPECT_THAT(show.out, HasSubstr("\n     2A  "));
    EXPECT_THAT(show.out, HasSubstr("\n    16B  "));
    EXPECT_THAT(show.out, Not(HasSubstr("\n      0  ")));

    const CliResult rack = Run({"--virtual", "rack16", "setup", "show", "16"});
    ASSERT_EQ(rack.status, kCliOk) << rack.err;
    EXPECT_THAT(rack.out, HasSubstr("\n     16  "));

    for (const char* wrong : {"0", "17", "1C", "A", "-1", "01B5"}) {
        const CliResult refused = Run({"setup", "show", wrong});
        EXPECT_EQ(refused.status, kCliUsage) << wrong;
        EXPECT_THAT(refused.err, HasSubstr("channels as the module shows them")) << wrong;
    }
}

TEST_F(CliOtherDumpsTest, AFileThatIsNotAValidDumpOfItsKindIsRefused) {
    ASSERT_EQ(Run({"setup", "get", Path("s.syx")}).status, kCliOk);
    Bytes cut = ReadBytes(Path("s.syx"));
    cut.resize(200);
    cut.push_back(0xF7);
    WriteBytes(Path("cut.syx"), cut);
    WriteBytes(Path("header.syx"), {0xF0, 0x18, 0x0F, 0x00, 0x55, 0x1C, 0x00, 0xF7});
    ASSERT_EQ(Run({"bankmap", "get", Path("b.syx")}).status, kCliOk);
    Bytes shortMap = ReadBytes(Path("b.syx"));
    shortMap.erase(shortMap.end() - 3, shortMap.end() - 1);
    WriteBytes(Path("short.syx"), shortMap);

    struct Case {
        std::vector<std::string> args;
        const char* why;
    };
    const Case cases[] = {
        {{"setup", "put", Path("cut.syx")},
         "cut.syx: the setup is cut short: it ends before the settings its header announces"},
        {{"setup", "put", Path("header.syx")},
         "header.syx: the setup is cut short: it ends before the settings its header announces"},
        {{"arp", "put", "3", Path("s.syx")}, "File is not a previously saved Proteus dump file"},
        {{"tuning", "put", "3", Path("s.syx")}, "not one bulk tuning dump"},
        {{"bankmap", "put", Path("short.syx")}, "not one bank map message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.status, kCliFailed);
        EXPECT_THAT(result.err, HasSubstr(c.why));
        EXPECT_THAT(result.err, Not(HasSubstr("buf_start")));
    }
}

// A bank map the module does not give ends the command with one line that says so and why,
// not only a line in the log: refused by the module, or found at connection not to be sent
// at all (the program probes what this module has on each run). The next run reads it again.
TEST_F(CliOtherDumpsTest, ABankMapThatCannotBeReadIsSaidToTheUserWithItsReason) {
    struct Case {
        const char* name;
        int skip;  // bank map requests answered first: the one that probes it at connection
        const char* why;
    };
    const std::vector<Case> cases = {
        {"refused when asked", 1, "Error received for Bank Map Request"},
        {"refused when probed at connection", 0,
         "the module does not send its bank map: it did not give it when its capabilities were "
         "learnt"},
    };
    const std::string file = Path("map.syx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arm = [&c](emulator::FaultPlan& faults) {
            faults.FailRequests({ProteusCommand::kBankMapRequest, 1, c.skip, 100});
        };
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--virtual", "tiny32", "bankmap", "get", file},
              std::vector<std::string>{"--virtual", "tiny32", "bankmap", "show"}}) {
            SCOPED_TRACE(args[3]);
            const CliResult result = Run(args);
            EXPECT_EQ(result.status, kCliFailed);
            EXPECT_THAT(result.err, HasSubstr("bank map"));
            EXPECT_THAT(result.err, HasSubstr(c.why));
        }
        EXPECT_FALSE(std::filesystem::exists(file));
        arm = nullptr;
        EXPECT_EQ(Run({"--virtual", "tiny32", "bankmap", "show"}).status, kCliOk);
    }
}

}  // namespace
}  // namespace tonarch
