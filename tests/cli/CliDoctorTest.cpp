// The link doctor from the command line, against the built-in virtual module with the link's
// faults switched on: what it finds, what it suggests, and whether it calls the link fit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "cli/session/CliSession.h"
#include "emulator/attachments/StateFile.h"
#include "emulator/attachments/VirtualModulePort.h"

namespace tonarch {
namespace {

using PrepareLink = std::function<void(emulator::VirtualModulePort&)>;

// One link and what the doctor must say about it.
struct DoctorRow {
    const char* name;
    PrepareLink prepare;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> said;     // each somewhere in what it printed
    std::vector<std::string> notSaid;  // none of these anywhere
};

void PrintTo(const DoctorRow& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<std::string> kQuickDoctor = {"--virtual", "tiny32", "doctor", "--quick"};

// A unit that takes two requests at once: the one it handles and one (of ten bytes) waiting in
// its input buffer, each taking longer to handle than the next takes to arrive.
const emulator::TimingModel kTwoRequestsAtOnce = {
    .wireSpeed = true, .processingUs = 10000, .oneAtATime = true, .inputBufferBytes = 10};

const DoctorRow kDoctorRows[] = {
    {"CleanLink",
     {},
     kQuickDoctor,
     kCliOk,
     {"Who answers: the module", "0 of 100 requests lost", "reads in flight came back whole",
      "Preset dumps from the module: 2 of 2 came whole", "Sections sent to the module: 2 of 2",
      "took every edit 0 ms apart", "No options to change.", "The link is fit for backups."},
     {"What to do"}},
    {"OneIn200Lost",
     [](emulator::VirtualModulePort& port) {
         port.WithFaults([](emulator::FaultPlan& plan) { plan.DropAtRandom(7, 200); });
     },
     {"--virtual", "tiny32", "doctor"},
     kCliOk,
     {"RequestRetries 2 -> 4", "The link is fit for backups."},
     {"0 of 300 requests lost"}},
    {"InputBufferOfTwoRequests",
     [](emulator::VirtualModulePort& port) { port.SetTiming(kTwoRequestsAtOnce); },
     kQuickDoctor,
     kCliOk,
     {"up to 2 reads in flight", "ReadWindowDepth 4 -> 2"},
     {}},
    {"DropsFastEdits",
     [](emulator::VirtualModulePort& port) {
         port.WithModule(0, [](emulator::VirtualModule& module) {
             module.Behaviours().dropFastEdits = true;
             return true;
         });
     },
     kQuickDoctor,
     kCliOk,
     {"took every edit 20 ms apart", "EditGap 0 -> 30"},
     {}},
    {"SlowReplies",
     [](emulator::VirtualModulePort& port) {
         port.SetLink({.latencyUs = 300000, .jitterUs = 100000});
     },
     kQuickDoctor,
     kCliOk,
     {"LongTimeout 1000 -> 1"},
     {"median 0 ms"}},
    {"Loopback",
     [](emulator::VirtualModulePort& port) { port.SetLink({.loopback = true}); },
     kQuickDoctor,
     kCliFailed,
     {"MIDI Through port or a loop, not the module"},
     {"Round trip", "Bursts"}},
    // The built-in module answers at the configuration's device id, 0.
    {"WrongDeviceId",
     {},
     {"--device-id", "5", "doctor", "--quick"},
     kCliFailed,
     {"nothing answers at device id 5, but a module answers at device id 0",
      "Set the device id to 0"},
     {"Round trip"}},
    // A first connection over such a link takes the module for one without preset dumps: the
    // dump asked for on the bare port tells.
    {"CutsLongMessages",
     [](emulator::VirtualModulePort& port) { port.SetLink({.longestWhole = 200}); },
     kQuickDoctor,
     kCliFailed,
     {"A preset dump asked for on the bare port: 1 of 7 blocks", "Preset dumps are the problem",
      "Capabilities ", "long messages do not pass whole"},
     {}},
};

class CliDoctorTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        SetVirtualModuleHooks({[this](emulator::VirtualModulePort& port) {
                                   if (prepare) {
                                       prepare(port);
                                   }
                               },
                               [this](emulator::VirtualModulePort& port) {
                                   memoryAtEnd =
                                       port.WithModule(0, [](emulator::VirtualModule& module) {
                                           return emulator::SaveModuleState(module);
                                       });
                               }});
    }
    void TearDown() override { SetVirtualModuleHooks({}); }

