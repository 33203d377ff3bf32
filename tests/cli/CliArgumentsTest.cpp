/*
 * Tests command-line parsing and the CLI's handling of usage. ParseCliNumber and ParseCliArguments
 * are called directly to check number syntax, where options may stand and when --virtual takes a
 * profile. The CliTest fixture's Run then drives whole command lines. Every malformed one must end
 * with kCliUsage and a single stderr line starting with the program name, and must not create the
 * data folder. Help must go to stdout with kCliOk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CliFixture.h"
#include "cli/parsing/CliArguments.h"

namespace tonarch {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The accepted range runs from -2147483648 to 4294967295, so both signed and unsigned 32-bit
// values fit, and one past either end is rejected. A leading zero stays decimal ("010" is 10),
// "0x" needs digits after it, and surrounding spaces or trailing letters make the text no number.
TEST(CliArgumentsTest, NumbersAreDecimalOrHexadecimalWithASign) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> number;
    };
    for (const Case c :
         {Case{"0", 0}, Case{"17", 17}, Case{"-12", -12}, Case{"+5", 5}, Case{"0x1F", 31},
          Case{"-0x10", -16}, Case{"010", 10}, Case{"4294967295", 4294967295},
          Case{"-2147483648", -2147483648}, Case{"4294967296", std::nullopt},
          Case{"-2147483649", std::nullopt}, Case{"", std::nullopt}, Case{"-", std::nullopt},
          Case{"0x", std::nullopt}, Case{"12a", std::nullopt}, Case{" 1", std::nullopt},
          Case{"Hall", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseCliNumber(c.text), c.number);
    }
}

TEST(CliArgumentsTest, OptionsStandAnywhereAndNegativeNumbersAreOperands) {
    // Options come before and after the command, in both the "--in=2" and the "--out 3" forms.
    // "-12" after a parameter name stays an operand, while "-2" after --log-level is taken as that
    // option's value. "--" ends option parsing, so "--odd" becomes an operand.
    const ParsedArguments parsed = ParseCliArguments(
        {"--json", "set",       "MASTER_TUNE", "-12",       "--config", "Studio A",
         "--in=2", "--out",     "3",           "--api",     "JACK",     "--log-level",
         "-2",     "--timeout", "250",         "--retries", "4",        "--device-id",
         "0x10",   "--",        "--odd"});
    ASSERT_TRUE(parsed.request) << parsed.problem;
    const CliRequest& request = *parsed.request;
    EXPECT_EQ(request.command, "set");
    EXPECT_EQ(request.operands, (std::vector<std::string>{"MASTER_TUNE", "-12", "--odd"}));
    EXPECT_TRUE(request.options.json);
    EXPECT_EQ(request.options.configuration, "Studio A");
    EXPECT_EQ(request.options.input, 2);
    EXPECT_EQ(request.options.output, 3);
    EXPECT_EQ(request.options.api, MidiApi::Jack);
    EXPECT_EQ(request.options.logLevel, -2);
    EXPECT_EQ(request.options.timeoutMs, 250u);
    EXPECT_EQ(request.options.retries, 4u);
    // --device-id reads hexadecimal as well, so 0x10 gives 16.
    EXPECT_EQ(request.options.deviceId, 16);
}

// A bare --virtual uses the profile "arp32", whether it stands first or last. The word after it is
// taken as a profile only when it names one, such as "rack16". Otherwise, as with "identify", it
// stays the command, so no operands are left over.
TEST(CliArgumentsTest, VirtualTakesAProfileOnlyWhenOneIsNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* profile;
        const char* command;
    };
    for (const Case& c : {Case{{"--virtual", "identify"}, "arp32", "identify"},
                          Case{{"--virtual", "rack16", "identify"}, "rack16", "identify"},
                          Case{{"--virtual=rack16", "identify"}, "rack16", "identify"},
                          Case{{"identify", "--virtual"}, "arp32", "identify"}}) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const ParsedArguments parsed = ParseCliArguments(c.args);
        ASSERT_TRUE(parsed.request) << parsed.problem;
        EXPECT_EQ(parsed.request->options.virtualProfile, c.profile);
        EXPECT_EQ(parsed.request->command, c.command);
        EXPECT_TRUE(parsed.request->operands.empty());
    }
}

// The fixture adds nothing to CliTest; it only groups these tests under their own name.
class CliUsageTest : public CliTest {};

// Every wrong command line ends with status 2 and one line on stderr, before anything is
// opened: nothing on stdout, no settings or caches touched.
TEST_F(CliUsageTest, WrongCommandLinesGiveStatusTwoAndOneLine) {
    struct Case {
        std::vector<std::string> args;
        // Only a substring of the message, checked after the common "tonarch-cli: " prefix.
        const char* says;
    };
    // Some cases rest on value ranges: --in rejects -1, --device-id stops at 126, --timeout
    // rejects 0, and --retries stops at 10. "names preset 3 4" has one operand too many and gets
    // the same message as no kind at all.
    const Case cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "no command is called 'frobnicate'"},
        {{"identify", "--bogus"}, "unknown option --bogus"},
        {{"identify", "extra"}, "identify takes no arguments"},
        {{"ports", "extra"}, "ports takes no arguments"},
        {{"get"}, "get needs at least one parameter"},
        {{"get", "NOT_A_PARAMETER"}, "no module parameter is called 'NOT_A_PARAMETER'"},
        {{"get", "9015"}, "no module parameter is called '9015'"},
        {{"set", "MASTER_TUNE"}, "set needs pairs"},
        {{"set", "MASTER_TUNE", "1", "MASTER_TRANSPOSE"}, "set needs pairs"},
        {{"set", "NOPE", "1"}, "no module parameter is called 'NOPE'"},
        {{"names"}, "names needs a kind"},
        {{"names", "widgets"}, "'widgets' is no kind of object"},
        {{"names", "preset", "3", "4"}, "names needs a kind"},
        {{"cache"}, "cache needs one of build, show or clear"},
        {{"cache", "wipe"}, "cache needs one of build, show or clear"},
        {{"sysex"}, "sysex needs send FILE, show FILE or listen"},
        {{"sysex", "send"}, "sysex send needs one file"},
        {{"sysex", "listen", "now"}, "sysex listen takes no more arguments"},
        {{"--in", "x", "identify"}, "--in needs a number"},
        {{"--in", "-1", "identify"}, "--in needs a number"},
        {{"identify", "--in"}, "--in needs a value"},
        {{"--device-id", "127", "identify"}, "--device-id needs a number from 0 to 126"},
        {{"--log-level", "10", "identify"}, "--log-level needs a number from -3 to 9"},
        {{"--timeout", "0", "identify"}, "--timeout needs a number"},
        {{"--retries", "11", "identify"}, "--retries needs a number from 0 to 10"},
        {{"--api", "coreaudio", "ports"}, "--api takes alsa or jack"},
        {{"--virtual=bogus", "identify"}, "no profile 'bogus'"},
        {{"--port", "X", "--in", "1", "identify"}, "--port chooses both devices"},
        {{"--virtual", "--out", "1", "identify"}, "--virtual chooses the devices"},
        {{"identify", "--refresh"}, "--refresh belongs to the names and keymap commands"},
        {{"sysex", "send", "f.syx", "--count", "2"}, "--count belongs to sysex listen"},
        {{"--json=yes", "ports"}, "--json takes no value"},
        {{"help", "frobnicate"}, "no command is called 'frobnicate'"},
        {{"--out", "x", "identify"}, "--out needs a number"},
        {{"preset", "get", "2", "f.syx", "--rom", "3=4"}, "--rom needs a number from 0 to 8191"},
        {{"identify", "--in-place"}, "--in-place belongs to remap"},
        {{"remap", "f.syx"}, "no --rom FROM=TO given"},
        {{"remap", "--rom", "3=4"}, "remap needs --rom FROM=TO and at least one FILE"},
        {{"remap", "--rom", "3=12", "f.syx"}, "the family knows no ROM with id 12"},
        {{"remap", "--rom", "3=4", "f.syx", "--in-place", "--out", "o"}, "either into --out"},
        {{"remap", "--rom", "3=4", "--in-place=yes", "f.syx"}, "--in-place takes no value"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) {
            line += arg + " ";
        }
        SCOPED_TRACE(line);
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.status, kCliUsage);
        EXPECT_TRUE(result.out.empty());
        EXPECT_THAT(result.err, StartsWith("tonarch-cli: "));
        EXPECT_THAT(result.err, HasSubstr(c.says));
        // Exactly one line, so a message followed by a usage dump or a second error also fails.
        EXPECT_EQ(Lines(result.err).size(), 1u);
    }
    // Checked once after every case has run, so it covers all of them together.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "data"));
}

// Help reached by --help, help, help COMMAND, COMMAND --help or -h all goes to stdout. Every page
// shown mentions "--virtual [PROFILE]", so the global options appear on per-command pages too.
TEST_F(CliUsageTest, HelpGoesToStdoutWithStatusZero) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    for (const Case& c :
         {Case{{"--help"}, "usage: tonarch-cli [options] COMMAND"}, Case{{"help"}, "Commands:"},
          Case{{"help", "names"}, "usage: tonarch-cli names KIND [ROM]"},
          Case{{"get", "--help"}, "usage: tonarch-cli get NAME|NUMBER"},
          Case{{"--help", "sysex"}, "tonarch-cli sysex listen"},
          Case{{"cache", "-h"}, "usage: tonarch-cli cache build|show|clear"}}) {
        SCOPED_TRACE(c.args.front());
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.status, kCliOk);
        EXPECT_THAT(result.out, HasSubstr(c.says));
        EXPECT_THAT(result.out, HasSubstr("--virtual [PROFILE]"));
        EXPECT_TRUE(result.err.empty());
    }
}

}  // namespace
}  // namespace tonarch
