// copy, randomise, audition, button and screen against the built-in virtual module.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "CliFixture.h"
#include "cli/session/CliSession.h"
#include "emulator/VirtualModule.h"
#include "emulator/attachments/VirtualModulePort.h"

namespace tonarch {
namespace {

using emulator::FaultPlan;
using emulator::ReplyFault;
using emulator::VirtualModule;
using ::testing::HasSubstr;

// The module as each run leaves it is looked at before it goes.
class CliModuleActionsTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // The first hook runs as each run starts and arms the faults, if any. The second runs as
        // each run ends and hands the module to inspect. It returns 0 only because WithModule
        // needs a value from its function.
        SetVirtualModuleHooks({[this](emulator::VirtualModulePort& port) {
                                   if (arm) {
                                       port.WithFaults(arm);
                                   }
                               },
                               [this](emulator::VirtualModulePort& port) {
                                   port.WithModule(0, [this](VirtualModule& module) {
                                       if (inspect) {
                                           inspect(module);
                                       }
                                       return 0;
                                   });
                               }});
    }
    // Clears the hooks, because their lambdas capture this fixture, which no longer exists after
    // the test.
    void TearDown() override { SetVirtualModuleHooks({}); }

    std::function<void(FaultPlan&)> arm;
    std::function<void(VirtualModule&)> inspect;
};

// One action: its arguments, a text stdout must contain, and a check of the module's state, which
// may be empty.
struct ActionCase {
    const char* name;
    std::vector<std::string> args;
    std::string printed;
    // What the module must hold afterwards.
    std::function<void(VirtualModule&)> check;
};

TEST_F(CliModuleActionsTest, ActionsReachTheModuleAndSayWhatTheyDid) {
    const ActionCase cases[] = {
        {"whole preset",
         {"copy", "preset", "5", "0:009"},
         "Preset of preset 0:005 of ROM 0",
         [](VirtualModule& m) { EXPECT_EQ(m.Model().NameOf(1, 0, 9), m.Model().NameOf(1, 0, 5)); }},
        {"a layer's filter from a ROM preset",
         {"copy", "preset", "1:000", "edit", "layer-filter", "--rom", "3", "--layer", "1",
          "--to-layer", "2"},
         "Layer Filter of preset 1:000 of ROM 3",
         {}},
        {"arp from a ROM",
         {"copy", "arp", "5", "50", "--rom", "9"},
         "copied to user arp 50",
         [](VirtualModule& m) {
             EXPECT_EQ(m.Model().NameOf(3, 0, 50), m.Model().NameOf(3, 9, 5));
         }},
        {"setup into the current one",
         {"copy", "setup", "3", "current"},
         "setup 3 copied to the current setup",
         [](VirtualModule& m) {
             EXPECT_EQ(m.Model().CurrentSetup().Name(), m.Model().NameOf(4, 0, 3));
         }},
        {"randomise", {"randomise"}, "edit buffer randomised", {}},
        {"audition",
         {"audition"},
         "audition button pressed",
         [](VirtualModule& m) {
             EXPECT_EQ(m.Panel().Auditions(), 1);
             EXPECT_FALSE(m.SessionOpen());
         }},
        {"a menu button",
         {"button", "2"},
         "button 2 pressed and released",
         [](VirtualModule& m) { EXPECT_EQ(m.Panel().MenuDepth(), 1); }},
        {"the display", {"screen"}, "C01A", {}},
    };
    // inspect is replaced for each case. looked shows that the module was reached even when the
    // case has no check.
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool looked = false;
        inspect = [&](VirtualModule& module) {
            looked = true;
            if (c.check) {
                c.check(module);
            }
        };
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.status, kCliOk) << result.err;
        EXPECT_THAT(result.out, HasSubstr(c.printed));
        EXPECT_TRUE(looked);
    }
}

TEST_F(CliModuleActionsTest, ScreenShowsBothRowsAlsoAsJson) {
    const CliResult text = Run({"screen"});
    ASSERT_EQ(text.status, kCliOk) << text.err;
    // Two rows, the first 24 characters wide.
    const auto lines = Lines(text.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 24u);
    const CliResult json = Run({"screen", "--json"});
    ASSERT_EQ(json.status, kCliOk) << json.err;
    // The regex fixes the JSON form: the first row starts with "C01A" and has 20 more characters,
    // so 24 in all; the second row also has 24.
    EXPECT_THAT(json.out,
                ::testing::MatchesRegex("\\{\"rows\":\\[\"C01A[^\"]{20}\",\"[^\"]{24}\"\\]\\}\n"));
}

TEST_F(CliModuleActionsTest, WrongOperandsAreRefusedBeforeAnythingIsOpened) {
    const std::vector<std::vector<std::string>> wrong = {
        {"copy"},
        {"copy", "tuning", "1", "2"},
        {"copy", "preset", "5"},
        {"copy", "preset", "5", "9", "middle"},
        {"copy", "preset", "five", "9"},
        {"copy", "preset", "5", "9", "--to-layer", "1"},
        {"copy", "arp", "5", "edit"},
        {"copy", "arp", "5", "6", "--layer", "1"},
        {"copy", "setup", "3", "edit"},
        {"copy", "setup", "3", "4", "--rom", "3"},
        {"button"},
        {"button", "300"},
        {"randomise", "now"},
        {"get", "MASTER_TUNE", "--to-layer", "1"},
    };
    // Every line must be refused as a usage error, with one line on stderr. inspect must never be
    // called, which shows the module was never opened.
    for (const auto& args : wrong) {
        // Labels the trace with the action's first operand, or with the command itself when it has
        // none.
        SCOPED_TRACE(args.size() > 1 ? args[1] : args[0]);
        bool opened = false;
        inspect = [&opened](VirtualModule&) { opened = true; };
        const CliResult result = Run(args);
        EXPECT_EQ(result.status, kCliUsage);
        EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
        EXPECT_FALSE(opened);
    }
}

TEST_F(CliModuleActionsTest, UnreadableDisplayFailsWithOneLine) {
    // Arms a drop fault on replies that begin with these bytes, so the display cannot be read.
    arm = [](FaultPlan& faults) {
        faults.AddReplyFault({ReplyFault::kDrop, {0xF0, 0x18, 0x0F, 0x00, 0x55, 0x1A}, 0, 3});
    };
    const CliResult result = Run({"screen"});
    EXPECT_EQ(result.status, kCliFailed);
    ASSERT_EQ(Lines(result.err).size(), 1u) << result.err;
    // Reading the display fails with exactly one line of error.
    EXPECT_THAT(result.err, HasSubstr("cannot read the display"));
}

}  // namespace
}  // namespace tonarch
