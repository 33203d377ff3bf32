// The command line of tonarch-virtual-module, and its --help against its manual page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "emulator/VirtualModuleOptions.h"

namespace tonarch::emulator::test {
namespace {

using ::testing::HasSubstr;

ParsedVirtualModuleOptions Parse(std::vector<std::string> args) {
    return ParseVirtualModuleOptions(args, MidiApi::Alsa);
}

TEST(VirtualModuleOptionsTest, GoodLinesGiveTheirOptions) {
    struct Case {
        std::vector<std::string> args;
        std::uint32_t loseOneIn;
        std::uint32_t seed;
        int deviceId;
    };
    for (const Case& c : {
             Case{{}, 0, 1, 16},
             Case{{"--lose-one-in", "300", "--seed", "1"}, 300, 1, 16},
             Case{{"--seed", "0", "--lose-one-in", "2"}, 2, 0, 16},
             Case{{"--lose-one-in", "0x10", "--seed", "4294967295"}, 16, 4294967295u, 16},
             Case{{"--seed", "99"}, 0, 99, 16},
             Case{{"--device-id", "0x20", "--lose-one-in", "1000000"}, 1000000, 1, 32},
             Case{{"--device-id", "010"}, 0, 1, 10},
         }) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedVirtualModuleOptions parsed = Parse(c.args);
        ASSERT_TRUE(parsed.options) << parsed.problem;
        EXPECT_EQ(parsed.action, VirtualModuleAction::kRun);
        EXPECT_EQ(parsed.options->loseOneIn, c.loseOneIn);
        EXPECT_EQ(parsed.options->seed, c.seed);
        EXPECT_EQ(parsed.options->link.jitterSeed, c.seed) << "the seed draws the jitter too";
        EXPECT_EQ(parsed.options->deviceId, c.deviceId);
    }
}

TEST(VirtualModuleOptionsTest, TheOtherOptionsStillArrive) {
    const ParsedVirtualModuleOptions parsed = Parse({"--api",
                                                     "jack",
                                                     "--name",
                                                     "Soak",
                                                     "--profile",
                                                     "tiny32",
                                                     "--modules",
                                                     "2",
                                                     "--state",
                                                     "m.state",
                                                     "--wire-speed",
                                                     "--latency-ms",
                                                     "3",
                                                     "--jitter-ms",
                                                     "4",
                                                     "--longest-message",
                                                     "256",
                                                     "--loopback",
                                                     "--drop-fast-edits",
                                                     "--lock-after-dump",
                                                     "--silent-buttons",
                                                     "--no-tuning-dumps",
                                                     "--space-packets"});
    ASSERT_TRUE(parsed.options) << parsed.problem;
    const VirtualModuleOptions& options = *parsed.options;
    EXPECT_EQ(options.api, MidiApi::Jack);
    EXPECT_EQ(options.name, "Soak");
    EXPECT_EQ(options.profile, "tiny32");
    EXPECT_EQ(options.modules, 2);
    EXPECT_EQ(options.stateFile, "m.state");
    EXPECT_TRUE(options.timing.wireSpeed);
    EXPECT_EQ(options.timing.processingUs, 3000u);
    EXPECT_EQ(options.link.jitterUs, 4000u);
    EXPECT_EQ(options.link.longestWhole, 256u);
    EXPECT_TRUE(options.link.loopback);
    EXPECT_TRUE(options.behaviours.dropFastEdits);
    EXPECT_TRUE(options.behaviours.lockEditsAfterPresetDump);
    EXPECT_TRUE(options.behaviours.silentButtons);
    EXPECT_TRUE(options.behaviours.silentTuningDumps);
    EXPECT_TRUE(options.behaviours.spaceOpenLoopPackets);
    EXPECT_EQ(options.loseOneIn, 0u);
}

TEST(VirtualModuleOptionsTest, WrongLinesSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
        bool showUsage;
    };
    for (const Case& c : {
             Case{{"--lose-one-in"}, "--lose-one-in needs a number of 2 or more", false},
             Case{{"--lose-one-in", "1"}, "--lose-one-in needs a number of 2 or more", false},
             Case{{"--lose-one-in", "0"}, "--lose-one-in needs a number of 2 or more", false},
             Case{{"--lose-one-in", "-300"}, "--lose-one-in needs a number of 2 or more", false},
             Case{{"--lose-one-in", "3OO"}, "--lose-one-in needs a number of 2 or more", false},
             Case{{"--lose-one-in", "1.5"}, "--lose-one-in needs a number of 2 or more", false},
             Case{{"--lose-one-in", "4294967296"},
                  "--lose-one-in needs a number of 2 or more",
                  false},
             Case{{"--lose-one-in", "--seed", "1"},
                  "--lose-one-in needs a number of 2 or more",
                  false},
             Case{{"--seed"}, "--seed needs a number from 0 to 4294967295", false},
             Case{{"--seed", "-1"}, "--seed needs a number from 0 to 4294967295", false},
             Case{{"--seed", "4294967296"}, "--seed needs a number from 0 to 4294967295", false},
             Case{{"--seed", "abc"}, "--seed needs a number from 0 to 4294967295", false},
             Case{{"--seed", ""}, "--seed needs a number from 0 to 4294967295", false},
             Case{{"--seed", "0x"}, "--seed needs a number from 0 to 4294967295", false},
             Case{{"--seed", " 1"}, "--seed needs a number from 0 to 4294967295", false},
             Case{{"--lose-one-in=300"}, "unknown option --lose-one-in=300", true},
             Case{{"--device-id", "-1"}, "--device-id needs a number", false},
             Case{{"--device-id", "127"}, "device ids must lie between 0 and 126", false},
             Case{{"--modules", "0"}, "device ids must lie between 0 and 126", false},
             Case{{"--modules", "4294967295"}, "--modules needs a number", false},
             Case{{"--api", "oss"}, "unknown MIDI server", false},
             Case{{"--name"}, "--name needs a value", false},
         }) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedVirtualModuleOptions parsed = Parse(c.args);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.problem, c.says);
        EXPECT_EQ(parsed.showUsage, c.showUsage);
    }
}