    PrepareLink prepare;
    // Everything the module keeps, as the last run left it.
    std::vector<std::uint8_t> memoryAtEnd;
};

class CliDoctorRows : public CliDoctorTest, public ::testing::WithParamInterface<DoctorRow> {};

TEST_P(CliDoctorRows, FindsWhatTheLinkDoes) {
    const DoctorRow& row = GetParam();
    prepare = row.prepare;
    const CliResult result = Run(row.args);
    const std::string printed = result.out + result.err;
    EXPECT_EQ(result.status, row.status) << printed;
    for (const std::string& text : row.said) {
        EXPECT_NE(printed.find(text), std::string::npos) << text << " in\n" << printed;
    }
    for (const std::string& text : row.notSaid) {
        EXPECT_EQ(printed.find(text), std::string::npos) << text << " in\n" << printed;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, CliDoctorRows, ::testing::ValuesIn(kDoctorRows),
                         [](const ::testing::TestParamInfo<DoctorRow>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(CliDoctorTest, ApplyWritesTheOptionsAndASecondRunFindsNothingToChange) {
    prepare = [](emulator::VirtualModulePort& port) {
        port.WithModule(0, [](emulator::VirtualModule& module) {
            module.Behaviours().dropFastEdits = true;
            return true;
        });
        port.SetTiming(kTwoRequestsAtOnce);
    };
    std::vector<std::string> apply = kQuickDoctor;
    apply.push_back("--apply");
    const CliResult first = Run(apply);
    ASSERT_EQ(first.status, kCliOk) << first.out << first.err;
    EXPECT_NE(first.out.find("Options set:"), std::string::npos) << first.out;
    EXPECT_EQ(StoredNumber("EditGap"), 30u);
    EXPECT_EQ(StoredNumber("ReadWindowDepth"), 2u);

    const CliResult second = Run(kQuickDoctor);
    EXPECT_EQ(second.status, kCliOk) << second.out << second.err;
    EXPECT_NE(second.out.find("No options to change."), std::string::npos) << second.out;
}

// The configuration remembers what the module can do from a connection over a good link: over
// a link that cuts long messages, the capability probe of a first connection would take the
// module for one without preset dumps.
TEST_F(CliDoctorTest, ALinkThatCutsLongMessagesNamesTheDumps) {
    ASSERT_EQ(Run({"doctor", "--quick"}).status, kCliOk);
    prepare = [](emulator::VirtualModulePort& port) { port.SetLink({.longestWhole = 200}); };
    const CliResult result = Run({"doctor", "--quick"});
    EXPECT_EQ(result.status, kCliFailed);
    EXPECT_NE(result.out.find("Preset dumps from the module: 0 of 2 came whole"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("Preset dumps are the problem"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("long messages do not pass whole"), std::string::npos) << result.err;
}

TEST_F(CliDoctorTest, LeavesTheModuleAsItFoundItEvenWhenItDropsEdits) {
    ASSERT_EQ(Run({"--virtual", "tiny32", "identify"}).status, kCliOk);
    const std::vector<std::uint8_t> untouched = memoryAtEnd;
    prepare = [](emulator::VirtualModulePort& port) {
        port.WithModule(0, [](emulator::VirtualModule& module) {
            module.Behaviours().dropFastEdits = true;
            return true;
        });
    };
    ASSERT_EQ(Run({"--virtual", "tiny32", "doctor"}).status, kCliOk);
    EXPECT_TRUE(memoryAtEnd == untouched) << "the doctor changed the module";
}

TEST_F(CliDoctorTest, JsonCarriesTheVerdictAndTheSuggestions) {
    prepare = [](emulator::VirtualModulePort& port) { port.SetLink({.loopback = true}); };
    std::vector<std::string> args = kQuickDoctor;
    args.push_back("--json");
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, kCliFailed);
    EXPECT_EQ(result.out.rfind("{\"fit\":false,\"reason\":\"you are talking to a MIDI Through", 0),
              0u)
        << result.out;
    EXPECT_NE(result.out.find("\"suggestions\":[]"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace tonarch
