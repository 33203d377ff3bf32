// The commands that talk to the module, against the in-process virtual module.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "CliFixture.h"
#include "catalogue/ProteusData.h"
#include "catalogue/display/DisplayFormats.h"
#include "catalogue/parameters/ParameterNumbers.h"
#include "emulator/model/ModuleProfile.h"
#include "platform/text/Format.h"
#include "services/Logger.h"
#include "services/TraceKey.h"

namespace tonarch {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// One line of get or set: "NAME (NUMBER) = VALUE "TEXT" [MIN..MAX]...".
struct ShownParameter {
    std::string name;
    int number = 0;
    int value = 0;
    std::string text;
    int minimum = 0;
    int maximum = 0;
};

// Returns nullopt unless the whole line matches, since regex_match is anchored at both ends. The
// trailing ".*" lets a line carry more after the range, and the greedy text group takes everything
// up to the last `" [`, so quotes inside the text still parse. Every number group holds only
// digits with an optional minus, so std::stoi can throw only when a number does not fit in an int.
std::optional<ShownParameter> ParseShown(const std::string& line) {
    // Static, so the pattern is compiled once and then shared by every call.
    static const std::regex kLine(
        R"re(^(\w+) \((\d+)\) = (-?\d+) "(.*)" \[(-?\d+)\.\.(-?\d+)\].*$)re");
    std::smatch match;
    if (!std::regex_match(line, match, kLine)) {
        return std::nullopt;
    }
    return ShownParameter{match[1], std::stoi(match[2]), std::stoi(match[3]),
                          match[4], std::stoi(match[5]), std::stoi(match[6])};
}

// Adds parsing of the get and set output, plus a catalogue that builds the names and texts the
// command lines are expected to print.
class CliModuleTest : public CliTest {
protected:
    // Every line of stdout must parse. A line that does not parse records a non-fatal failure that
    // names the line and is then dropped, so the callers' size assertions fail as well.
    std::vector<ShownParameter> Shown(const CliResult& result) {
        std::vector<ShownParameter> shown;
        for (const std::string& line : Lines(result.out)) {
            const auto parsed = ParseShown(line);
            EXPECT_TRUE(parsed) << line;
            if (parsed) {
                shown.push_back(*parsed);
            }
        }
        return shown;
    }