TEST(VirtualModuleOptionsTest, HelpVersionAndProfilesEndTheLine) {
    EXPECT_EQ(Parse({"--seed", "3", "--help", "--bogus"}).action, VirtualModuleAction::kHelp);
    EXPECT_EQ(Parse({"--version"}).action, VirtualModuleAction::kVersion);
    EXPECT_EQ(Parse({"--list-profiles"}).action, VirtualModuleAction::kListProfiles);
}

// The options a text names: "--word" anywhere, the manual page's "\-\-word" read as "--word".
std::set<std::string> NamedOptions(std::string text) {
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    std::set<std::string> names;
    const std::regex option(R"(--[a-z][a-z-]*[a-z])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it) {
        names.insert(it->str());
    }
    return names;
}

// The options the manual page describes: those of its OPTIONS section.
std::string ManualPageOptions() {
    std::ifstream file(TONARCH_MANUAL_PAGES "/tonarch-virtual-module.1");
    std::stringstream content;
    content << file.rdbuf();
    const std::string page = content.str();
    const std::size_t start = page.find(".SH OPTIONS");
    const std::size_t end = page.find(".SH", start + 1);
    EXPECT_NE(start, std::string::npos) << "no OPTIONS section";
    return start == std::string::npos ? std::string() : page.substr(start, end - start);
}

TEST(VirtualModuleOptionsTest, TheManualPageDescribesEveryOptionOfTheHelpAndNoOther) {
    std::ostringstream help;
    PrintVirtualModuleUsage(help);
    const std::set<std::string> helpOptions = NamedOptions(help.str());
    EXPECT_THAT(help.str(), HasSubstr("--lose-one-in N"));
    EXPECT_EQ(NamedOptions(ManualPageOptions()), helpOptions);
}

}  // namespace
}  // namespace tonarch::emulator::test
