// The command line of tonarch-virtual-module, and its --help against its manual page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "EmulatorFixture.h"
#include "emulator/attachments/VirtualModuleOptions.h"
#include "protocol/ProteusReplies.h"

namespace tonarch::emulator::test {
namespace {

using ::testing::HasSubstr;

// Parses with MidiApi::Alsa as the second argument. The --api jack case below shows an explicit
// option still wins.
ParsedVirtualModuleOptions Parse(std::vector<std::string> args) {
    return ParseVirtualModuleOptions(args, MidiApi::Alsa);
}

// With no options the defaults are loseOneIn 0, seed 1 and device id 16. "0x10" is read as hex,
// while "010" gives 10, so a leading zero does not mean octal.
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
        // SCOPED_TRACE prints the case's arguments with any failure inside the loop.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedVirtualModuleOptions parsed = Parse(c.args);
        ASSERT_TRUE(parsed.options) << parsed.problem;
        EXPECT_EQ(parsed.action, VirtualModuleAction::kRun);
        EXPECT_EQ(parsed.options->loseOneIn, c.loseOneIn);
        EXPECT_EQ(parsed.options->seed, c.seed);
        // One --seed sets both the loss draws and the link's jitter.
        EXPECT_EQ(parsed.options->link.jitterSeed, c.seed) << "the seed draws the jitter too";
        EXPECT_EQ(parsed.options->deviceId, c.deviceId);
    }
}

// The value rules of a line, as (parameter, value) pairs in the order the plan gets them.
std::vector<std::pair<std::int32_t, std::int32_t>> ValueAnswers(const VirtualModuleOptions& o) {
    // Keeps only the parameter and value of each rule, in the plan's order, so whole lists can be
    // compared.
    std::vector<std::pair<std::int32_t, std::int32_t>> answers;
    for (const ValueAnswerRule& rule : o.valueAnswers) {
        answers.emplace_back(rule.parameter, rule.value);
    }
    return answers;
}

// Parameters may be written in hex, as 0x582 gives 1410, and values run from -8192 to 8191. A
// second rule for the same parameter replaces the first, leaving one entry holding the last value,
// as the 1410=11 case shows.
TEST(VirtualModuleOptionsTest, AnswerValueGivesOneRuleAParameterTheLastOneWinning) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<std::int32_t, std::int32_t>> answers;
    };
    for (const Case& c : {
             Case{{}, {}},
             Case{{"--answer-value", "1410=15"}, {{1410, 15}}},
             Case{{"--answer-value", "1410=-8192"}, {{1410, -8192}}},
             Case{{"--answer-value", "1410=8191"}, {{1410, 8191}}},
             Case{{"--answer-value", "0x582=0"}, {{1410, 0}}},
             Case{{"--answer-value", "1410=15", "--answer-value", "1409=-97"},
                  {{1410, 15}, {1409, -97}}},
             Case{{"--answer-value", "1410=15", "--seed", "2", "--answer-value", "1410=11"},
                  {{1410, 11}}},
         }) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedVirtualModuleOptions parsed = Parse(c.args);
        ASSERT_TRUE(parsed.options) << parsed.problem;
        EXPECT_EQ(ValueAnswers(*parsed.options), c.answers);
    }
}

// Each option is checked in the field it sets. --latency-ms 3 lands in timing.processingUs as
// 3000, while --jitter-ms 4 lands in link.jitterUs as 4000.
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
    // No --lose-one-in was given, so loss stays off at 0.
    EXPECT_EQ(options.loseOneIn, 0u);
}

// Each bad line must give no options and the exact problem text. Among these cases only the
// unknown options, including the --name=value form, set showUsage.
TEST(VirtualModuleOptionsTest, WrongLinesSayWhy) {
    constexpr const char* kAnswerValueNeeds =
        "--answer-value needs PARAMETER=VALUE with a value from -8192 to 8191";
    struct Case {
        std::vector<std::string> args;
        const char* says;
        bool showUsage;
    };
    for (const Case& c : {
             // A missing value, a value under 2, a sign, a typo, a fraction, a value past 32 bits
             // and a following option all give this one message.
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
             Case{{"--answer-value"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "1410"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "1410="}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "=15"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "1410=15=3"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "1410=+15"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "1410=1.5"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "1410=0x10"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "1410 =15"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "1410=8192"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "1410=-8193"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "-1410=15"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "16384=15"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "LAYER_VOLUME=15"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "--seed", "1"}, kAnswerValueNeeds, false},
             Case{{"--answer-value", "16383=1"},
                  "--answer-value: no module has parameter 16383",
                  false},
             Case{{"--answer-value=1410=15"}, "unknown option --answer-value=1410=15", true},
         }) {
        // The trace shows which argument line failed.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ParsedVirtualModuleOptions parsed = Parse(c.args);
        // A bad line never gives partly filled options.
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.problem, c.says);
        EXPECT_EQ(parsed.showUsage, c.showUsage);
    }
}

using VirtualModuleFromOptionsTest = EmulatorTest;