    // Source of the expected module, ROM and value names, so each check compares the CLI's text
    // with the catalogue's.
    const ProteusData names;
};

// Runs identify once per emulator profile, each time with --virtual and that profile's key.
TEST_F(CliModuleTest, IdentifyShowsWhatEachProfileSaysOfItself) {
    for (const emulator::ModuleProfile& profile : emulator::AllProfiles()) {
        SCOPED_TRACE(profile.key);
        const CliResult result = Run({"--virtual", profile.key, "identify"});
        ASSERT_EQ(result.status, kCliOk) << result.err;
        // A successful identify writes nothing to stderr.
        EXPECT_TRUE(result.err.empty()) << result.err;
        EXPECT_THAT(result.out,
                    HasSubstr(Format("Module:       %s (member %d)",
                                     names.MemberName(profile.member), profile.member)));
        EXPECT_THAT(result.out, HasSubstr("Revision:     " + profile.revision + "\n"));
        EXPECT_THAT(result.out, HasSubstr("Device id:    0\n"));
        // Each ROM row holds the id, name, preset count and instrument count, separated by spaces.
        // The leading "\n" ties the regex to the start of a row.
        for (const emulator::RomSpec& rom : profile.roms) {
            EXPECT_THAT(result.out,
                        ContainsRegex(Format("\n +%d +%s +%d +%d ", rom.id, names.RomName(rom.id),
                                             rom.presets, rom.instruments)));
        }
        // The user bank comes last.
        EXPECT_THAT(result.out, ContainsRegex(Format("\n +0 +User +%d ", profile.UserPresets())));
        // Looks through the whole output, so a word anywhere in it counts.
        const auto hasWord = [&](const char* word) {
            return result.out.find(word) != std::string::npos;
        };
        // Comparing the two booleans checks both ways: each capability word appears when the
        // profile has that capability and is absent when it does not.
        EXPECT_EQ(hasWord("32 channels"), profile.channels == 32);
        EXPECT_EQ(hasWord("16 controllers"), profile.controllers == 16);
        EXPECT_EQ(hasWord("arpeggiator"), profile.arps);
    }
}

// No --virtual is given, so the test expects the default virtual module to report what
// ArpModuleProfile holds.
TEST_F(CliModuleTest, IdentifyAsJsonCarriesTheSameFacts) {
    const CliResult result = Run({"identify", "--json"});
    ASSERT_EQ(result.status, kCliOk) << result.err;
    const emulator::ModuleProfile profile = emulator::ArpModuleProfile();
    EXPECT_THAT(result.out, StartsWith("{\"manufacturer\":24,"));
    EXPECT_THAT(result.out, HasSubstr(Format("\"member\":%d,", profile.member)));
    EXPECT_THAT(result.out, HasSubstr("\"revision\":\"" + profile.revision + "\""));
    // The first ROM entry must be marked as not user and must carry its preset count.
    EXPECT_THAT(result.out, HasSubstr(Format("{\"id\":%d,\"name\":\"%s\",\"user\":false,"
                                             "\"presets\":%d,",
                                             profile.roms[0].id, names.RomName(profile.roms[0].id),
                                             profile.roms[0].presets)));
    EXPECT_THAT(result.out, HasSubstr("\"capabilityNames\":[\"32 channels\""));
    // The JSON answer is one object on one line.
    EXPECT_EQ(Lines(result.out).size(), 1u);
}

// The text beside each value is the one the editors show for it: plain numbers, formats,
// names of values and names of objects.
TEST_F(CliModuleTest, GetShowsValuesThroughTheirDisplayFormats) {
    // Parameters are asked for by upper-case name, by lower-case name and by number. 1411 comes
    // back as LAYER_PAN, and each name is printed in upper case.
    const CliResult result = Run({"get", "MASTER_TUNE", "master_fx_a_algorithm", "1411",
                                  "MULTIMODE_BASIC_CHANNEL", "LAYER_INSTRUMENT", "MASTER_MIDI_ID"});
    ASSERT_EQ(result.status, kCliOk) << result.err;
    const std::vector<ShownParameter> shown = Shown(result);
    // One line per requested parameter, in the order they were asked for.
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0].name, "MASTER_TUNE");
    EXPECT_EQ(shown[0].number, MASTER_TUNE);
    EXPECT_EQ(shown[0].text, names.FormatValue(12, shown[0].value));
    EXPECT_EQ(shown[1].name, "MASTER_FX_A_ALGORITHM");
    EXPECT_EQ(shown[1].text,
              names.ValueNames(ValueNameList::MASTER_FXA_ALGORITHM).NameOf(shown[1].value));
    // Non-empty, so that an empty name from the catalogue and an empty text from the CLI cannot
    // match each other.
    EXPECT_FALSE(shown[1].text.empty());
    EXPECT_EQ(shown[2].name, "LAYER_PAN");
    EXPECT_EQ(shown[2].text, names.FormatValue(3, shown[2].value));
    // A 32-channel module names its channels 1A to 16B.
    EXPECT_EQ(shown[3].text, names.FormatValue(19, shown[3].value));
    // A 32-channel module takes channel values 0 to 31.
    EXPECT_EQ(shown[3].maximum, 31);
    // The fifth line is LAYER_INSTRUMENT, and its raw line names the ROM that holds the
    // instrument.
    EXPECT_THAT(Lines(result.out)[4], HasSubstr(" ROM "));
    // The instrument must be one the module has installed.
    EXPECT_THAT(shown[4].text, Not(HasSubstr("not instld")));
    EXPECT_FALSE(shown[4].text.empty());
    EXPECT_EQ(shown[5].text, std::to_string(shown[5].value));
    EXPECT_EQ(shown[5].value, 0);  // the configuration's device id
}

// A single parameter in JSON is an array holding one object, with its fields in a fixed order.
TEST_F(CliModuleTest, GetAsJsonListsEveryField) {
    const CliResult result = Run({"--json", "get", "LAYER_INSTRUMENT"});
    ASSERT_EQ(result.status, kCliOk) << result.err;
    EXPECT_THAT(result.out, ContainsRegex(R"(^\[\{"name":"LAYER_INSTRUMENT","number":1409,)"
                                          R"("value":-?[0-9]+,"text":"[^"]+","minimum":0,)"
                                          R"("maximum":[0-9]+,"default":-?[0-9]+,)"
                                          R"("readOnly":false,"romId":[0-9]+\}\])"));
}