// Every module the options put on the port answers the parameter's value requests with the
// value given, even outside the parameter's range; the others' requests are answered as before.
TEST_F(VirtualModuleFromOptionsTest, AnsweredValueReachesTheRequestsOfThatParameterOnly) {
    // 1410 is the parameter the rule targets. 1411, read as heldPan, shows that neighbouring
    // parameters are untouched.
    constexpr int kLayerVolume = 1410;
    // Asks one device for one parameter, expects exactly one reply carrying that parameter's id,
    // and returns its value or nullopt.
    const auto value = [this](std::uint8_t device, int parameter) -> std::optional<std::int32_t> {
        const auto replies = Ask(BuildParameterRequest(device, parameter));
        EXPECT_EQ(replies.size(), 1u);
        const auto pair = replies.empty() ? std::nullopt : DecodeParameterValueReply(replies[0]);
        EXPECT_TRUE(pair && pair->id == parameter);
        return pair ? std::optional(pair->value) : std::nullopt;
    };
    // Both values are read from the fixture's port before any rule is set, to compare with later.
    const std::optional<std::int32_t> heldPan = value(kDevice, kLayerVolume + 1);
    const std::optional<std::int32_t> heldVolume = value(kDevice, kLayerVolume);
    ASSERT_TRUE(heldVolume && heldPan);
    // The volume must not already be 15, or the answer rule would prove nothing.
    ASSERT_NE(*heldVolume, 15);

    const ParsedVirtualModuleOptions parsed =
        Parse({"--answer-value", "1410=15", "--modules", "2", "--device-id", "16"});
    ASSERT_TRUE(parsed.options) << parsed.problem;
    // A fresh port is built from the parsed options, with two modules and the answer rule.
    port = std::make_unique<VirtualModulePort>(clock);
    SetUpVirtualModulePort(*port, ArpModuleProfile(), *parsed.options);
    // The new port gets a sink that adds each batch of messages to buffers under mutex, as on the
    // fixture's port.
    port->SetSink([this](const std::vector<SysExBytes>& messages) {
        std::lock_guard<std::mutex> guard(mutex);
        buffers.push_back(messages);
    });
    // --modules 2 puts two modules on the port, answering as kDevice and kDevice + 1.
    ASSERT_EQ(port->ModuleCount(), 2u);
    EXPECT_EQ(value(kDevice, kLayerVolume), 15);
    EXPECT_EQ(value(kDevice + 1, kLayerVolume), 15);
    // Parameter 1411 has no rule, so it answers as before.
    EXPECT_EQ(value(kDevice, kLayerVolume + 1), heldPan);
    // Selecting another layer changes nothing: the rule holds for every layer.
    Ask(BuildParameterEdit(kDevice, 898, 1));
    // With the layer selector moved to 1, the rule still answers 15.
    EXPECT_EQ(value(kDevice, kLayerVolume), 15);
}

TEST(VirtualModuleOptionsTest, HelpVersionAndProfilesEndTheLine) {
    // --help ends parsing, so the --bogus after it is never reported, and the earlier --seed does
    // not change the action.
    EXPECT_EQ(Parse({"--seed", "3", "--help", "--bogus"}).action, VirtualModuleAction::kHelp);
    EXPECT_EQ(Parse({"--version"}).action, VirtualModuleAction::kVersion);
    EXPECT_EQ(Parse({"--list-profiles"}).action, VirtualModuleAction::kListProfiles);
}

// The options a text names: "--word" anywhere, the manual page's "\-\-word" read as "--word".
std::set<std::string> NamedOptions(std::string text) {
    // The manual page writes hyphens as \-, so they are turned back into plain hyphens before
    // matching.
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    std::set<std::string> names;
    // A name must start and end with a lowercase letter. A trailing hyphen or an "=value" is not
    // part of the match, so "--lose-one-in N" gives "--lose-one-in".
    const std::regex option(R"(--[a-z][a-z-]*[a-z])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it) {
        names.insert(it->str());
    }
    return names;
}

// The options the manual page describes: those of its OPTIONS section.
std::string ManualPageOptions() {
    // The directory comes from the TONARCH_MANUAL_PAGES macro. If the file is missing the page is
    // empty, the check below fails and an empty text is returned.
    std::ifstream file(TONARCH_MANUAL_PAGES "/tonarch-virtual-module.1");
    std::stringstream content;
    content << file.rdbuf();
    const std::string page = content.str();
    const std::size_t start = page.find(".SH OPTIONS");
    // The section runs to the next .SH. With none, end is npos and substr takes the rest of the
    // page.
    const std::size_t end = page.find(".SH", start + 1);
    EXPECT_NE(start, std::string::npos) << "no OPTIONS section";
    return start == std::string::npos ? std::string() : page.substr(start, end - start);
}

TEST(VirtualModuleOptionsTest, TheManualPageDescribesEveryOptionOfTheHelpAndNoOther) {
    std::ostringstream help;
    PrintVirtualModuleUsage(help);
    const std::set<std::string> helpOptions = NamedOptions(help.str());
    EXPECT_THAT(help.str(), HasSubstr("--lose-one-in N"));
    // Every option the help names must be in the manual page's OPTIONS section and the other way
    // round, so adding an option means changing both.
    EXPECT_EQ(NamedOptions(ManualPageOptions()), helpOptions);
}

}  // namespace
}  // namespace tonarch::emulator::test