// Set takes name and value pairs. A value can be a name in any case ("hall 2"), a hex number
// ("0x0A") or a plain number, and a parameter can be given by its number. What is printed is read
// back from the module.
TEST_F(CliModuleTest, SetChangesTheModuleAndShowsWhatItReadsBack) {
    const CliResult result =
        Run({"set", "MASTER_TUNE", "-12", "MASTER_FX_A_ALGORITHM", "hall 2", "1411", "0x0A"});
    ASSERT_EQ(result.status, kCliOk) << result.err;
    const std::vector<ShownParameter> shown = Shown(result);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].value, -12);
    // A value of -12 reads back as -18.0 cents.
    EXPECT_EQ(shown[0].text, "-18.0 cents");
    EXPECT_EQ(shown[1].text, "Hall 2");
    EXPECT_EQ(shown[1].value, 5);
    EXPECT_EQ(shown[2].value, 10);
    // Parameter 1411 is LAYER_PAN, so 10 is shown as "10 R".
    EXPECT_EQ(shown[2].text, "10 R");
}

// Each bad pair gives one stderr line, and the run ends with kCliFailed. The valid pair after them
// is still set and shown.
TEST_F(CliModuleTest, SetRefusesValuesOutsideTheRangeAndGoesOnWithTheRest) {
    const CliResult result = Run({"set", "MASTER_TUNE", "100", "MASTER_FX_A_ALGORITHM",
                                  "Nowhere Hall", "MASTER_TRANSPOSE", "3"});
    EXPECT_EQ(result.status, kCliFailed);
    const std::vector<std::string> errors = Lines(result.err);
    ASSERT_EQ(errors.size(), 2u) << result.err;
    EXPECT_EQ(errors[0], "tonarch-cli: MASTER_TUNE takes -64 to 64, not 100");
    EXPECT_THAT(errors[1], StartsWith("tonarch-cli: 'Nowhere Hall' is not a value of "
                                      "MASTER_FX_A_ALGORITHM (it takes "));
    const std::vector<ShownParameter> shown = Shown(result);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "MASTER_TRANSPOSE");
    EXPECT_EQ(shown[0].value, 3);
}

// Read from the cache: one line per user preset, in the form "bank, tab, index, tab, name", with
// indexes running from 0 to 511.
TEST_F(CliModuleTest, NamesComeFromTheCachesAndFromTheModuleAlike) {
    const CliResult cached = Run({"names", "preset", "user"});
    ASSERT_EQ(cached.status, kCliOk) << cached.err;
    const std::vector<std::string> lines = Lines(cached.out);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(emulator::ArpModuleProfile().UserPresets()));
    EXPECT_THAT(lines[0], StartsWith("0\t0\t"));
    EXPECT_THAT(lines.back(), StartsWith("0\t511\t"));
    for (const std::string& line : lines) {
        // A line longer than "0\t000\t" serves as a rough check that a name follows the index.
        EXPECT_GT(line.size(), std::string("0\t000\t").size()) << "a preset without a name";
    }
    // An upper-case kind, a bank given by number and --refresh, which asks the module again, must
    // print exactly what the cache gave.
    const CliResult refreshed = Run({"names", "PRESETS", "0", "--refresh"});
    ASSERT_EQ(refreshed.status, kCliOk) << refreshed.err;
    EXPECT_EQ(refreshed.out, cached.out);
}

// Riff names of the second ROM, asked for once by id and once by name, must be the same. JSON with
// no ROM named lists every ROM's riffs.
TEST_F(CliModuleTest, NamesOfOneRomByIdOrNameOrOfEveryRom) {
    const emulator::ModuleProfile profile = emulator::ArpModuleProfile();
    const emulator::RomSpec& rom = profile.roms[1];
    const CliResult byId = Run({"names", "riff", std::to_string(rom.id)});
    ASSERT_EQ(byId.status, kCliOk) << byId.err;
    EXPECT_EQ(Lines(byId.out).size(), static_cast<std::size_t>(rom.riffs));
    const CliResult byName = Run({"names", "riff", names.RomName(rom.id)});
    EXPECT_EQ(byName.out, byId.out);
    const CliResult every = Run({"--json", "names", "riff"});
    ASSERT_EQ(every.status, kCliOk) << every.err;
    std::size_t entries = 0;
    // Counts the "index" keys, one per entry. at + 1 moves the next search past the current match.
    for (std::size_t at = every.out.find("\"index\":"); at != std::string::npos;
         at = every.out.find("\"index\":", at + 1)) {
        ++entries;
    }
    // The expected count adds up the riffs of the first two ROMs.
    EXPECT_EQ(entries, static_cast<std::size_t>(profile.roms[0].riffs + rom.riffs));
}

// The filter ignores case and matches one preset in each ROM, so the output is the header plus one
// row per ROM.
TEST_F(CliModuleTest, NamesFilteredAndSortedAsTheSelectionListShowsThem) {
    const emulator::ModuleProfile profile = emulator::ArpModuleProfile();
    const emulator::RomSpec& rom = profile.roms[0];
    const std::string romName = names.RomName(rom.id);
    // The ampersand preset of every ROM, whatever the case of the filter.
    const CliResult found = Run({"names", "preset", "--filter", "R&b ORG"});
    ASSERT_EQ(found.status, kCliOk) << found.err;
    std::vector<std::string> lines = Lines(found.out);
    ASSERT_EQ(lines.size(), 1 + profile.roms.size());
    EXPECT_EQ(lines[0], "Name\tCat\tLocation\tID");
    // Fields are separated by tabs: name, category, location (the ROM name), then an ID written as
    // bank:index.
    EXPECT_EQ(lines[1], "R&B Organ\tOrg\t" + romName + "\t0:005");

    // One ROM's instruments by ID: the one without a name shows "None".
    const CliResult byId =
        Run({"names", "instrument", std::to_string(rom.id), "--sort", "id", "--filter", "0:00"});
    ASSERT_EQ(byId.status, kCliOk) << byId.err;
    lines = Lines(byId.out);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[1].substr(lines[1].size() - 5), "0:000");
    EXPECT_EQ(lines[8], "None\t\t" + romName + "\t0:007");

    // An unknown sort key is a usage error, and so is --filter on a command other than names.
    const CliResult bad = Run({"names", "preset", "--sort", "size"});
    EXPECT_EQ(bad.status, kCliUsage);
    const CliResult elsewhere = Run({"get", "MASTER_TUNE", "--filter", "x"});
    EXPECT_EQ(elsewhere.status, kCliUsage);
}

// A ROM the module lacks fails with a single exact line on stderr and writes nothing to stdout.
TEST_F(CliModuleTest, NamesOfARomTheModuleLacksFail) {
    const CliResult result = Run({"names", "preset", "77"});
    EXPECT_EQ(result.status, kCliFailed);
    EXPECT_EQ(result.err, "tonarch-cli: the module has no ROM '77' (see tonarch-cli identify)\n");
    EXPECT_TRUE(result.out.empty());
}

// No module answers at device id 5: the time-out message and status 1.
TEST_F(CliModuleTest, AnUnreachableModuleTimesOut) {
    // Both commands must time out the same way. get needs a parameter to ask for, so MASTER_TUNE
    // is added.
    for (const char* command : {"identify", "get"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {"--device-id", "5", "--timeout", "200", command};
        if (std::string(command) == "get") {
            args.push_back("MASTER_TUNE");
        }
        const CliResult result = Run(args);
        EXPECT_EQ(result.status, kCliFailed);
        EXPECT_TRUE(result.out.empty());
        // The message names the time-out, the device id, the port and the reason.
        EXPECT_EQ(result.err,
                  "tonarch-cli: no reply within 200 ms from the module at device id 5 on "
                  "'Tonarch Virtual Module': Device not responding\n");
    }
}

// Level 9 puts the connection's request trace on stderr for that run. Level -3 keeps stderr empty.
// Afterwards the stored trace setting and the logger are both still at level 0.
TEST_F(CliModuleTest, TheLogLevelWritesTheLogOnStderrForOneRunOnly) {
    const CliResult logged = Run({"--log-level", "9", "get", "MASTER_TUNE"});
    ASSERT_EQ(logged.status, kCliOk) << logged.err;
    EXPECT_THAT(logged.err, HasSubstr("PortConnection::ParameterRequestWithMinMax(MASTER_TUNE)"));
    const CliResult quiet = Run({"--log-level", "-3", "get", "MASTER_TUNE"});
    ASSERT_EQ(quiet.status, kCliOk) << quiet.err;
    EXPECT_TRUE(quiet.err.empty()) << quiet.err;
    // The settings keep their own level.
    EXPECT_EQ(GetSettingsStore().Read(kTraceKey, "Tonarch")->number, 0u);
    EXPECT_EQ(GetLogger().GetLevel(), 0);
}

}  // namespace
}  // namespace tonarch
